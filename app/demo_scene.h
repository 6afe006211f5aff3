#pragma once
// The scene shown until the game exists: a felt table, a fan of cards, panels and a card that
// jumps when tapped, so that drawing, input and sound can be seen working.

#include <memory>

#include "engine/core/scene.h"

namespace quindle {

class DemoScene : public engine::Scene {
 public:
  static constexpr int kSceneId = 100;
  static std::unique_ptr<DemoScene> create();
  DemoScene();
  std::string dumpState() const override;

 private:
  int taps_ = 0;
};

}  // namespace quindle
