#pragma once
// The one input path: backends and scripts queue events, the frame step dispatches them to
// the running scene's listeners, topmost node first, and stops when a listener swallows.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
 public:
  // Locations are in design units of the visible area.
  void queueTouch(TouchPhase phase, int id, Vec2 location);
  // A repeat reaches only onKeyEvent: the plain callbacks hear a held key once.
  void queueKey(KeyCode key, bool pressed, uint8_t mods = kModNone, bool repeat = false);
  void queueText(std::string utf8);
  bool hasQueuedEvents() const { return !queue_.empty(); }

  // Typed text goes to one receiver at a time (the focused edit box).
  using TextHandler = std::function<void(const std::string&)>;
  void setTextHandler(const void* owner, TextHandler handler);
  void clearTextHandler(const void* owner);
  bool hasTextHandler() const { return static_cast<bool>(textHandler_); }
  bool isTextHandler(const void* owner) const { return textHandler_ && textOwner_ == owner; }

  // Hears of every touch as it begins, before any listener (even one that swallows it), so the
  // focused edit box can end editing on a tap elsewhere. One watcher at a time.
  using TouchWatcher = std::function<void(const Touch&)>;
  void setTouchWatcher(const void* owner, TouchWatcher watcher);
  void clearTouchWatcher(const void* owner);

  void dispatchQueued(Node* scene);
  // Ends every held touch as cancelled (scene change, app paused).
  void cancelAllTouches();

  // A listener leaving (its node removed): it hears nothing more; freed at the end of the frame.
  void retire(std::unique_ptr<TouchListener> listener);
  void retire(std::unique_ptr<KeyListener> listener);
  void forget(TouchListener* listener);
  void flushRetired();

  // Touch listeners of a tree in the order they are asked (topmost first).
  static void collectTouchListeners(Node* root, std::vector<TouchListener*>& out);

 private:
  struct Event {
    enum class Kind { Touch, Key, Text } kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    Vec2 location;
    KeyCode key = KeyCode::Unknown;
    bool pressed = false;
    uint8_t mods = kModNone;
    bool repeat = false;
    std::string text;
  };
  void dispatchTouch(Node* scene, const Event& e);
  void dispatchKey(Node* scene, const Event& e);

  std::vector<Event> queue_;
  std::map<int, Touch> touches_;
  std::map<int, std::vector<TouchListener*>> claims_;
  std::vector<std::unique_ptr<TouchListener>> retiredTouch_;
  std::vector<std::unique_ptr<KeyListener>> retiredKey_;
  const void* textOwner_ = nullptr;
  TextHandler textHandler_;
  const void* watcherOwner_ = nullptr;
  TouchWatcher touchWatcher_;
};

}  // namespace engine
