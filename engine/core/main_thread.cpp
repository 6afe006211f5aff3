/*
 * Keeps one locked queue of tasks and the id of the thread that may run them. Posting appends
 * under the lock; the frame step takes the whole queue at once and runs it in order.
 */
#include "engine/core/main_thread.h"

#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace engine::main_thread {

namespace {

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  std::optional<std::thread::id> owner;
};

Queue& queue() {
  static Queue* q = new Queue();  // lives for the process: threads may post while it ends
  return *q;
}

}  // namespace

void bindToThisThread() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.owner = std::this_thread::get_id();
}

bool isCurrent() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  return !q.owner || *q.owner == std::this_thread::get_id();
}

void post(std::function<void()> task) {
  // Calling an empty std::function throws, so one is dropped here instead of failing later in the
  // frame step.
  if (!task) return;
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.tasks.push_back(std::move(task));
}

void runOrPost(std::function<void()> task) {
  if (!task) return;
  if (isCurrent())
    task();
  else
    post(std::move(task));
}

std::size_t runPending() {
  Queue& q = queue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    // The swap leaves the shared queue empty, so a task that posts itself again cannot keep this
    // call running forever.
    batch.swap(q.tasks);
  }
  // Run outside the lock: a task may post the next one.
  for (auto& task : batch) task();
  return batch.size();
}

std::size_t pendingCount() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  return q.tasks.size();
}

}  // namespace engine::main_thread
