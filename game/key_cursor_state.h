#pragma once
// The keyboard cursor on the game screen: where it stands, the card it has taken and the
// outline that shows it. The taken card hangs on the keyboard's own touch, so it moves by
// the same rules as a dragged one.

#include "engine/core/geometry.h"
#include "game/key_cursor.h"

class Card;
namespace engine {
class Node;
}

struct KeyCursorState {
  // The keyboard's touch: apart from the mouse (0) and the fingers (1 up).
  static constexpr int kTouchId = -1;
  bool shown = false;   // from the first cursor key until the pointer touches the table
  CursorSpot spot;
  Card* taken = nullptr;          // the card the keyboard's touch holds, with what it carries
  engine::Vec2 grab;              // where the touch took it (board units)
  engine::Vec2 pointer;           // where the touch is now (board units)
  engine::Node* outline = nullptr;
};
