// Stand-ins for the parts of the game screen that their features have not built yet. Each does
// what the feature does when nothing special happens (a closed popup just closes, an opener only
// clicks), so that the screen works as a whole: every layer that the screen shows by itself can
// be closed, and the HUD's buttons keep their guards. A feature that builds one of these deletes
// it here and defines it in its own file.
//
//   layer content  23 (saved game): the question and the way out
//   saved game     the save button, restoring, clearing the record
#include "app/game_controller.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "game/table_constants.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
Label* addText(PopupFrame& f, const std::string& text, float size, Vec2 at) {
  auto* label = f.layer->addChild(Label::createWithTTF(text, Label::kDefaultFont, size), 1);
  label->setTextColor(ui_style::kTextColor);
  label->setPosition(at);
  return label;
}

}  // namespace

// --- the layers the screen may show by itself: each has its way out ---

void GamePlay::addContinueSavedGameContent(PopupFrame& f) {
  addText(f, "   Would You Like \n to Continue from \n     Saved Game ?", 35, screenPoint(0, 40));
  addButton(f, "BtnNo.png", screenPoint(110, -100), GAMEPLAY_HANDLER(btnOldGameNoCallBack));
  addButton(f, "BtnYes.png", screenPoint(-110, -100), GAMEPLAY_HANDLER(btnOldGameYesCallBack));
}

void GamePlay::btnOldGameYesCallBack(MenuItem*) {
  playClick();
  popups_.hide(popup::kContinueSavedGame);
  fetchData();
}

void GamePlay::btnOldGameNoCallBack(MenuItem*) {
  playClick();
  popups_.hide(popup::kContinueSavedGame);
  popups_.park(popup::kNewGameOptions, 0);
  popups_.park(popup::kSignIn, 0);
  resetData();
}

// Nothing can be restored yet: the player goes on to a new game.
void GamePlay::fetchData() {
  popups_.park(popup::kNewGameOptions, 0);
  popups_.park(popup::kSignIn, 0);
}

void GamePlay::resetData() { GameController::getInstance()->setBoolForKey("isGameReset", true); }

// --- HUD openers: their guards and the click ---

void GamePlay::btnSaveGameCallBack(MenuItem*) {
  const int s = gameState_;
  if (s == table::kStateBlocked || s == table::kStatePopup || s == table::kStateWon || isHudPopupVisible()) return;
  playClick();
}
