// Stand-ins for the parts of the game screen that their features have not built yet. Each does
// what the feature does when nothing special happens (a closed popup just closes, an opener only
// clicks), so that the screen works as a whole: every layer that the screen shows by itself can
// be closed, and the HUD's buttons keep their guards. A feature that builds one of these deletes
// it here and defines it in its own file.
//
//   layer content  6, 7, 10: the frame only; 23 (saved game) and the rate popup: the question
//                  and the way out
//   closers        of the layers above, as the back key calls them
//   saved game     the save button, restoring, clearing the record
#include "app/game_controller.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "game/table_constants.h"
#include "platform/extras.h"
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

// --- frames only ---

void GamePlay::addBackgroundChooserContent(PopupFrame&) {}
void GamePlay::addCardBackChooserContent(PopupFrame&) {}
void GamePlay::addCardFaceChooserContent(PopupFrame&) {}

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

// The rate popup asks once; its buttons answer even while it blocks every other one.
void GamePlay::addRatePopupContent(PopupFrame& f) {
  auto* question = addText(f, "Would you like to rate this game ?", 29, screenPoint(0, 70));
  question->setBold(true);
  question->enableOutline({255, 255, 255, 255}, 3);
  addText(f, "Your rating helps us provide \n      updates to the game!", 28, screenPoint(0, -10));
  addButton(f, "BtnNo.png", screenPoint(110, -110), GAMEPLAY_HANDLER(btnRateNoCallBack));
  addButton(f, "BtnYes.png", screenPoint(-110, -110), GAMEPLAY_HANDLER(btnRateYesCallBack));
}

void GamePlay::btnRateNoCallBack(MenuItem*) {
  playClick();
  popups_.ratePopup->setVisible(false);
}

void GamePlay::btnRateYesCallBack(MenuItem*) {
  playClick();
  popups_.ratePopup->setVisible(false);
  GameController::getInstance()->getExtras()->openAppStore();
  GameController::getInstance()->setBoolForKey("rate", true);
}

// --- HUD openers: their guards and the click ---

void GamePlay::btnSaveGameCallBack(MenuItem*) {
  const int s = gameState_;
  if (s == table::kStateBlocked || s == table::kStatePopup || s == table::kStateWon || isHudPopupVisible()) return;
  playClick();
}

// --- closers ---

namespace {
// A chooser's way out leads back to the settings.
void closeChooser(GamePlay& g, int id) {
  if (g.isBlockingPopupVisible()) return;
  g.playClick();
  g.popups().park(popup::kSettings, 0);
  g.popups().hide(id);
}
}  // namespace

void GamePlay::btnThemeCancelCallback(MenuItem*) { closeChooser(*this, popup::kBackgroundChooser); }
void GamePlay::btnCardThemeCancelCallback(MenuItem*) { closeChooser(*this, popup::kCardBackChooser); }
void GamePlay::btnCardFrontCancelCallback(MenuItem*) { closeChooser(*this, popup::kCardFaceChooser); }
