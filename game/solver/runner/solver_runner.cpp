/*
 * Passes searches from the main thread to a worker through a mutex-guarded slot, and results back
 * through a queue. start() fills the slot and wakes run(), which solves with the lock released;
 * deliver(), called from the frame hook or finishNow(), takes a result out and calls the handler.
 * Ids tie a result to the search still wanted.
 */
#include "game/solver/runner/solver_runner.h"

#include "engine/core/director.h"

namespace solver {

SolverRunner::SolverRunner(engine::Director& director) : director_(director) {
  hookId_ = director_.addFrameHook([this] { deliver(); });
  thread_ = std::thread([this] { run(); });
}

SolverRunner::~SolverRunner() {
  director_.removeFrameHook(hookId_);
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    pending_.reset();
    cancelRunning_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SolverRunner::start(Table table, Budget budget, Done onDone) {
  uint64_t id;
  {
    std::lock_guard lock(mutex_);
    // With search 1 running, it is flagged and search 2 waits in the slot; a job not yet picked up
    // is overwritten.
    if (runningId_) cancelRunning_ = true;
    finished_.clear();
    id = ++nextId_;
    pending_ = Job{id, std::move(table), budget};
  }
  currentId_ = id;
  onDone_ = std::move(onDone);
  wake_.notify_all();
}

void SolverRunner::cancel() {
  {
    std::lock_guard lock(mutex_);
    pending_.reset();
    finished_.clear();
    if (runningId_) cancelRunning_ = true;
  }
  currentId_ = 0;
  onDone_ = nullptr;
}

void SolverRunner::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
    if (stop_) return;
    Job job = std::move(*pending_);
    pending_.reset();
    runningId_ = job.id;
    // Cleared under the lock that took the job, so a cancel aimed at the previous search cannot
    // stop this one.
    cancelRunning_ = false;
    lock.unlock();
    Result result = solve(job.table, job.budget, &cancelRunning_);
    lock.lock();
    runningId_ = 0;
    // Cancelled on the way (or just after): nobody waits for it.
    if (!cancelRunning_ && !stop_) finished_.push_back({job.id, std::move(result)});
    finishedOne_.notify_all();
  }
}

bool SolverRunner::finishNow(std::chrono::milliseconds max) {
  // One deadline covers the whole chain of searches.
  const auto deadline = std::chrono::steady_clock::now() + max;
  while (busy()) {
    {
      std::unique_lock lock(mutex_);
      const uint64_t wanted = currentId_;
      const bool arrived = finishedOne_.wait_until(lock, deadline, [&] {
        for (const Finished& f : finished_)
          if (f.id == wanted) return true;
        return false;
      });
      if (!arrived) return false;
    }
    deliver();
  }
  return true;
}

void SolverRunner::deliver() {
  std::optional<Finished> done;
  {
    std::lock_guard lock(mutex_);
    if (finished_.empty()) return;
    done = std::move(finished_.front());
    finished_.pop_front();
  }
  if (done->id != currentId_) return;
  // Handler and id are cleared before the call, so a start() inside it keeps its own.
  Done handler = std::move(onDone_);
  onDone_ = nullptr;
  currentId_ = 0;
  // Last: the handler may start another search, or destroy this runner.
  if (handler) handler(done->result);
}

}  // namespace solver
