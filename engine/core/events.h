#pragma once
// Input as the game sees it: one touch at a time per listener, in design coordinates, and
// released keys (Escape stands for the Android back key).

#include <functional>

#include "engine/core/geometry.h"

namespace engine {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;          // design units of the visible area (world space of the scene)
  Vec2 previousLocation;
  Vec2 startLocation;
  Vec2 getLocation() const { return location; }
  Vec2 getPreviousLocation() const { return previousLocation; }
  Vec2 getStartLocation() const { return startLocation; }
  Vec2 getDelta() const { return location - previousLocation; }
};

// Attached to a node, which decides its priority: the topmost node in draw order asks first.
// A listener that takes a touch (onTouchBegan returns true) gets its moves and its end; with
// swallowing, no listener below it hears of that touch.
class TouchListener {
 public:
  std::function<bool(const Touch&)> onTouchBegan;
  std::function<void(const Touch&)> onTouchMoved;
  std::function<void(const Touch&)> onTouchEnded;
  std::function<void(const Touch&)> onTouchCancelled;

  void setSwallowTouches(bool s) { swallow_ = s; }
  bool isSwallowTouches() const { return swallow_; }
  // While it holds a touch, an exclusive listener is not offered a second one.
  void setExclusive(bool e) { exclusive_ = e; }
  bool isExclusive() const { return exclusive_; }
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  Node* getOwner() const { return owner_; }
  int heldTouches() const { return held_; }

 private:
  friend class Node;
  friend class EventDispatcher;
  Node* owner_ = nullptr;
  bool swallow_ = false, exclusive_ = false, enabled_ = true;
  int held_ = 0;
};

enum class KeyCode { Unknown, Escape, Back = Escape, Backspace, Enter, Space, Left, Right, Up, Down };

class KeyListener {
 public:
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  Node* getOwner() const { return owner_; }

 private:
  friend class Node;
  friend class EventDispatcher;
  Node* owner_ = nullptr;
  bool enabled_ = true;
};

}  // namespace engine
