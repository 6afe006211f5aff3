#pragma once
// Timers of nodes, advanced only by the frame step. Keyed per node: scheduling a key again
// replaces the old timer, unscheduling an unknown key does nothing. A timer added during an
// update first runs in the next one. Timers of a node that is not in the running scene, or is
// paused, do not advance. A passive timer runs in every frame but asks for none: the window
// sleeps while only passive timers are left. It runs last in its frame (updatePassive, after
// the actions), so what it shows is what the frame left behind.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
 public:
  using Callback = std::function<void(float)>;

  void schedule(Node* target, const std::string& key, Callback cb, float interval, unsigned repeat, float delay,
                bool passive = false);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAll(Node* target);
  bool isScheduled(const Node* target, const std::string& key) const;
  size_t timerCount() const;
  // Seconds until the next timer that can advance is due: 0 for a timer of every frame,
  // infinity when there is none. Passive timers do not count.
  double timeToNextCall() const;

  // The timers of a frame, then (after the actions) its passive timers.
  void update(double dt);
  void updatePassive(double dt);

 private:
  struct Timer {
    Node* target;
    std::string key;
    Callback cb;
    double interval, delay;
    unsigned callsLeft;   // kForever: no limit
    double elapsed = 0;   // since the last call (or since scheduling, for the first)
    bool firstDone = false;
    bool dead = false;
    bool passive = false;
    uint64_t bornStep = 0;  // the frame it was added in (step_ then)
  };
  void run(double dt, bool passive);
  Timer* find(const Node* target, const std::string& key);
  void kill(Timer& t);

  std::vector<Timer> timers_;
  std::vector<Timer> added_;  // scheduled while updating
  bool updating_ = false;
  uint64_t step_ = 0;  // frames begun
};

}  // namespace engine
