/*
 * Drives a Director over the headless backend, with simulated time moving in steps of kFrame. Each
 * basic touch helper queues one event and runs the frame that delivers it; taps, drags and the
 * by-name helpers are built from those. Names are looked up in the running scene.
 */
#include "tests/support/harness.h"

#include <cmath>

#include "engine/automation/driver.h"
#include "engine/backend/headless/headless_backend.h"

namespace testing_support {

using namespace engine;

Harness::Harness(Size frameSize, FitPolicy policy) {
  HeadlessBackend::install();
  director_ = std::make_unique<Director>();
  director_->getView().setFrameSize(frameSize);
  director_->getView().setDesignResolution(View::kDefaultDesignSize, policy);
}

Harness::~Harness() = default;

Scene* Harness::runEmptyScene() {
  director_->runWithScene(Scene::create());
  return scene();
}

void Harness::advance(double seconds) {
  // Rounds to the nearest frame: 0.02 s is 1.2 frames and steps one, and less than half a frame
  // steps none.
  const long frames = std::lround(seconds / kFrame);
  for (long i = 0; i < frames; ++i) frame();
}

void Harness::down(Vec2 p, int id) {
  director_->getEventDispatcher().queueTouch(TouchPhase::Began, id, p);
  frame();
}
void Harness::move(Vec2 p, int id) {
  director_->getEventDispatcher().queueTouch(TouchPhase::Moved, id, p);
  frame();
}
void Harness::up(Vec2 p, int id) {
  director_->getEventDispatcher().queueTouch(TouchPhase::Ended, id, p);
  frame();
}
void Harness::tap(Vec2 p, int id) {
  down(p, id);
  up(p, id);
}
void Harness::drag(Vec2 from, Vec2 to, int steps, int id) {
  down(from, id);
  // The last move already lands on `to`, before the release there; 8 steps take 10 frames in all.
  for (int i = 1; i <= steps; ++i) move(from + (to - from) * (float(i) / float(steps)), id);
  up(to, id);
}

Vec2 Harness::centreOf(const Node* node) { return node->getWorldBoundingBox().center(); }

Node* Harness::findNamed(const std::string& name) { return automation::findTopmostVisible(scene(), name); }

bool Harness::tapNamed(const std::string& name) {
  const Node* n = findNamed(name);
  if (n) tap(centreOf(n));
  return n != nullptr;
}

bool Harness::dragNamed(const std::string& name, Vec2 to, int steps) {
  const Node* n = findNamed(name);
  if (n) drag(centreOf(n), to, steps);
  return n != nullptr;
}

}  // namespace testing_support
