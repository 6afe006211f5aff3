/*
 * Keeps keyed timers in a flat list and fires them by elapsed time. A frame calls update, which
 * opens a new step and runs the ordinary timers, then updatePassive for the passive ones. While
 * either runs, cancelled timers are only marked dead and new ones wait in added_; the end of the
 * run erases the dead and merges the new.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/core/node.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
constexpr unsigned kForever = std::numeric_limits<unsigned>::max();
}  // namespace

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) {
  for (auto* list : {&timers_, &added_})
    for (auto& t : *list)
      if (!t.dead && t.target == target && t.key == key) return &t;
  return nullptr;
}

// Keeps the target's timerCount_ equal to its live timers; the dead check stops a second kill from
// lowering it twice.
void Scheduler::kill(Timer& t) {
  if (t.dead) return;
  t.dead = true;
  if (t.target) --t.target->timerCount_;
}

void Scheduler::schedule(Node* target, const std::string& key, Callback cb, float interval, unsigned repeat,
                         float delay, bool passive) {
  if (Timer* old = find(target, key)) kill(*old);
  // Counts calls, not repeats: repeat 2 gives 3 calls. Forever is kept apart because adding 1
  // would wrap it to 0.
  Timer t{target, key, std::move(cb), std::max(0.0f, interval), std::max(0.0f, delay),
          repeat == Node::kRepeatForever ? kForever : repeat + 1};
  t.passive = passive;
  t.bornStep = step_;
  if (target) ++target->timerCount_;
  (updating_ ? added_ : timers_).push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  if (Timer* t = find(target, key)) kill(*t);
  if (!updating_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Scheduler::unscheduleAll(Node* target) {
  if (target && target->timerCount_ == 0) return;
  for (auto* list : {&timers_, &added_})
    for (auto& t : *list)
      if (t.target == target) kill(t);
  if (!updating_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  return const_cast<Scheduler*>(this)->find(target, key) != nullptr;
}

size_t Scheduler::timerCount() const {
  size_t n = 0;
  for (auto* list : {&timers_, &added_})
    for (auto& t : *list) n += t.dead ? 0 : 1;
  return n;
}

double Scheduler::timeToNextCall() const {
  double next = std::numeric_limits<double>::infinity();
  for (auto* list : {&timers_, &added_})
    for (const Timer& t : *list) {
      if (t.dead || t.passive) continue;
      if (t.target && (!t.target->isRunning() || t.target->isPaused())) continue;
      // An every-frame timer needs the next frame at once; with no eligible timer the result stays
      // infinity.
      if (t.interval <= 0 && (t.firstDone || t.delay <= 0)) return 0;
      const double period = t.firstDone ? t.interval : (t.delay > 0 ? t.delay : t.interval);
      next = std::min(next, std::max(0.0, period - t.elapsed));
    }
  return next;
}

void Scheduler::update(double dt) {
  ++step_;
  run(dt, false);
}

void Scheduler::updatePassive(double dt) { run(dt, true); }

void Scheduler::run(double dt, bool passive) {
  updating_ = true;
  const size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i) {
    Timer& t = timers_[i];
    if (t.dead || t.passive != passive) continue;
    // A passive timer added since this frame's update began waits for the next frame.
    if (passive && t.bornStep == step_) continue;
    if (t.target && (!t.target->isRunning() || t.target->isPaused())) continue;

    if (t.interval <= 0 && (t.firstDone || t.delay <= 0)) {
      // Every frame: the callback gets the frame's time.
      t.firstDone = true;
      // Killed before its last callback, so the callback can schedule the same key afresh and
      // isScheduled already says false.
      if (t.callsLeft != kForever && --t.callsLeft == 0) kill(t);
      t.cb(float(dt));
      continue;
    }
    t.elapsed += dt;
    // A long frame catches up on every call it skipped, each with its own period.
    while (!t.dead) {
      // The first call waits for the delay, or for one interval if there is none. With interval
      // 0.5, no delay and dt 1.2, two calls are made and 0.2 stays in elapsed.
      const double period = t.firstDone ? t.interval : (t.delay > 0 ? t.delay : t.interval);
      if (t.elapsed < period - kTimeEpsilon) break;
      t.elapsed = std::max(0.0, t.elapsed - period);
      t.firstDone = true;
      if (t.callsLeft != kForever && --t.callsLeft == 0) kill(t);
      // Safe even if the callback replaces its own timer: nothing leaves timers_ during an update.
      t.cb(float(period));
      // After a delayed first call, a zero interval would loop here endlessly; later calls come
      // from the every-frame branch.
      if (t.interval <= 0) break;
    }
  }
  updating_ = false;
  std::erase_if(timers_, [](const Timer& t) { return t.dead; });
  for (auto& t : added_)
    if (!t.dead) timers_.push_back(std::move(t));
  added_.clear();
}

}  // namespace engine
