/*
 * Turns the action's progress into a frame index and touches the sprite only when that index
 * changes.
 */
#include "engine/nodes/animate.h"

#include <algorithm>

#include "engine/nodes/sprite.h"

namespace engine {

Animate::Animate(std::vector<std::string> frames, double delayPerFrame, bool restoreOriginal)
    : ActionInterval(delayPerFrame * double(frames.size())), frames_(std::move(frames)), restore_(restoreOriginal) {}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // -1 matches no index, so a second run sets its first picture again.
  shown_ = -1;
  if (auto* s = dynamic_cast<Sprite*>(target)) original_ = s->getTextureName();
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite || frames_.empty()) return;
  if (t >= 1.0f && restore_) {
    if (!original_.empty()) sprite->setSpriteFrame(original_);
    return;
  }
  const int n = int(frames_.size());
  // At t = 1 the product equals n and is held to the last frame; with 4 frames, t = 0.6 gives 2.4
  // and so frame 2.
  const int index = std::min(n - 1, int(t * float(n)));
  if (index != shown_) {
    shown_ = index;
    sprite->setSpriteFrame(frames_[size_t(index)]);
  }
}

}  // namespace engine
