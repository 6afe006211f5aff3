#pragma once
// The scene graph's node. A parent owns its children; game code keeps plain pointers to nodes
// of its running scene. Removing a node stops its actions, timers and listeners at once and
// frees it at the end of the frame, so a callback never runs on a dead node and a node may
// safely remove itself from inside its own callback.
//
// Draw order: children with negative z, then the node, then the other children; equal z keeps
// insertion order. Touches go the other way round (topmost first).

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/render.h"

namespace engine {

class Action;
class Director;
class TouchListener;
class KeyListener;

class Node {
 public:
  static constexpr int kInvalidTag = -1;
  static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();
  using TimerCallback = std::function<void(float)>;

  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }
  // A short name of the node's kind for dumps ("Node", "Sprite", "Label", ...).
  virtual const char* typeName() const { return "Node"; }
  // What the node shows, for dumps: a picture's file name, a label's text; empty for none.
  virtual std::string describeContent() const { return {}; }

  // --- tree ---
  template <class T>
  T* addChild(std::unique_ptr<T> child, int localZOrder = 0, int tag = kInvalidTag) {
    T* raw = child.get();
    addChildNode(std::unique_ptr<Node>(std::move(child)), localZOrder, tag);
    return raw;
  }
  template <class T>
  T* addChild(std::unique_ptr<T> child, int localZOrder, std::string name) {
    T* raw = child.get();
    raw->setName(std::move(name));
    addChildNode(std::unique_ptr<Node>(std::move(child)), localZOrder, raw->getTag());
    return raw;
  }
  // Stops the child's actions, timers and listeners; the child is freed at the end of the frame.
  void removeChild(Node* child);
  void removeChildByTag(int tag);
  void removeChildByName(std::string_view name);
  void removeAllChildren();
  void removeFromParent();
  // Takes a child out of the tree without stopping anything, to add it elsewhere.
  std::unique_ptr<Node> detachChild(Node* child);

  Node* getParent() const { return parent_; }
  const std::vector<Node*>& getChildren() const;
  size_t getChildrenCount() const { return children_.size(); }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(std::string_view name) const;
  template <class T>
  T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
  template <class T>
  T* getChildByName(std::string_view name) const { return dynamic_cast<T*>(getChildByName(name)); }
  // Depth-first search of the whole subtree.
  Node* findDescendantByName(std::string_view name);

  // --- identity ---
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& getName() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // Unique for the process and never reused, unlike the node's address.
  uint64_t getUid() const { return uid_; }

  // --- geometry ---
  void setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    markDrawChanged();
  }
  void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
  void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
  void setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markDrawChanged();
  }
  Vec2 getAnchorPoint() const { return anchor_; }
  virtual void setContentSize(Size s) {
    contentSize_ = s;
    markDrawChanged();
  }
  Size getContentSize() const { return contentSize_; }
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    markDrawChanged();
  }
  void setScaleX(float s) { setScale(s, scaleY_); }
  void setScaleY(float s) { setScale(scaleX_, s); }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise.
  void setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markDrawChanged();
  }
  float getRotation() const { return rotation_; }
  // Mirrors the node's own content; children are not mirrored.
  void setFlippedX(bool f) {
    flipX_ = f;
    markDrawChanged();
  }
  void setFlippedY(bool f) {
    flipY_ = f;
    markDrawChanged();
  }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  AffineTransform getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
  Vec2 convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
  // The content rectangle in the parent's space.
  Rect getBoundingBox() const;
  Rect getWorldBoundingBox() const;

  // --- looks ---
  void setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    markDrawChanged();
  }
  bool isVisible() const { return visible_; }
  // Reads back exactly what was set, so callers may keep markers in it.
  void setOpacity(uint8_t o) {
    if (o == opacity_) return;
    opacity_ = o;
    markDrawChanged();
  }
  uint8_t getOpacity() const { return opacity_; }
  void setColor(Color3B c) {
    if (c == color_) return;
    color_ = c;
    markDrawChanged();
  }
  Color3B getColor() const { return color_; }
  // A parent's opacity multiplies into its children's displayed opacity (on by default).
  void setCascadeOpacityEnabled(bool e) {
    cascadeOpacity_ = e;
    markDrawChanged();
  }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool e) {
    cascadeColor_ = e;
    markDrawChanged();
  }
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  // Opacity as drawn: own opacity times the cascading ancestors'.
  uint8_t getDisplayedOpacity() const;
  // True when this node and all its ancestors are visible.
  bool isVisibleInTree() const;

  // --- z-order ---
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  // Children in draw order (sorted by z, then insertion).
  const std::vector<Node*>& getSortedChildren() const;

  // --- running state ---
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  // Pauses this node's actions and timers (not its children's).
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Stops actions, timers and listeners of the whole subtree.
  void cleanup();

  // --- actions ---
  Action* runAction(std::unique_ptr<Action> action);
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  void stopAllActions();
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- timers (keyed: scheduling a key again replaces it; unscheduling an unknown key is a no-op) ---
  // Calls back every `interval` seconds (0 = every frame), `repeat` extra times after the first
  // call (kRepeatForever = until unscheduled), starting after `delay`.
  void schedule(const std::string& key, TimerCallback cb, float interval = 0, unsigned repeat = kRepeatForever,
                float delay = 0);
  void scheduleOnce(const std::string& key, TimerCallback cb, float delay);
  // Calls back in every frame that runs, but asks for no frame itself: for refreshes that only
  // follow what input, actions and other timers change, so that an idle window can sleep.
  void schedulePassive(const std::string& key, TimerCallback cb);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float /*dt*/) {}

  // --- events ---
  TouchListener* addTouchListener(std::unique_ptr<TouchListener> listener);
  KeyListener* addKeyListener(std::unique_ptr<KeyListener> listener);
  void removeTouchListener(TouchListener* listener);
  void removeKeyListener(KeyListener* listener);
  const std::vector<std::unique_ptr<TouchListener>>& touchListeners() const { return touchListeners_; }
  const std::vector<std::unique_ptr<KeyListener>>& keyListeners() const { return keyListeners_; }

  // --- drawing ---
  // Something this node draws changed. Every setter here says so; a node kind that draws from
  // state of its own (a label's picture, particles) says so when that state changes. A window
  // then records this node, and the nodes above it, again; the rest of a recorded frame is
  // taken as it was.
  void markDrawChanged() {
    ownDrawStale_ = true;
    for (Node* n = this; n; n = n->parent_) n->drawStale_ = true;
  }
  // Nothing in the subtree changed since a frame last recorded it.
  bool drawUnchanged() const { return !drawStale_; }
  // Forgets every recorded subtree (the window's scale changed, pictures were dropped).
  static void invalidateDrawCaches();
  // Counts invalidateDrawCaches() calls: a frame recorded under another count is not reused.
  static uint64_t drawEpoch();
  // A window's frame is being recorded.
  static void beginRecording();
  // How many frames have been recorded.
  static uint64_t recordings();
  // Draws the subtree: `parentToWorld` maps the parent's space to design space.
  virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                     Color3B parentColor);
  // Draws the node's own content; `toWorld` maps its local space (0,0 at the lower left of the
  // content) to design space.
  virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*toWorld*/, Color4B /*color*/) {}

 private:
  friend class ActionManager;
  friend class Scheduler;
  void addChildNode(std::unique_ptr<Node> child, int localZOrder, int tag);
  std::unique_ptr<Node> takeChild(Node* child);
  void sortChildrenIfNeeded() const;
  void markParentDirty();
  void releaseListeners();
  struct DrawSpan;
  struct DrawSpans;
  // Nodes of at least this many children keep where each child's quads lie.
  static constexpr size_t kSpansFrom = 8;
  void visitContents(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                     Color3B parentColor, DrawSpans* spans = nullptr);
  // Records the subtree again from its last recording, visiting only the children that changed.
  void revisitChangedChildren(DisplayList& list);

  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  mutable std::vector<Node*> inOrder_;  // insertion order
  mutable std::vector<Node*> sorted_;   // draw order
  mutable bool listDirty_ = false, sortDirty_ = false;
  uint64_t orderOfArrival_ = 0;
  uint64_t uid_ = 0;

  int tag_ = kInvalidTag;
  std::string name_;
  Vec2 position_, anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  bool flipX_ = false, flipY_ = false;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool cascadeOpacity_ = true, cascadeColor_ = false;
  int localZ_ = 0;
  bool running_ = false, paused_ = false;

  std::vector<std::unique_ptr<Action>> actions_;
  bool inActionManager_ = false;
  int timerCount_ = 0;

  // The subtree as last recorded by a window's frame, reused while nothing in it changed.
  struct DrawCache;
  std::unique_ptr<DrawCache> drawCache_;
  bool drawStale_ = true;      // something in the subtree changed
  bool ownDrawStale_ = true;   // this node itself, or the order of its children, changed
  uint64_t lastChanged_ = 0;  // the recorded frame in which this subtree last changed

  std::vector<std::unique_ptr<TouchListener>> touchListeners_;
  std::vector<std::unique_ptr<KeyListener>> keyListeners_;
};

}  // namespace engine
