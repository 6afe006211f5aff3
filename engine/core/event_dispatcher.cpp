/*
 * Turns queued input into listener callbacks. The queue functions only store events;
 * dispatchQueued() later takes them in arrival order and sends touches and keys to the listeners
 * of the scene's visible nodes, text to a single handler. A touch is offered to listeners only
 * when it begins: those that accept are kept in claims_ under its id, and its later phases go to
 * them without walking the tree. Handlers may remove nodes as they run, so retired listeners stay
 * allocated until flushRetired(), which must not run during a dispatch.
 */
#include "engine/core/event_dispatcher.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

void EventDispatcher::queueTouch(TouchPhase phase, int id, Vec2 location) {
  Event e;
  e.kind = Event::Kind::Touch;
  e.phase = phase;
  e.id = id;
  e.location = location;
  queue_.push_back(std::move(e));
}

void EventDispatcher::queueKey(KeyCode key, bool pressed, uint8_t mods, bool repeat) {
  Event e;
  e.kind = Event::Kind::Key;
  e.key = key;
  e.pressed = pressed;
  e.mods = mods;
  // A release is never marked as a repeat, so dispatchKey() still passes it to onKeyReleased.
  e.repeat = repeat && pressed;
  queue_.push_back(std::move(e));
}

void EventDispatcher::queueText(std::string utf8) {
  Event e;
  e.kind = Event::Kind::Text;
  e.text = std::move(utf8);
  queue_.push_back(std::move(e));
}

void EventDispatcher::setTextHandler(const void* owner, TextHandler handler) {
  textOwner_ = owner;
  textHandler_ = std::move(handler);
}

void EventDispatcher::clearTextHandler(const void* owner) {
  // A former owner clearing late must not remove the handler that a newer owner has set since.
  if (textOwner_ != owner) return;
  textOwner_ = nullptr;
  textHandler_ = nullptr;
}

void EventDispatcher::setTouchWatcher(const void* owner, TouchWatcher watcher) {
  watcherOwner_ = owner;
  touchWatcher_ = std::move(watcher);
}

void EventDispatcher::clearTouchWatcher(const void* owner) {
  if (watcherOwner_ != owner) return;
  watcherOwner_ = nullptr;
  touchWatcher_ = nullptr;
}

void EventDispatcher::dispatchQueued(Node* scene) {
  // Handlers may queue more events; those wait for the next frame.
  std::vector<Event> events;
  // The swap leaves queue_ empty, so events queued by a handler cannot disturb the vector being
  // walked.
  events.swap(queue_);
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::Touch:
        dispatchTouch(scene, e);
        break;
      case Event::Kind::Key:
        dispatchKey(scene, e);
        break;
      case Event::Kind::Text:
        if (textHandler_) {
          TextHandler handler = textHandler_;  // the handler may drop focus while it runs
          handler(e.text);
        }
        break;
    }
  }
}

// Relies on children sorted by z order, negatives first. With children at -1, 0 and 2 the order is
// 2, 0, the node's own listeners (last one first), then -1. An invisible node hides its whole
// subtree from input.
static void collect(Node* node, std::vector<TouchListener*>& out) {
  if (!node->isVisible()) return;
  const auto& sorted = node->getSortedChildren();
  // Reverse of draw order: the children drawn over the node come first.
  size_t firstNonNegative = 0;
  while (firstNonNegative < sorted.size() && sorted[firstNonNegative]->getLocalZOrder() < 0) ++firstNonNegative;
  for (size_t i = sorted.size(); i-- > firstNonNegative;) collect(sorted[i], out);
  const auto& own = node->touchListeners();
  for (size_t i = own.size(); i-- > 0;) out.push_back(own[i].get());
  for (size_t i = firstNonNegative; i-- > 0;) collect(sorted[i], out);
}

void EventDispatcher::collectTouchListeners(Node* root, std::vector<TouchListener*>& out) {
  if (root) collect(root, out);
}

static bool alive(const TouchListener* l) { return l->getOwner() != nullptr && l->isEnabled(); }

void EventDispatcher::dispatchTouch(Node* scene, const Event& e) {
  if (e.phase == TouchPhase::Began) {
    // A second "began" for a held id means the backend lost an end: finish the old one first.
    if (touches_.count(e.id)) {
      // The cancel carries the new touch's location, and handling it erases the old entry, so the
      // id starts afresh below.
      Event cancel = e;
      cancel.phase = TouchPhase::Cancelled;
      dispatchTouch(scene, cancel);
    }
    // All three locations start equal, so getDelta() is zero while a touch begins.
    Touch touch{e.id, e.location, e.location, e.location};
    touches_[e.id] = touch;
    if (touchWatcher_) {
      TouchWatcher watcher = touchWatcher_;  // it may clear itself while it runs
      watcher(touch);
    }
    std::vector<TouchListener*> listeners;
    collectTouchListeners(scene, listeners);
    auto& claimed = claims_[e.id];
    for (TouchListener* l : listeners) {
      if (!alive(l)) continue;
      // A listener passed over here swallows nothing: those below it are still asked.
      if (l->isExclusive() && l->held_ > 0) continue;
      if (!l->onTouchBegan || !l->onTouchBegan(touch)) continue;
      // The handler may have removed its own node: it then hears nothing more of this touch.
      if (!alive(l)) continue;
      ++l->held_;
      claimed.push_back(l);
      if (l->isSwallowTouches()) break;
    }
    return;
  }

  auto t = touches_.find(e.id);
  if (t == touches_.end()) return;  // never began (or began before a scene change)
  Touch& touch = t->second;
  // Must come before location is overwritten: a move from (10, 10) to (14, 10) then gives a delta
  // of (4, 0).
  touch.previousLocation = touch.location;
  touch.location = e.location;
  const Touch copy = touch;
  // Copied because a handler that retires a listener makes forget() edit the lists in claims_.
  std::vector<TouchListener*> claimed = claims_[e.id];
  const bool finishing = e.phase != TouchPhase::Moved;
  // The touch is dropped before its handlers run, so a cancelAllTouches() from one of them does
  // not end it twice.
  if (finishing) {
    claims_.erase(e.id);
    touches_.erase(t);
  }
  for (TouchListener* l : claimed) {
    // Claims of a listener that left are dropped by forget(); check again as handlers run.
    if (!alive(l)) continue;
    if (finishing) --l->held_;
    switch (e.phase) {
      case TouchPhase::Moved:
        if (l->onTouchMoved) l->onTouchMoved(copy);
        break;
      case TouchPhase::Ended:
        if (l->onTouchEnded) l->onTouchEnded(copy);
        break;
      case TouchPhase::Cancelled:
        if (l->onTouchCancelled) l->onTouchCancelled(copy);
        break;
      case TouchPhase::Began:
        break;
    }
  }
}

void EventDispatcher::dispatchKey(Node* scene, const Event& e) {
  if (!scene) return;
  // Same order as touches: topmost first; every enabled key listener hears the key.
  std::vector<KeyListener*> listeners;
  struct Walk {
    static void run(Node* n, std::vector<KeyListener*>& out) {
      if (!n->isVisible()) return;
      const auto& sorted = n->getSortedChildren();
      size_t split = 0;
      while (split < sorted.size() && sorted[split]->getLocalZOrder() < 0) ++split;
      for (size_t i = sorted.size(); i-- > split;) run(sorted[i], out);
      for (const auto& l : n->keyListeners()) out.push_back(l.get());
      for (size_t i = split; i-- > 0;) run(sorted[i], out);
    }
  };
  Walk::run(scene, listeners);
  const KeyEvent event{e.key, e.mods, e.pressed, e.repeat};
  for (KeyListener* l : listeners) {
    if (!l->getOwner() || !l->isEnabled()) continue;
    // Repeats skip the plain callbacks and reach onKeyEvent alone.
    if (!e.repeat) {
      auto& handler = e.pressed ? l->onKeyPressed : l->onKeyReleased;
      if (handler) handler(e.key);
    }
    // The plain handler may have removed the node.
    if (l->getOwner() && l->isEnabled() && l->onKeyEvent) l->onKeyEvent(event);
  }
}

void EventDispatcher::cancelAllTouches() {
  // The ids are copied first because each dispatch erases its entry from touches_.
  std::vector<int> ids;
  for (const auto& [id, touch] : touches_) ids.push_back(id);
  for (int id : ids) {
    Event e;
  e.kind = Event::Kind::Touch;
    e.phase = TouchPhase::Cancelled;
    e.id = id;
    e.location = touches_[id].location;
    // No scene is needed: only a beginning touch walks the tree.
    dispatchTouch(nullptr, e);
  }
}

void EventDispatcher::forget(TouchListener* listener) {
  for (auto& [id, list] : claims_) std::erase(list, listener);
}

void EventDispatcher::retire(std::unique_ptr<TouchListener> listener) {
  if (!listener) return;
  forget(listener.get());
  // A null owner is what the dispatch loops test before each call, so a listener already collected
  // there is skipped.
  listener->owner_ = nullptr;
  retiredTouch_.push_back(std::move(listener));
}

void EventDispatcher::retire(std::unique_ptr<KeyListener> listener) {
  if (!listener) return;
  listener->owner_ = nullptr;
  retiredKey_.push_back(std::move(listener));
}

void EventDispatcher::flushRetired() {
  retiredTouch_.clear();
  retiredKey_.clear();
}

}  // namespace engine
