/*
 * Keeps the scene tree, places and orders its nodes, and draws them, reusing what earlier frames
 * recorded. Changes only set flags: child lists are rebuilt when next asked for, and a changed
 * node marks itself and its ancestors stale so that the next recorded frame visits that path
 * again. Drawing goes down the tree, handing each child the combined transform, opacity and
 * colour. Actions, timers and listeners are registered with services of the Director, so removal
 * first unlinks a node, then stops these, and leaves the freeing to the Director.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/display_list.h"
#include "engine/core/events.h"

namespace engine {

namespace {
// Numbers start at 1 and only grow. The counter has no lock, so nodes must be made and reordered
// on one thread.
uint64_t nextArrival() {
  static uint64_t counter = 0;
  return ++counter;
}
uint64_t nextUid() {
  static uint64_t counter = 0;
  return ++counter;
}
// Starts above the 0 of a new DrawCache, so a cache that was never filled does not fit.
uint64_t g_drawEpoch = 1;
uint64_t g_recording = 0;  // numbers the recorded frames

bool sameTransform(const AffineTransform& a, const AffineTransform& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
}  // namespace

// Where one child's quads lie among its parent's recorded ones (no child: the parent's own).
struct Node::DrawSpan {
  Node* child;
  // A half-open range. It is relative to the start of the cache's items while stored, but to the
  // whole display list while a frame is being recorded.
  uint32_t begin, end;
};

// Kept for nodes of many children (the table's cards): when only some of them changed, the
// others' quads are taken from the last recording without visiting them.
struct Node::DrawSpans {
  std::vector<DrawSpan> spans;  // in drawing order
  AffineTransform toWorld;      // what the children were drawn from
  uint8_t childOpacity = 255;
  Color3B childColor;
};

// What a recorded subtree was drawn from: the same again gives the same quads.
struct Node::DrawCache {
  std::vector<DrawItem> items;
  DrawSpans spans;
  AffineTransform parentToWorld;
  uint8_t parentOpacity = 0;
  Color3B parentColor;
  bool clipped = false;
  Rect clip;
  uint64_t epoch = 0;

  // Compares everything that comes from outside the subtree; changes inside it are tracked by
  // drawStale_ instead. The clip rectangle counts only when clipping is on now and was on then.
  bool fits(const AffineTransform& t, uint8_t o, Color3B c, const DisplayList& list) const {
    Rect nowClip;
    const bool nowClipped = list.currentClip(nowClip);
    return epoch == g_drawEpoch && o == parentOpacity && c == parentColor && sameTransform(t, parentToWorld) &&
           nowClipped == clipped && (!clipped || nowClip == clip);
  }
};

void Node::invalidateDrawCaches() { ++g_drawEpoch; }
uint64_t Node::drawEpoch() { return g_drawEpoch; }
void Node::beginRecording() { ++g_recording; }
uint64_t Node::recordings() { return g_recording; }

Node::Node() : orderOfArrival_(nextArrival()), uid_(nextUid()) {}

Node::~Node() {
  // The Director is used only if this node still has timers, a place in the action manager or
  // touch listeners, so that those services keep no pointer to a dead node.
  Director* d = Director::getInstance();
  if (timerCount_ > 0) d->getScheduler().unscheduleAll(this);
  if (inActionManager_) d->getActionManager().remove(this);
  for (auto& l : touchListeners_) d->getEventDispatcher().forget(l.get());
  // Children go first so that none outlives its parent pointer.
  for (auto& c : children_) c->parent_ = nullptr;
  children_.clear();
}

// --- tree ---

void Node::addChildNode(std::unique_ptr<Node> child, int localZOrder, int tag) {
  if (!child) return;
  Node* raw = child.get();
  // The old parent's list and `child` both claim the node at this point. takeChild moves the old
  // claim out and release() gives it up, otherwise the node would be deleted here.
  if (raw->parent_) raw->parent_->takeChild(raw).release();  // moving between parents keeps one owner
  raw->parent_ = this;
  raw->localZ_ = localZOrder;
  raw->tag_ = tag;
  // A fresh number puts a node that is added again after the siblings sharing its z.
  raw->orderOfArrival_ = nextArrival();
  children_.push_back(std::move(child));
  listDirty_ = sortDirty_ = true;
  markDrawChanged();
  // Comes last because onEnter is virtual and may look at the parent, z or tag, which must be in
  // place by then.
  if (running_) raw->onEnter();
}

// Only unlinks the node: no onExit and no cleanup, which are left to the callers. Returns null
// when `child` is not a direct child of this node.
std::unique_ptr<Node> Node::takeChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  listDirty_ = sortDirty_ = true;
  markDrawChanged();
  return owned;
}

// Unlike removeChild, it leaves actions, timers and listeners in place, and the caller becomes the
// owner; dropping the result destroys the node.
std::unique_ptr<Node> Node::detachChild(Node* child) {
  std::unique_ptr<Node> owned = takeChild(child);
  if (owned && owned->running_) owned->onExit();
  return owned;
}

void Node::removeChild(Node* child) {
  std::unique_ptr<Node> owned = takeChild(child);
  if (!owned) return;
  if (owned->running_) owned->onExit();
  owned->cleanup();
  // The node may be the one whose callback is running now, so ownership is handed on rather than
  // ended here.
  Director::getInstance()->releaseLater(std::move(owned));
}

void Node::removeChildByTag(int tag) {
  if (Node* c = getChildByTag(tag)) removeChild(c);
}

void Node::removeChildByName(std::string_view name) {
  if (Node* c = getChildByName(name)) removeChild(c);
}

// Takes children from the back, so nothing has to be shifted, and rereads the list each time
// because onExit may change it.
void Node::removeAllChildren() {
  while (!children_.empty()) removeChild(children_.back().get());
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

// The reference is to a cached list that is refilled by the first call after a child was added or
// taken. Copy it before a loop that changes the children and may call this again.
const std::vector<Node*>& Node::getChildren() const {
  if (listDirty_) {
    inOrder_.clear();
    for (const auto& c : children_) inOrder_.push_back(c.get());
    listDirty_ = false;
  }
  return inOrder_;
}

Node* Node::getChildByTag(int tag) const {
  for (const auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Tests a child before its descendants and finishes that branch before the next sibling. This
// node's own name is not tested.
Node* Node::findDescendantByName(std::string_view name) {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (Node* n = c->findDescendantByName(name)) return n;
  }
  return nullptr;
}

// --- geometry ---

AffineTransform Node::getNodeToParentTransform() const {
  // The anchor is a fraction of the content size. For a 100 by 50 node with anchor (0.5, 0.5), no
  // rotation and scale 1, this is (50, 25); at position (200, 100) the translation becomes (150,
  // 75).
  const Vec2 anchorPx{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  const float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;  // clockwise in a y-up world
  const float cs = std::cos(rad), sn = std::sin(rad);
  AffineTransform t;
  // At 90 degrees and scale 1, cs is 0 and sn is -1, so local (1, 0) maps to (0, -1): right turns
  // to down, which is clockwise.
  t.a = cs * scaleX_;
  t.b = sn * scaleX_;
  t.c = -sn * scaleY_;
  t.d = cs * scaleY_;
  // Position is where the anchor point lands in the parent.
  t.tx = position_.x - (t.a * anchorPx.x + t.c * anchorPx.y);
  t.ty = position_.y - (t.b * anchorPx.x + t.d * anchorPx.y);
  return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor multiplies from the left because it applies after everything below it.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::getWorldBoundingBox() const {
  return getNodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

uint8_t Node::getDisplayedOpacity() const {
  unsigned o = opacity_;
  // Climbs until an ancestor that does not cascade, which matches how drawing restarts at 255
  // there. Each step rounds down: 128 under 128 gives 16384 / 255 = 64.
  for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) o = o * p->opacity_ / 255;
  return uint8_t(o);
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

// --- z-order ---

void Node::setLocalZOrder(int z) {
  // Setting the same z again must not move the node behind its equals, so no new arrival number is
  // given.
  if (z == localZ_) return;
  localZ_ = z;
  // A node whose z changed comes after the siblings that already share its new z.
  orderOfArrival_ = nextArrival();
  markParentDirty();
  markDrawChanged();
}

void Node::markParentDirty() {
  if (!parent_) return;
  parent_->sortDirty_ = true;
  parent_->ownDrawStale_ = true;  // its children draw in another order
}

// Works on a separate list, so children_ keeps insertion order. The arrival number breaks ties
// between equal z.
void Node::sortChildrenIfNeeded() const {
  if (!sortDirty_) return;
  sorted_.clear();
  for (const auto& c : children_) sorted_.push_back(c.get());
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
    return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->orderOfArrival_ < b->orderOfArrival_;
  });
  sortDirty_ = false;
}

const std::vector<Node*>& Node::getSortedChildren() const {
  sortChildrenIfNeeded();
  return sorted_;
}

// --- running state ---

void Node::onEnter() {
  running_ = true;
  // Index loop: a child's onEnter may add siblings.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
}

void Node::onExit() {
  running_ = false;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

// Goes through the whole subtree, because children have registrations of their own that stopping
// the parent's does not touch.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  releaseListeners();
  for (const auto& c : children_) c->cleanup();
}

void Node::releaseListeners() {
  EventDispatcher& events = Director::getInstance()->getEventDispatcher();
  // Listeners are handed to the dispatcher rather than destroyed, since one of them may be in the
  // middle of its callback. The moved-from slots are cleared below.
  for (auto& l : touchListeners_) events.retire(std::move(l));
  for (auto& l : keyListeners_) events.retire(std::move(l));
  touchListeners_.clear();
  keyListeners_.clear();
}

// --- actions ---

Action* Node::runAction(std::unique_ptr<Action> action) {
  if (!action) return nullptr;
  Action* raw = action.get();
  raw->startWithTarget(this);
  actions_.push_back(std::move(action));
  // The flag keeps the node from being added to the manager again for each further action.
  if (!inActionManager_) {
    inActionManager_ = true;
    Director::getInstance()->getActionManager().add(this);
  }
  return raw;
}

// While actions are updating, stopped ones stay in the list merely marked. That is why lookups and
// counts skip those that report isStopped().
static void dropStopped(std::vector<std::unique_ptr<Action>>& actions) {
  // Destroying an action while it runs would pull its code out from under it.
  if (Director::getInstance()->getActionManager().isUpdating()) return;
  std::erase_if(actions, [](const auto& a) { return a->isStopped(); });
}

void Node::stopAction(Action* action) {
  for (auto& a : actions_)
    if (a.get() == action) a->markStopped();
  dropStopped(actions_);
}

// Stops just the first live match; skipping those already stopped lets a second call reach the
// next one with the same tag.
void Node::stopActionByTag(int tag) {
  for (auto& a : actions_)
    if (!a->isStopped() && a->getTag() == tag) {
      a->markStopped();
      break;
    }
  dropStopped(actions_);
}

void Node::stopAllActionsByTag(int tag) {
  for (auto& a : actions_)
    if (a->getTag() == tag) a->markStopped();
  dropStopped(actions_);
}

void Node::stopAllActions() {
  for (auto& a : actions_) a->markStopped();
  dropStopped(actions_);
}

Action* Node::getActionByTag(int tag) const {
  for (const auto& a : actions_)
    if (!a->isStopped() && a->getTag() == tag) return a.get();
  return nullptr;
}

size_t Node::getNumberOfRunningActions() const {
  return size_t(std::count_if(actions_.begin(), actions_.end(), [](const auto& a) { return !a->isStopped(); }));
}

// --- timers ---

void Node::schedule(const std::string& key, TimerCallback cb, float interval, unsigned repeat, float delay) {
  Director::getInstance()->getScheduler().schedule(this, key, std::move(cb), interval, repeat, delay);
}

// An interval of 0 with 0 repeats means a single call once the delay is over.
void Node::scheduleOnce(const std::string& key, TimerCallback cb, float delay) {
  schedule(key, std::move(cb), 0, 0, delay);
}

void Node::schedulePassive(const std::string& key, TimerCallback cb) {
  Director::getInstance()->getScheduler().schedule(this, key, std::move(cb), 0, kRepeatForever, 0, true);
}

void Node::unschedule(const std::string& key) {
  if (timerCount_ > 0) Director::getInstance()->getScheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
  if (timerCount_ > 0) Director::getInstance()->getScheduler().unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
  return timerCount_ > 0 && Director::getInstance()->getScheduler().isScheduled(this, key);
}

// Shares the key space of schedule(), so a timer scheduled under this same key would replace the
// update callback.
static const std::string kUpdateKey = "__update";

void Node::scheduleUpdate() {
  // Capturing `this` relies on the destructor unscheduling what is left, so the callback does not
  // outlive the node.
  schedule(kUpdateKey, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

// --- events ---

TouchListener* Node::addTouchListener(std::unique_ptr<TouchListener> listener) {
  // The listener must not be null. The node owns it from here on, and the returned pointer is what
  // the remove call expects.
  listener->owner_ = this;
  touchListeners_.push_back(std::move(listener));
  return touchListeners_.back().get();
}

KeyListener* Node::addKeyListener(std::unique_ptr<KeyListener> listener) {
  listener->owner_ = this;
  keyListeners_.push_back(std::move(listener));
  return keyListeners_.back().get();
}

void Node::removeTouchListener(TouchListener* listener) {
  auto it = std::find_if(touchListeners_.begin(), touchListeners_.end(),
                         [listener](const auto& l) { return l.get() == listener; });
  if (it == touchListeners_.end()) return;
  // Ownership moves out first, so the erase below removes an empty slot and does not destroy a
  // listener that may be running.
  Director::getInstance()->getEventDispatcher().retire(std::move(*it));
  touchListeners_.erase(it);
}

void Node::removeKeyListener(KeyListener* listener) {
  auto it = std::find_if(keyListeners_.begin(), keyListeners_.end(),
                         [listener](const auto& l) { return l.get() == listener; });
  if (it == keyListeners_.end()) return;
  Director::getInstance()->getEventDispatcher().retire(std::move(*it));
  keyListeners_.erase(it);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                 Color3B parentColor) {
  // A hidden node keeps its stale flags. Showing it marks it and its ancestors again, so it is
  // recorded then.
  if (!visible_) return;
  // Without a recorder there is no list to copy quads from, so the subtree is drawn directly and
  // no cache is touched.
  DisplayList* list = renderer.recorder();
  if (!list) {
    visitContents(renderer, parentToWorld, parentOpacity, parentColor);
    return;
  }
  // A window's frame: an unchanged subtree drawn from the same place gives the same quads, so
  // they are taken from the last frame without visiting it. Leaves are cheaper to draw again.
  const bool fits = drawCache_ && drawCache_->fits(parentToWorld, parentOpacity, parentColor, *list);
  if (!drawStale_ && fits) {
    list->append(drawCache_->items);
    return;
  }
  // Changed, or drawn from elsewhere (a cache that no longer fits), rather than merely not kept.
  const bool changed = drawStale_ || drawCache_;
  // What is appended from here on belongs to this subtree, and is copied into the cache below.
  const size_t start = list->items().size();
  DrawSpans spans;
  const bool keepSpans = children_.size() >= kSpansFrom;
  // The short way needs the same surroundings, an unchanged node and child order, and spans from
  // an earlier recording. Then only children can have changed.
  if (keepSpans && fits && !ownDrawStale_ && !drawCache_->spans.spans.empty()) {
    revisitChangedChildren(*list);
    // The spans now hold positions in the new list, so they are treated below just like those of a
    // full visit.
    std::swap(spans, drawCache_->spans);
  } else {
    visitContents(renderer, parentToWorld, parentOpacity, parentColor, keepSpans ? &spans : nullptr);
  }
  drawStale_ = ownDrawStale_ = false;
  // A subtree that changes frame after frame (the table under a dragged card) is not worth
  // keeping; one that has rested a frame is. One of many children is: most of them rest.
  const bool changingEveryFrame = changed && lastChanged_ != 0 && lastChanged_ + 1 == g_recording;
  // A subtree that changed in frames 7 and 8 loses its cache in 8, as 7 + 1 == 8. If it rests in 9
  // it is kept again, and 10 can reuse it.
  if (changed) lastChanged_ = g_recording;
  if (children_.empty() || (changingEveryFrame && !keepSpans)) {
    drawCache_.reset();
    return;
  }
  if (!drawCache_) drawCache_ = std::make_unique<DrawCache>();
  DrawCache& c = *drawCache_;
  c.items.assign(list->items().begin() + long(start), list->items().end());
  for (DrawSpan& span : spans.spans) {
    // Makes the range relative to the subtree, so it holds wherever the subtree lands next time:
    // with start at 100, 120..126 is stored as 20..26.
    span.begin -= uint32_t(start);
    span.end -= uint32_t(start);
  }
  c.spans = std::move(spans);
  c.parentToWorld = parentToWorld;
  c.parentOpacity = parentOpacity;
  c.parentColor = parentColor;
  c.clipped = list->currentClip(c.clip);
  c.epoch = g_drawEpoch;
}

// Requires a fitting cache whose own node and child order are unchanged. It walks the old spans in
// drawing order, so new and copied quads keep their places among each other.
void Node::revisitChangedChildren(DisplayList& list) {
  DrawCache& c = *drawCache_;
  const auto first = c.items.begin();
  for (DrawSpan& span : c.spans.spans) {
    const uint32_t begin = uint32_t(list.items().size());
    // A null child stands for the node's own quads, which are copied because the caller made sure
    // the node itself did not change.
    if (span.child && span.child->drawStale_)
      span.child->visit(list, c.spans.toWorld, c.spans.childOpacity, c.spans.childColor);
    else
      list.append(first + span.begin, first + span.end);
    // A changed child may give more or fewer quads than before, which shifts those after it. If a
    // span of 4 grows to 6, the next one starts 2 later.
    span.begin = begin;
    span.end = uint32_t(list.items().size());
  }
}

void Node::visitContents(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                         Color3B parentColor, DrawSpans* spans) {
  const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  // 255 acts as 1 and the result rounds down: 200 under 128 gives 25600 / 255 = 100.
  const uint8_t opacity = uint8_t(unsigned(opacity_) * parentOpacity / 255);
  const Color3B color{uint8_t(unsigned(color_.r) * parentColor.r / 255),
                      uint8_t(unsigned(color_.g) * parentColor.g / 255),
                      uint8_t(unsigned(color_.b) * parentColor.b / 255)};
  // With cascading off, the children ignore the ancestors' opacity as well as this node's, since
  // the product starts again from 255. Colour follows the same rule with white.
  const uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
  const Color3B childColor = cascadeColor_ ? color : Color3B::white();
  const auto& sorted = getSortedChildren();
  DisplayList* list = spans ? renderer.recorder() : nullptr;
  auto visitChild = [&](Node* child) {
    const uint32_t begin = list ? uint32_t(list->items().size()) : 0;
    child->visit(renderer, toWorld, childOpacity, childColor);
    if (list) spans->spans.push_back({child, begin, uint32_t(list->items().size())});
  };
  size_t i = 0;
  // The list is sorted by z, so this loop stops at the first child that is not negative, and the
  // later loop goes on from the same index.
  for (; i < sorted.size() && sorted[i]->localZ_ < 0; ++i) visitChild(sorted[i]);
  const uint32_t own = list ? uint32_t(list->items().size()) : 0;
  renderer.beginNode(uid_);
  draw(renderer, toWorld, Color4B{color, opacity});
  // Recorded even when the node drew nothing, so a full recording with spans never leaves them
  // empty, which visit() takes as having none.
  if (list) spans->spans.push_back({nullptr, own, uint32_t(list->items().size())});
  for (; i < sorted.size(); ++i) visitChild(sorted[i]);
  if (list) {
    // Kept so that a changed child can later be visited alone, with the same inputs it would get
    // from a full visit.
    spans->toWorld = toWorld;
    spans->childOpacity = childOpacity;
    spans->childColor = childColor;
  }
}

}  // namespace engine
