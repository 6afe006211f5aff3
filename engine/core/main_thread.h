#pragma once
// Work handed to the main thread by other threads. Outside services (an SDK's sign-in result, a
// platform callback) may call the game from a thread of their own; they post here, and the frame
// step runs what was posted, in order, on the thread that runs the engine.
//
// The main thread is the one that made the current Director; before any Director exists every
// thread counts as the main one (nothing can be running concurrently yet).

#include <cstddef>
#include <functional>

namespace engine::main_thread {

// Makes the calling thread the main one (the Director does this when it is made).
void bindToThisThread();
bool isCurrent();

// Any thread: runs `task` in the next frame step.
void post(std::function<void()> task);
// On the main thread runs `task` now; on any other posts it.
void runOrPost(std::function<void()> task);

// The main thread, once per frame step: runs what was posted before the call (a task posted
// while these run waits for the next call). Returns how many ran.
std::size_t runPending();
std::size_t pendingCount();

}  // namespace engine::main_thread
