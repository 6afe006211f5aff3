/*
 * Turns elapsed seconds into changes on one node. ActionManager calls step(dt) on an action, then
 * isDone(), and marks it stopped once that is true; the object is erased only after all nodes have
 * been visited. Intervals and instants share this outer contract but split timing from effect: a
 * concrete interval supplies update(t), a concrete instant supplies execute(). Composite and
 * easing actions own their inner actions through unique_ptr, so a whole tree is driven and
 * destroyed through its root. startWithTarget must come before the first step, because target_ is
 * null until then.
 */
#pragma once
// Actions change a node over time. Time is handed in by the frame step; a finished step of a
// sequence passes its leftover time to the next, so a sequence ends exactly on time even on a
// long frame. An action that is stopped while it runs (its node removed, stopAllActions from a
// callback inside it) finishes the current call harmlessly and never runs again.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Node;

class Action {
 public:
  // Value of tag_ until setTag is called. setTag does not check its argument, so an action given
  // -1 cannot be told from an untagged one.
  static constexpr int kInvalidTag = -1;
  virtual ~Action() = default;

  // Keeps a plain pointer and takes no ownership: the actions live in their node, so the node
  // outlives them. It leaves stopped_ as it is, so starting an action again does not revive one
  // that was marked stopped.
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Advances by dt seconds. Returns the time left over when the action finished during this
  // call, 0 when it still runs.
  virtual double step(double dt) = 0;
  // ActionManager asks this right after step, not before it, so even an action that is done from
  // the start gets one step call.
  virtual bool isDone() const = 0;
  // The 0 here means no fixed duration is known, not that the action is instant: RepeatForever
  // inherits it.
  virtual double getDuration() const { return 0; }

  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isStopped() const { return stopped_; }
  // Only sets a flag. ActionManager::update skips flagged actions and erases them after its loop,
  // so the object whose step is on the call stack and the indices of that loop stay valid.
  void markStopped() { stopped_ = true; }

 protected:
  Node* target_ = nullptr;
  int tag_ = kInvalidTag;
  bool stopped_ = false;
};

// An action with a fixed duration (instant ones have 0).
class FiniteTimeAction : public Action {
 public:
  // A negative duration is clamped, so -0.5 becomes 0 and no action reports less than no time.
  explicit FiniteTimeAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
  double getDuration() const override { return duration_; }

 protected:
  double duration_;
};

// Base for effects spread over time. Subclasses see progress only as t, or through getElapsed,
// since the clock and the done flag are private; what they need to know of the node's starting
// state belongs in startWithTarget, because no node is known at construction.
class ActionInterval : public FiniteTimeAction {
 public:
  using FiniteTimeAction::FiniteTimeAction;
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return done_; }
  double getElapsed() const { return elapsed_; }
  // t runs from 0 to 1 over the duration.
  virtual void update(float t) = 0;

 private:
  double elapsed_ = 0;
  bool done_ = false;
};

class ActionInstant : public FiniteTimeAction {
 public:
  ActionInstant() : FiniteTimeAction(0) {}
  // Clearing done_ lets the same object run again, as inside a Repeat; otherwise isDone would
  // still report the previous run.
  void startWithTarget(Node* target) override { FiniteTimeAction::startWithTarget(target); done_ = false; }
  double step(double dt) override;
  bool isDone() const override { return done_; }

 protected:
  virtual void execute() = 0;

 private:
  bool done_ = false;
};

// --- intervals ---

class MoveTo : public ActionInterval {
 public:
  MoveTo(double d, Vec2 to) : ActionInterval(d), to_(to) {}
  static std::unique_ptr<MoveTo> create(double d, Vec2 to) { return std::make_unique<MoveTo>(d, to); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 start_, to_;
};

class MoveBy : public ActionInterval {
 public:
  MoveBy(double d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
  static std::unique_ptr<MoveBy> create(double d, Vec2 delta) { return std::make_unique<MoveBy>(d, delta); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
 public:
  ScaleTo(double d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
  // One factor serves both axes: create(0.5, 2) ends at 2 by 2. The overload below takes them
  // separately.
  static std::unique_ptr<ScaleTo> create(double d, float s) { return std::make_unique<ScaleTo>(d, s, s); }
  static std::unique_ptr<ScaleTo> create(double d, float sx, float sy) { return std::make_unique<ScaleTo>(d, sx, sy); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float startX_ = 1, startY_ = 1, endX_, endY_;
};

class ScaleBy : public ActionInterval {
 public:
  ScaleBy(double d, float sx, float sy) : ActionInterval(d), byX_(sx), byY_(sy) {}
  static std::unique_ptr<ScaleBy> create(double d, float s) { return std::make_unique<ScaleBy>(d, s, s); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float startX_ = 1, startY_ = 1, byX_, byY_;
};

class FadeTo : public ActionInterval {
 public:
  // The end value is one byte, 0 to 255. A wider integer is narrowed silently on the way in, so
  // 256 would arrive as 0.
  FadeTo(double d, uint8_t to) : ActionInterval(d), to_(to) {}
  static std::unique_ptr<FadeTo> create(double d, uint8_t to) { return std::make_unique<FadeTo>(d, to); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  uint8_t from_ = 255, to_;
};

// Only a factory: the object made is a FadeTo, so no action ever has the type FadeIn. It fixes the
// end value and does not set a starting opacity.
struct FadeIn {
  static std::unique_ptr<FadeTo> create(double d) { return FadeTo::create(d, 255); }
};
// Choosing 0 as the end does not take the node out of the tree; follow it with RemoveSelf in a
// Sequence for that.
struct FadeOut {
  static std::unique_ptr<FadeTo> create(double d) { return FadeTo::create(d, 0); }
};

class TintTo : public ActionInterval {
 public:
  TintTo(double d, Color3B to) : ActionInterval(d), to_(to) {}
  static std::unique_ptr<TintTo> create(double d, Color3B to) { return std::make_unique<TintTo>(d, to); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3B from_, to_;
};

class RotateBy : public ActionInterval {
 public:
  RotateBy(double d, float degrees) : ActionInterval(d), by_(degrees) {}
  static std::unique_ptr<RotateBy> create(double d, float degrees) { return std::make_unique<RotateBy>(d, degrees); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float start_ = 0, by_;
};

class RotateTo : public ActionInterval {
 public:
  RotateTo(double d, float degrees) : ActionInterval(d), to_(degrees) {}
  static std::unique_ptr<RotateTo> create(double d, float degrees) { return std::make_unique<RotateTo>(d, degrees); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float start_ = 0, to_;
};

class DelayTime : public ActionInterval {
 public:
  explicit DelayTime(double d) : ActionInterval(d) {}
  static std::unique_ptr<DelayTime> create(double d) { return std::make_unique<DelayTime>(d); }
  // Nothing to change on the node; the inherited timing is the whole effect, which makes this a
  // gap between the steps of a Sequence.
  void update(float) override {}
};

// Toggles visibility `times` times over the duration and restores the starting visibility.
class Blink : public ActionInterval {
 public:
  Blink(double d, int times) : ActionInterval(d), times_(times) {}
  static std::unique_ptr<Blink> create(double d, int times) { return std::make_unique<Blink>(d, times); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  int times_;
  // Must be remembered at the start, since blinking overwrites the node's own visibility.
  bool startVisible_ = true;
};

// --- instants ---

class CallFunc : public ActionInstant {
 public:
  // The function and its captures are held for as long as the action exists, not just until the
  // call, so anything captured by reference has to outlive the action.
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  static std::unique_ptr<CallFunc> create(std::function<void()> fn) { return std::make_unique<CallFunc>(std::move(fn)); }

 protected:
  void execute() override;

 private:
  std::function<void()> fn_;
};

class Show : public ActionInstant {
 public:
  static std::unique_ptr<Show> create() { return std::make_unique<Show>(); }
 protected:
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static std::unique_ptr<Hide> create() { return std::make_unique<Hide>(); }
 protected:
  void execute() override;
};

class Place : public ActionInstant {
 public:
  explicit Place(Vec2 p) : pos_(p) {}
  static std::unique_ptr<Place> create(Vec2 p) { return std::make_unique<Place>(p); }
 protected:
  void execute() override;
 private:
  Vec2 pos_;
};

// Removes the node from its parent (it is freed at the end of the frame).
class RemoveSelf : public ActionInstant {
 public:
  static std::unique_ptr<RemoveSelf> create() { return std::make_unique<RemoveSelf>(); }
 protected:
  // The action lives in the node it removes, so freeing that node at once would destroy the action
  // inside its own call. During a frame Director::releaseLater holds the node until flushReleased.
  void execute() override;
};

// --- composition ---

class Sequence : public FiniteTimeAction {
 public:
  explicit Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
  template <class... A>
  static std::unique_ptr<Sequence> create(std::unique_ptr<A>... actions) {
    // Filled by push_back because an initializer list would have to copy the unique_ptrs. The
    // comma fold runs left to right, so the list keeps the argument order.
    std::vector<std::unique_ptr<FiniteTimeAction>> list;
    (list.push_back(std::move(actions)), ...);
    return std::make_unique<Sequence>(std::move(list));
  }
  void startWithTarget(Node* target) override;
  // With children of 0.5 s and 1 s, a first step of 0.6 finishes the first child with 0.1 left
  // over, and the second starts out with that 0.1.
  double step(double dt) override;
  // index_ is the child whose turn it is: with three children it goes 0, 1, 2 and the sequence is
  // done at 3. An empty sequence is done at once, as 0 >= 0.
  bool isDone() const override { return index_ >= actions_.size(); }

 private:
  std::vector<std::unique_ptr<FiniteTimeAction>> actions_;
  size_t index_ = 0;
  bool currentStarted_ = false;
};

// Has no current child, unlike Sequence: the children share one stretch of time, so the end is
// tracked by a clock and flag of its own.
class Spawn : public FiniteTimeAction {
 public:
  explicit Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions);
  template <class... A>
  static std::unique_ptr<Spawn> create(std::unique_ptr<A>... actions) {
    std::vector<std::unique_ptr<FiniteTimeAction>> list;
    (list.push_back(std::move(actions)), ...);
    return std::make_unique<Spawn>(std::move(list));
  }
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return done_; }

 private:
  std::vector<std::unique_ptr<FiniteTimeAction>> actions_;
  double elapsed_ = 0;
  bool done_ = false;
};

// Runs the inner action `times` times in all.
class Repeat : public FiniteTimeAction {
 public:
  // The count is unsigned, so a negative argument turns into a huge number of runs: -1 becomes
  // 4294967295 with a 32-bit unsigned.
  Repeat(std::unique_ptr<FiniteTimeAction> inner, unsigned times);
  static std::unique_ptr<Repeat> create(std::unique_ptr<FiniteTimeAction> inner, unsigned times) {
    return std::make_unique<Repeat>(std::move(inner), times);
  }
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  // With times 0 this is true before anything has run.
  bool isDone() const override { return count_ >= times_; }

 private:
  std::unique_ptr<FiniteTimeAction> inner_;
  unsigned times_, count_ = 0;
};

// Derives from Action and not FiniteTimeAction, so putting it inside a Sequence, Spawn or Repeat,
// where nothing after it could ever run, does not compile.
class RepeatForever : public Action {
 public:
  explicit RepeatForever(std::unique_ptr<FiniteTimeAction> inner) : inner_(std::move(inner)) {}
  static std::unique_ptr<RepeatForever> create(std::unique_ptr<FiniteTimeAction> inner) {
    return std::make_unique<RepeatForever>(std::move(inner));
  }
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  // Only markStopped or the node's end finishes it. While its node runs unpaused,
  // hasRunningActions stays true, and an unpaused Director then asks for every frame instead of
  // sleeping.
  bool isDone() const override { return false; }

 private:
  std::unique_ptr<FiniteTimeAction> inner_;
};

// --- easing: wraps an interval action and reshapes its progress ---

class EaseAction : public ActionInterval {
 public:
  // The base is initialized before inner_, so the duration is read while inner still holds the
  // action; inner must not be null.
  explicit EaseAction(std::unique_ptr<ActionInterval> inner)
      : ActionInterval(inner->getDuration()), inner_(std::move(inner)) {}
  void startWithTarget(Node* target) override;
  // The inner action is driven through update alone, never through step, so its own clock and done
  // flag play no part. Its update must accept a t outside 0 to 1, because the back easings go past
  // those ends.
  void update(float t) override { inner_->update(ease(t)); }
  // Should give 0 at 0 and 1 at 1. A curve ending at 0.9 would leave the node short of the inner
  // action's end value.
  virtual float ease(float t) const = 0;

 protected:
  // Needs to be an ActionInterval because update(t) is called on it, so a Sequence cannot be eased
  // as a whole, while another EaseAction can be wrapped.
  std::unique_ptr<ActionInterval> inner_;
};

// Pulls back a little before moving on.
class EaseBackIn : public EaseAction {
 public:
  using EaseAction::EaseAction;
  static std::unique_ptr<EaseBackIn> create(std::unique_ptr<ActionInterval> inner) {
    return std::make_unique<EaseBackIn>(std::move(inner));
  }
  // Dips below 0 early on, which is what moves the node backwards first.
  float ease(float t) const override;
};

// Overshoots a little and settles.
class EaseBackOut : public EaseAction {
 public:
  using EaseAction::EaseAction;
  static std::unique_ptr<EaseBackOut> create(std::unique_ptr<ActionInterval> inner) {
    return std::make_unique<EaseBackOut>(std::move(inner));
  }
  // Rises above 1 before coming back to it, carrying the node beyond its end value for a while.
  float ease(float t) const override;
};

class EaseIn : public EaseAction {
 public:
  EaseIn(std::unique_ptr<ActionInterval> inner, float rate) : EaseAction(std::move(inner)), rate_(rate) {}
  static std::unique_ptr<EaseIn> create(std::unique_ptr<ActionInterval> inner, float rate) {
    return std::make_unique<EaseIn>(std::move(inner), rate);
  }
  float ease(float t) const override;
 private:
  // Shapes the curve only. The duration comes from the inner action, so another rate redistributes
  // the motion within the same time.
  float rate_;
};

class EaseOut : public EaseAction {
 public:
  EaseOut(std::unique_ptr<ActionInterval> inner, float rate) : EaseAction(std::move(inner)), rate_(rate) {}
  static std::unique_ptr<EaseOut> create(std::unique_ptr<ActionInterval> inner, float rate) {
    return std::make_unique<EaseOut>(std::move(inner), rate);
  }
  // The only behaviour this class adds; starting, stepping and finishing are inherited.
  float ease(float t) const override;
 private:
  float rate_;
};

}  // namespace engine
