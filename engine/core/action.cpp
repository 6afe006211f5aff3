/*
 * Advances timed and instant changes to a node, and runs them in order, side by side or
 * repeatedly. An action is started with startWithTarget and then driven by step(dt), which returns
 * the part of dt it did not use, so that Sequence and Repeat can hand it to what runs next.
 * Interval actions turn elapsed time into a fraction for update, which works from values read at
 * the start and not from the previous frame. Containers test stopped_ after stepping a child,
 * because a child can run game code that stops them.
 */
#include "engine/core/action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace engine {

namespace {
// Float frame times (1/60 summed twelve times) must still end a 0.2 s action on the twelfth step.
constexpr double kTimeEpsilon = 1e-6;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// --- ActionInterval ---

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Clearing the clock and the flag lets Repeat and RepeatForever run the same object again.
  elapsed_ = 0;
  done_ = false;
}

double ActionInterval::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  // A zero duration ends here on the first step, so the division below is not reached with it.
  if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
    done_ = true;
    update(1.0f);
    // With duration 0.2, elapsed 0.19 and dt 0.05 this returns 0.04. Ending within the tolerance
    // can make the difference slightly negative, hence the clamp.
    return std::max(0.0, elapsed_ - duration_);
  }
  update(float(elapsed_ / duration_));
  return 0;
}

double ActionInstant::step(double dt) {
  if (!done_) {
    done_ = true;
    execute();
  }
  // An instant takes no time, so the whole dt goes on to the next action.
  return dt;
}

// --- intervals ---

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
void MoveTo::update(float t) {
  // The end point is set directly because the float lerp can miss it by a rounding error.
  target_->setPosition(t >= 1.0f ? to_ : Vec2{lerp(start_.x, to_.x, t), lerp(start_.y, to_.y, t)});
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
// Computed from the start position, so a position set elsewhere during the move is overwritten on
// the next update.
void MoveBy::update(float t) { target_->setPosition(start_ + delta_ * t); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
  if (t >= 1.0f)
    target_->setScale(endX_, endY_);
  else
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
// The factor applies to the starting scale: from 2 with a factor of 1.5 it passes 2.5 halfway and
// ends at 3.
void ScaleBy::update(float t) {
  target_->setScale(lerp(startX_, startX_ * byX_, t), lerp(startY_, startY_ * byY_, t));
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}
void FadeTo::update(float t) {
  // The end value is set exactly: opacity carries markers that the game reads back.
  if (t >= 1.0f)
    target_->setOpacity(to_);
  else
    target_->setOpacity(uint8_t(std::lround(lerp(from_, to_, t))));
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}
void TintTo::update(float t) {
  auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(lerp(a, b, t))); };
  target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}
void RotateBy::update(float t) { target_->setRotation(start_ + by_ * t); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}
// Plain interpolation, not the shortest way round: from 350 to 10 it turns back through 180.
void RotateTo::update(float t) { target_->setRotation(t >= 1.0f ? to_ : lerp(start_, to_, t)); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startVisible_ = target->isVisible();
}
void Blink::update(float t) {
  if (t >= 1.0f || times_ <= 0) {
    target_->setVisible(startVisible_);
    return;
  }
  const float slice = 1.0f / float(times_);
  const float m = std::fmod(t, slice);
  // The first half of a slice shows the opposite of the starting visibility. With two blinks a
  // slice is 0.5, so t = 0.1 is inverted and t = 0.3 is as at the start.
  target_->setVisible(m > slice / 2 ? startVisible_ : !startVisible_);
}

// --- instants ---

void CallFunc::execute() {
  if (fn_) fn_();
}
void Show::execute() { target_->setVisible(true); }
void Hide::execute() { target_->setVisible(false); }
void Place::execute() { target_->setPosition(pos_); }
void RemoveSelf::execute() { target_->removeFromParent(); }

// --- Sequence ---

static double totalDuration(const std::vector<std::unique_ptr<FiniteTimeAction>>& list, bool sum) {
  double d = 0;
  // Durations 0.2 and 0.5 give 0.7 as a sum and 0.5 as the longest.
  for (const auto& a : list) d = sum ? d + a->getDuration() : std::max(d, a->getDuration());
  return d;
}

// The base class is initialised before actions_, so the durations are read before the list is
// moved away.
Sequence::Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions)
    : FiniteTimeAction(totalDuration(actions, true)), actions_(std::move(actions)) {}

void Sequence::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  index_ = 0;
  currentStarted_ = false;
}

double Sequence::step(double dt) {
  while (index_ < actions_.size()) {
    FiniteTimeAction* current = actions_[index_].get();
    if (!currentStarted_) {
      // Started only when its turn comes, so that a MoveBy, for instance, reads the position its
      // predecessor left.
      current->startWithTarget(target_);
      currentStarted_ = true;
    }
    const double leftover = current->step(dt);
    // A callback inside may have stopped us (its node removed, stopAllActions): go no further.
    if (stopped_) return 0;
    if (!current->isDone()) return 0;
    ++index_;
    currentStarted_ = false;
    // With actions of 0.2 and 0.3 and a dt of 0.25, the second starts in the same frame with 0.05.
    dt = leftover;
  }
  return dt;
}

// --- Spawn ---

Spawn::Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions)
    : FiniteTimeAction(totalDuration(actions, false)), actions_(std::move(actions)) {}

void Spawn::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
  for (auto& a : actions_) a->startWithTarget(target);
}

double Spawn::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  bool all = true;
  for (auto& a : actions_) {
    if (!a->isDone()) a->step(dt);
    if (stopped_) return 0;
    all = all && a->isDone();
  }
  if (!all) return 0;
  done_ = true;
  // The children's own leftovers are dropped; the spare time is counted from the longest duration.
  // An empty list finishes at once and gives back dt.
  return std::max(0.0, elapsed_ - duration_);
}

// --- Repeat ---

Repeat::Repeat(std::unique_ptr<FiniteTimeAction> inner, unsigned times)
    : FiniteTimeAction(inner->getDuration() * times), inner_(std::move(inner)), times_(times) {}

void Repeat::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  count_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

double Repeat::step(double dt) {
  while (count_ < times_) {
    const double leftover = inner_->step(dt);
    if (stopped_) return 0;
    if (!inner_->isDone()) return 0;
    ++count_;
    // Restarted only if another round follows. For an inner action of 0.2 repeated three times, a
    // dt of 0.5 ends two rounds and puts 0.1 into the third.
    if (count_ < times_) inner_->startWithTarget(target_);
    dt = leftover;
  }
  return dt;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

double RepeatForever::step(double dt) {
  // Loops within one frame only while time is left; a zero-length inner action runs once a frame.
  while (true) {
    const double leftover = inner_->step(dt);
    if (stopped_ || !inner_->isDone()) return 0;
    inner_->startWithTarget(target_);
    // A zero-length inner action would hand back the same dt without end, so the loop must stop
    // here. The restart above has already readied it for the next frame.
    if (inner_->getDuration() <= 0 || leftover <= 0) return 0;
    dt = leftover;
  }
}

// --- easing ---

void EaseAction::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

namespace {
constexpr float kBackOvershoot = 1.70158f;
}

float EaseBackIn::ease(float t) const {
  if (t >= 1.0f) return 1.0f;
  // Dips below 0 before rising: t = 0.5 gives about -0.088.
  return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float EaseBackOut::ease(float t) const {
  if (t >= 1.0f) return 1.0f;
  const float u = t - 1;
  // The mirror of EaseBackIn, passing 1 before settling: t = 0.5 gives about 1.088.
  return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

// With rate 2, t = 0.5 gives 0.25 here and about 0.71 in EaseOut.
float EaseIn::ease(float t) const { return t >= 1.0f ? 1.0f : std::pow(t, rate_); }
float EaseOut::ease(float t) const { return t >= 1.0f ? 1.0f : std::pow(t, 1.0f / rate_); }

}  // namespace engine
