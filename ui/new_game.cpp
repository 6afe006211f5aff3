// Starting a game: the game menu (layer 8) that the HUD's game button opens, and the options
// layer (layer 9) that every game screen opens on, whose start button deals. The options' rows
// (the draw count and the wild-card choices with their points) come with the new-game options;
// until then the start button deals with the options as they are stored. The options' sign-in
// button is the account's (online/account.cpp).
#include <string>

#include "app/game_controller.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/table_constants.h"
#include "game/wild_rules.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
// The high-score button of the game menu carries this tag, by which the leaderboard knows it.
constexpr int kHighScoreFromPanelTag = 313;
constexpr float kNewSceneDelay = 0.1f;

std::string optionsSummary() {
  std::string text = GameMode == 1 ? "1 CARD A TURN" : "3 CARDS A TURN";
  if (WildCardMode == 1) return text + "\n\nNO WILD CARDS";
  text += TotalWildCard == 2 ? "\n\n2 WILD CARDS" : "\n\n1 WILD CARD";
  text += WildCardMode == 2 ? "\nWAITING AT HOME" : "\nSHUFFLED INTO THE DECK";
  const bool multiUse = GameController::getInstance()->getBoolForKey("unlimitedwildcard", true);
  return text + (multiUse ? "\n\nMULTI-USE WILD CARDS" : "\n\nSINGLE-USE WILD CARDS");
}
}  // namespace

void GamePlay::addNewGamePanelContent(PopupFrame& f) {
  addButton(f, "btnNewGame.png", screenPoint(0, 135), GAMEPLAY_HANDLER(btnNewGameCallback));
  addButton(f, "btnReume.png", screenPoint(0, 45), GAMEPLAY_HANDLER(btnResumeCallback));
  addButton(f, "btnNewHighScore.png", screenPoint(0, -45), GAMEPLAY_HANDLER(btnHighScoreCallback))
      ->setTag(kHighScoreFromPanelTag);
  addButton(f, "btnNewClose.png", screenPoint(0, -135), GAMEPLAY_HANDLER(btnResumeCallback));
}

void GamePlay::addNewGameOptionsContent(PopupFrame& f) {
  auto* title = f.layer->addChild(Label::createWithTTF("NEW GAME", Label::kDefaultFont, 40), 1, std::string("title"));
  title->setBold(true);
  title->setTextColor(ui_style::kTextColor);
  title->enableOutline({255, 255, 255, 255}, 2);
  title->setPosition(screenPoint(0, 170));
  // Until the rows with their toggles come, the panel says what the next game will be.
  auto* summary = f.layer->addChild(Label::createWithTTF(optionsSummary(), Label::kDefaultFont, 30), 1,
                                    std::string("optionsSummary"));
  summary->setTextColor(ui_style::kTextColor);
  summary->setHorizontalAlignment(TextHAlignment::Center);
  summary->setPosition(screenPoint(0, -60));
  addButton(f, "startgamebtn.png", {0.7f * screen_.W, screenPoint(0, -470).y}, GAMEPLAY_HANDLER(btnStartGameCallback));
  // The sign-in button goes the way the providers say; a signed-in player's record is asked for
  // again, so that it is ready for this screen's requests.
  GameController* gc = GameController::getInstance();
  const bool signedIn = gc->isLogin();
  account_.loginButton = addButton(f, signedIn ? AccountState::kLogOutPicture : AccountState::kSignInPicture,
                                   {0.3f * screen_.W, screenPoint(0, -470).y}, GAMEPLAY_HANDLER(btnLoginLogoutCallback));
  account_.loginButton->setTag(signedIn ? AccountState::kSignedInTag : AccountState::kSignedOutTag);
  if (signedIn) gc->updateUserInformation();
}

void GamePlay::btnNewGameCallback(MenuItem*) {
  if (popups_.isAnyVisible({popup::kQuitConfirmation, popup::kDailyBonus, popup::kWeeklyBonus, popup::kLevelBonus}) ||
      popups_.isRateVisible())
    return;
  GameController* gc = GameController::getInstance();
  // A player who owns no wild cards (a stock used below 0 owns none either) starts without them.
  if (isStockOut(gc->getIntegerForKey("totalWildCard", 0))) WildCardMode = 1;
  showLoading();
  playClick();
  scheduleOnce("newScene", [this](float dt) { newScene(dt); }, kNewSceneDelay);
}

void GamePlay::newScene(float) { GameController::getInstance()->createScene(4, 0); }

void GamePlay::btnResumeCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kNewGamePanel);
  gameState_ = table::kStatePlay;
}

void GamePlay::btnStartGameCallback(MenuItem*) {
  if (isBlockingPopupVisible() || popups_.isAnyVisible({popup::kSignIn, popup::kUpdateRequired, popup::kShop}) ||
      popups_.isConnectionErrorVisible())
    return;
  playClick();
  popups_.hide(popup::kNewGameOptions);
  startGame();
  // Counted before the server hears of it, so that a failed report still counts the game.
  GameController* gc = GameController::getInstance();
  gc->setIntegerForKey("totalPlayed", gc->getIntegerForKey("totalPlayed", 0) + 1);
}
