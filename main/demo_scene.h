#pragma once
// The scene shown until the game exists: a felt table, a fan of cards, a card that jumps and
// shines when tapped, a title, a button with a counter, a name field and a scrolling list, so
// that drawing, text, input, widgets, particles and sound can be seen working.

#include <memory>
#include <string>

#include "engine/core/scene.h"

namespace engine {
class Label;
class ParticleSystem;
}  // namespace engine

namespace quindle {

class DemoScene : public engine::Scene {
 public:
  static constexpr int kSceneId = 100;
  static constexpr int kRowCount = 12;
  // The button's counter, as the label shows it.
  static std::string counterText(int presses);

  static std::unique_ptr<DemoScene> create();
  DemoScene();
  std::string dumpState() const override;

 private:
  void addTitle(engine::Size vis);
  void addTapCard(engine::Vec2 at);
  void addButton(engine::Vec2 at);
  void addNameField(engine::Vec2 at);
  void addList(engine::Rect area);

  int taps_ = 0;
  int presses_ = 0;
  int lastRow_ = 0;  // the row whose button was pressed last; 0: none yet
  engine::Label* counter_ = nullptr;
  engine::ParticleSystem* shine_ = nullptr;
};

}  // namespace quindle
