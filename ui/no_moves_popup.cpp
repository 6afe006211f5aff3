// Layer 29: the table has no useful move left. The player starts a new game or goes on looking
// (the stock may still be turned, a card moved back from a foundation).
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "game/table_constants.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
constexpr float kTextMargin = 40;
}  // namespace

void GamePlay::addNoUsefulMovesContent(PopupFrame& f) {
  auto* text = f.layer->addChild(Label::createWithSystemFont("No useful moves detected.", "", 42), 1, std::string("noMovesText"));
  text->setTextColor(ui_style::kTextColor);
  text->setPosition(centre());
  // The system font runs wider than the panel on some machines: the line keeps a margin inside it.
  if (f.panel) {
    const float room = f.panel->getBoundingBox().size.width - 2 * kTextMargin;
    const float width = text->getContentSize().width;
    if (width > room && width > 0) text->setScale(room / width);
  }
  addButton(f, "NewGame.png", {0.3f * screen_.W, 0.3f * screen_.H}, GAMEPLAY_HANDLER(btnNewGameCallback));
  addButton(f, "Continue.png", {0.7f * screen_.W, 0.3f * screen_.H}, GAMEPLAY_HANDLER(btnContinueCallback));
}

void GamePlay::btnContinueCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kNoUsefulMoves);
  if (gameState_ != table::kStatePlay) gameState_ = table::kStatePlay;
}
