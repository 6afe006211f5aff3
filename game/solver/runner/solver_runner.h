#pragma once
// Runs the solver on a thread of its own and hands the answer to the main thread inside the
// director's step, as the HTTP client does with its completions: the game's own code stays on
// one thread. One search at a time; starting another cancels the one running. A cancelled search
// reports nothing, and a runner destroyed mid-search stops it and joins its thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "game/solver/solver.h"

namespace engine {
class Director;
}

namespace solver {

class SolverRunner {
 public:
  using Done = std::function<void(const Result&)>;

  explicit SolverRunner(engine::Director& director);
  ~SolverRunner();
  SolverRunner(const SolverRunner&) = delete;
  SolverRunner& operator=(const SolverRunner&) = delete;

  // Searches a copy of the table; `onDone` runs on the main thread in a later step. A search
  // still running is cancelled first.
  void start(Table table, Budget budget, Done onDone);
  // The running search stops soon and reports nothing.
  void cancel();
  // A search runs, or its answer waits for the next step.
  bool busy() const { return currentId_ != 0; }
  // Main thread, between steps: waits in real time for the search in flight and hands its answer
  // over at once, and so on for any search the handler starts; false when `max` ran out first.
  // For scripts, whose simulated time would otherwise outrun the search. A handler run from
  // here must not destroy the runner.
  bool finishNow(std::chrono::milliseconds max);

 private:
  struct Job {
    uint64_t id;
    Table table;
    Budget budget;
  };
  struct Finished {
    uint64_t id;
    Result result;
  };

  void run();
  void deliver();

  engine::Director& director_;
  int hookId_ = 0;
  // Main thread only: the search whose answer is wanted, and its handler (never touched by the
  // search thread, so what it captures is never used or destroyed there).
  uint64_t currentId_ = 0;
  Done onDone_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finishedOne_;
  std::optional<Job> pending_;
  std::deque<Finished> finished_;
  uint64_t nextId_ = 0;
  uint64_t runningId_ = 0;
  std::atomic<bool> cancelRunning_{false};
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace solver
