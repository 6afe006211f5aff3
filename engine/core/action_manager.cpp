#include "engine/core/action_manager.h"

#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/node.h"

namespace engine {

void ActionManager::add(Node* target) { targets_.push_back(target); }

void ActionManager::remove(Node* target) {
  // Only from a node's destructor, which never runs during an update (removal is deferred).
  std::erase(targets_, target);
  target->inActionManager_ = false;
}

bool ActionManager::hasRunningActions() const {
  for (const Node* node : targets_) {
    if (!node->isRunning() || node->isPaused()) continue;
    for (const auto& a : node->actions_)
      if (!a->isStopped()) return true;
  }
  return false;
}

void ActionManager::update(double dt) {
  updating_ = true;
  const size_t count = targets_.size();
  for (size_t t = 0; t < count; ++t) {
    Node* node = targets_[t];
    if (!node->isRunning() || node->isPaused()) continue;
    // Actions started during this update wait for the next one.
    const size_t n = node->actions_.size();
    for (size_t i = 0; i < n; ++i) {
      Action* a = node->actions_[i].get();
      if (a->isStopped()) continue;
      a->step(dt);
      if (a->isDone()) a->markStopped();
    }
  }
  updating_ = false;
  std::erase_if(targets_, [](Node* node) {
    std::erase_if(node->actions_, [](const auto& a) { return a->isStopped(); });
    if (!node->actions_.empty()) return false;
    node->inActionManager_ = false;
    return true;
  });
}

}  // namespace engine
