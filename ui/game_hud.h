#pragma once
// The game screen's counters beside the table: the clock, the move counter and the stock of wild
// cards on their panels, the save button and the rewarded-video button. The table asks for each
// piece where it builds its board (TableHud); the game screen's own HUD layer comes later.

#include <memory>
#include <vector>

#include "game/table_hud.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine

class GameHud : public TableHud {
 public:
  // The game scene (scene 4) with this HUD.
  static std::unique_ptr<engine::Scene> gameScene(int arg);

  void addCounters(GamePlay& game) override;
  void addSaveButton(GamePlay& game) override;
  std::vector<engine::Node*> addWildCardGroup(GamePlay& game) override;
  void addVideoButton(GamePlay& game) override;
  void showMoves(int moves) override;
  void showClock(int minutes, int seconds) override;
  void showWildCardStock(int stock) override;

 private:
  engine::Label* clockLabel_ = nullptr;
  engine::Label* movesLabel_ = nullptr;
  engine::Label* wildCountLabel_ = nullptr;
};
