#pragma once
// Input as the game sees it: one touch at a time per listener, in design coordinates, and
// keys with their modifiers (Escape stands for the Android back key).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// Letters and digits are the keys, not the characters they type (typed text comes separately).
enum class KeyCode {
  Unknown, Escape, Back = Escape, Backspace, Enter, Space, Left, Right, Up, Down,
  Tab, Delete, Home, End, PageUp, PageDown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// Modifiers held with a key, as bits.
enum KeyMod : uint8_t { kModNone = 0, kModShift = 1, kModCtrl = 2, kModAlt = 4, kModMeta = 8 };

struct KeyEvent {
  KeyCode key = KeyCode::Unknown;
  uint8_t mods = kModNone;
  bool pressed = true;
  bool repeat = false;  // the system repeating a held key
  bool is(KeyCode k, uint8_t m = kModNone) const { return key == k && mods == m; }
};

// "escape", "a", "f5", ... (lower case); "unknown" for Unknown.
const char* keyName(KeyCode key);
// A chord as scripts write it: modifiers joined by '+' before the key name, any case
// ("ctrl+z", "shift+tab", "Escape"); "back" names Escape. Nothing for a name it does not know.
struct KeyChord {
  KeyCode key = KeyCode::Unknown;
  uint8_t mods = kModNone;
};
std::optional<KeyChord> parseKeyChord(std::string_view text);
std::string chordName(KeyChord chord);

class KeyListener {
 public:
  // The key alone, pressed (not repeats) and released.
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
  // Every press, release and repeat with its modifiers.
  std::function<void(const KeyEvent&)> onKeyEvent;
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
