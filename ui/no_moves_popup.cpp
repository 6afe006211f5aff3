// Layer 29: the table has no useful move left. The player starts a new game or goes on looking
// (the stock may still be turned, a card moved back from a foundation).
#include "engine/nodes/label.h"
#include "game/game_play.h"
#include "game/table_constants.h"
#include "ui/ui_style.h"

using namespace engine;

void GamePlay::addNoUsefulMovesContent(PopupFrame& f) {
  auto* text = f.layer->addChild(Label::createWithSystemFont("No useful moves detected.", "", 42), 1, std::string("noMovesText"));
  text->setTextColor(ui_style::kTextColor);
  text->setPosition(centre());
  addButton(f, "NewGame.png", {0.3f * screen_.W, 0.3f * screen_.H}, GAMEPLAY_HANDLER(btnNewGameCallback));
  addButton(f, "Continue.png", {0.7f * screen_.W, 0.3f * screen_.H}, GAMEPLAY_HANDLER(btnContinueCallback));
}

void GamePlay::btnContinueCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kNoUsefulMoves);
  if (gameState_ != table::kStatePlay) gameState_ = table::kStatePlay;
}
