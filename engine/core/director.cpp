#include "engine/core/director.h"

#include <algorithm>
#include <limits>

#include "engine/core/main_thread.h"
#include "engine/core/node.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
Director* g_current = nullptr;
}

Director::Director() : previous_(g_current) {
  g_current = this;
  main_thread::bindToThisThread();
}

Director::~Director() {
  // Scenes and released nodes reach the scheduler through the current director as they die.
  Director* saved = g_current;
  g_current = this;
  if (running_) {
    if (running_->isRunning()) running_->onExit();
    running_->cleanup();
  }
  next_.reset();
  running_.reset();
  flushReleased();
  events_.flushRetired();
  g_current = saved == this ? previous_ : saved;
}

Director* Director::getInstance() {
  if (!g_current) {
    // Lives for the process; tests and the game make their own and it is then shadowed.
    static Director* fallback = new Director();
    return fallback;
  }
  return g_current;
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
  if (running_) {
    replaceScene(std::move(scene));
    return;
  }
  running_ = std::move(scene);
  if (running_) {
    running_->setContentSize(view_.getVisibleSize());
    running_->onEnter();
  }
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
  next_ = std::move(scene);
  if (!inStep_) applyPendingScene();
}

void Director::applyPendingScene() {
  if (!next_) return;
  events_.cancelAllTouches();
  std::unique_ptr<Scene> old = std::move(running_);
  running_ = std::move(next_);
  if (old) {
    if (old->isRunning()) old->onExit();
    old->cleanup();
    old.reset();
  }
  running_->setContentSize(view_.getVisibleSize());
  running_->onEnter();
  if (sceneChanged_) sceneChanged_();
}

void Director::step(float dt) {
  if (ended_) return;
  inStep_ = true;
  ++frames_;
  events_.dispatchQueued(running_.get());
  if (!paused_) {
    totalTime_ += dt;
    // What other threads handed over comes first, as a completion would.
    main_thread::runPending();
    // Index loop: a hook may add another.
    for (size_t i = 0; i < hooks_.size(); ++i) {
      FrameHook hook = hooks_[i].run;
      hook();
    }
    scheduler_.update(dt);
    actions_.update(dt);
    scheduler_.updatePassive(dt);
  }
  flushReleased();
  events_.flushRetired();
  inStep_ = false;
  applyPendingScene();
}

void Director::drawScene(Renderer& renderer) {
  if (running_) running_->visit(renderer, AffineTransform::identity(), 255, Color3B::white());
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }
void Director::end() { ended_ = true; }

int Director::addFrameHook(FrameHook hook, std::function<bool()> busy) {
  hooks_.push_back({nextHookId_, std::move(hook), std::move(busy)});
  return nextHookId_++;
}

void Director::removeFrameHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

double Director::timeToNextFrame() const {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  if (ended_) return kNever;
  if (next_ || events_.hasQueuedEvents()) return 0;
  if (paused_) return kNever;
  for (const Hook& h : hooks_)
    if (h.busy && h.busy()) return 0;
  if (actions_.hasRunningActions()) return 0;
  return scheduler_.timeToNextCall();
}

void Director::releaseLater(std::unique_ptr<Node> node) {
  if (!inStep_) return;  // outside a frame nothing can be running on it: free it now
  released_.push_back(std::move(node));
}

void Director::flushReleased() {
  // Destructors of released nodes may release more.
  while (!released_.empty()) {
    std::vector<std::unique_ptr<Node>> batch;
    batch.swap(released_);
    batch.clear();
  }
}

}  // namespace engine
