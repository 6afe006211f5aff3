// Starting a game: the game menu (layer 8) that the HUD's game button opens, and the options
// layer (layer 9) that every game screen opens on, whose start button deals. The options' rows
// show each choice with the points it is worth; their toggles come with the new-game options,
// until then each row says whether its choice is on and the start button deals with the options
// as they are stored. The options' sign-in button is the account's (online/account.cpp).
#include <iterator>
#include <string>

#include "app/game_controller.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/table_constants.h"
#include "game/wild_rules.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
constexpr float kNewSceneDelay = 0.1f;

// The option rows, top to bottom: the label, where it sits, and whether the choice is on.
struct OptionRow {
  const char* label;
  float y, labelX, pointsY;
  bool twoLines;
  bool (*on)();
};
bool multiUse() { return GameController::getInstance()->getBoolForKey("unlimitedwildcard", true); }
constexpr OptionRow kOptionRows[] = {
    {"3 CARDS", 90, -125, 90, false, [] { return GameMode == 3; }},
    {"WILD CARDS", 10, -98, 10, false, [] { return WildCardMode != 1; }},
    {"2 WILD CARDS", -70, -86, -70, false, [] { return TotalWildCard == 2; }},
    {"WILD CARDS\n  AT HOME", -168, -96, -165, true, [] { return WildCardMode == 2; }},
    {"MULTI-USE\n WILD CARDS", -283, -92, -282, true, multiUse},
};
constexpr size_t kWildCardsRow = 1, kFirstDependentRow = 2;
constexpr float kRowScale = 0.88f, kTwoLineRowScaleY = 1.6f;
constexpr float kStateX = 140, kPointsX = 258, kPointsSize = 25;
constexpr uint8_t kDisabledLabelOpacity = 100;

Label* addOptionLabel(Layer* layer, const std::string& text, float size, Vec2 at, const std::string& name) {
  auto* label = layer->addChild(Label::createWithTTF(text, Label::kDefaultFont, size), 1, name);
  label->setBold(true);
  label->setTextColor(ui_style::kTextColor);
  label->setPosition(at);
  return label;
}
}  // namespace

void GamePlay::addNewGamePanelContent(PopupFrame& f) {
  addButton(f, "btnNewGame.png", screenPoint(0, 135), GAMEPLAY_HANDLER(btnNewGameCallback));
  addButton(f, "btnReume.png", screenPoint(0, 45), GAMEPLAY_HANDLER(btnResumeCallback));
  addButton(f, "btnNewHighScore.png", screenPoint(0, -45), GAMEPLAY_HANDLER(btnHighScoreCallback))
      ->setTag(popup::kHighScoreFromPanelTag);
  addButton(f, "btnNewClose.png", screenPoint(0, -135), GAMEPLAY_HANDLER(btnResumeCallback));
}

void GamePlay::addNewGameOptionsContent(PopupFrame& f) {
  auto* title = f.layer->addChild(Label::createWithTTF("NEW GAME", Label::kDefaultFont, 40), 1, std::string("title"));
  title->setBold(true);
  title->setTextColor(ui_style::kTextColor);
  title->enableOutline({255, 255, 255, 255}, 2);
  title->setPosition(screenPoint(0, 170));
  addOptionLabel(f.layer, "POINTS", kPointsSize, screenPoint(kPointsX, 140), "pointsHeader");
  const bool wildOn = WildCardMode != 1;
  for (size_t i = 0; i < std::size(kOptionRows); ++i) {
    const OptionRow& r = kOptionRows[i];
    const std::string n = std::to_string(i + 1);
    Sprite* bar = f.layer->addChild(Sprite::create("selectPanel1.png"), 0, "optionRow:" + n);
    bar->setPosition(screenPoint(-1, r.y));
    bar->setScale(kRowScale, r.twoLines ? kRowScale * kTwoLineRowScaleY : kRowScale);
    Label* label = addOptionLabel(f.layer, r.label, 30, screenPoint(r.labelX, r.y), "option:" + n);
    label->setHorizontalAlignment(TextHAlignment::Center);
    Label* state = addOptionLabel(f.layer, r.on() ? "ON" : "OFF", 28, screenPoint(kStateX, r.y), "optionState:" + n);
    // Without wild cards the rows that depend on them do not apply.
    if (!wildOn && i >= kFirstDependentRow) {
      label->setOpacity(kDisabledLabelOpacity);
      state->setOpacity(kDisabledLabelOpacity);
    }
    optionPoints_.rows[i] = addOptionLabel(f.layer, "", kPointsSize, screenPoint(kPointsX, r.pointsY), "points:" + n);
  }
  // The wild cards are worth nothing by themselves.
  optionPoints_.rows[kWildCardsRow]->setVisible(false);
  addOptionLabel(f.layer, "TOTAL POINTS :", kPointsSize, screenPoint(118, -370), "totalPointsTitle");
  optionPoints_.total = addOptionLabel(f.layer, "", kPointsSize, screenPoint(kPointsX, -370), "pointsTotal");
  setDefaultPointsVal();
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
