#pragma once
// Builds a headless engine for a test: a fresh Director with the design resolution, simulated
// time in frames of 1/60 s, and touches that go through the real input queue.

#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace testing_support {

class Harness {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // Frame size in pixels; the default shows the 720 x 1280 design one to one.
  explicit Harness(engine::Size frame = {720, 1280}, engine::FitPolicy policy = engine::FitPolicy::FixedWidth);
  ~Harness();

  engine::Director& director() { return *director_; }
  engine::Scene* scene() { return director_->getRunningScene(); }
  // Runs a fresh empty scene and returns it.
  engine::Scene* runEmptyScene();

  // Steps whole frames until `seconds` of simulated time have passed.
  void advance(double seconds);
  void frame() { director_->step(kFrame); }

  // Touches in design units, delivered on the next frame (which these helpers run).
  void down(engine::Vec2 p, int id = 0);
  void move(engine::Vec2 p, int id = 0);
  void up(engine::Vec2 p, int id = 0);
  void tap(engine::Vec2 p, int id = 0);
  void drag(engine::Vec2 from, engine::Vec2 to, int steps = 8, int id = 0);
  // Centre of a node's world bounding box.
  static engine::Vec2 centreOf(const engine::Node* node);

  // By node name, as a script's @NAME: the topmost visible node of that name in the running
  // scene (null when there is none), and touches at its centre. False when there is none.
  engine::Node* findNamed(const std::string& name);
  bool tapNamed(const std::string& name);
  bool dragNamed(const std::string& name, engine::Vec2 to, int steps = 8);

 private:
  std::unique_ptr<engine::Director> director_;
};

}  // namespace testing_support
