// Starting a game: the game menu (layer 8) that the HUD's game button opens, and the options
// layer (layer 9) that every game screen opens on: five toggles for how the next game is played,
// the points each choice is worth, and the start button that deals. The options' sign-in button
// is the account's (online/account.cpp).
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
#include "ui/toggle_button.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
constexpr float kNewSceneDelay = 0.1f;

// The option rows, top to bottom: the label, where it sits, whether the choice is on, and its
// toggle's handler.
struct OptionRow {
  const char* label;
  float y, labelX, pointsY;
  bool twoLines;
  bool (*on)();
  GamePlay::Handler handler;
  const char* handlerName;
};
bool multiUse() { return GameController::getInstance()->getBoolForKey("unlimitedwildcard", true); }
constexpr OptionRow kOptionRows[] = {
    {"3 CARDS", 90, -125, 90, false, [] { return GameMode == 3; }, GAMEPLAY_HANDLER(btnStart3CardCallback)},
    {"WILD CARDS", 10, -98, 10, false, [] { return WildCardMode != 1; }, GAMEPLAY_HANDLER(btnStartWildCardCallback)},
    {"2 WILD CARDS", -70, -86, -70, false, [] { return TotalWildCard == 2; }, GAMEPLAY_HANDLER(btnStart2WildCardCallback)},
    {"WILD CARDS\n  AT HOME", -168, -96, -165, true, [] { return WildCardMode == 2; },
     GAMEPLAY_HANDLER(btnStartNormalWildCardCallback)},
    {"MULTI-USE\n WILD CARDS", -283, -92, -282, true, multiUse, GAMEPLAY_HANDLER(btnStartMultiWCCallback)},
};
static_assert(std::size(kOptionRows) == NewGameOptionsState::kRows);
constexpr size_t kThreeCardsRow = 0, kWildCardsRow = 1, kTwoWildRow = 2, kAtHomeRow = 3, kMultiUseRow = 4;
constexpr size_t kFirstDependentRow = 2;
// The server's numbers of the options' settings (entries of SettingName).
constexpr int kThreeCardsSetting = 0, kWildCardsSetting = 1, kTwoWildSetting = 2, kAtHomeSetting = 3,
              kMultiUseSetting = 4;
constexpr float kRowScale = 0.88f, kTwoLineRowScaleY = 1.6f;
constexpr float kToggleX = 140, kToggleScale = 1.4f, kPointsX = 258, kPointsSize = 25;
constexpr uint8_t kDisabledLabelOpacity = 100, kDisabledToggleOpacity = 150;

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
  for (size_t i = 0; i < std::size(kOptionRows); ++i) {
    const OptionRow& r = kOptionRows[i];
    const std::string n = std::to_string(i + 1);
    Sprite* bar = f.layer->addChild(Sprite::create("selectPanel1.png"), 0, "optionRow:" + n);
    bar->setPosition(screenPoint(-1, r.y));
    bar->setScale(kRowScale, r.twoLines ? kRowScale * kTwoLineRowScaleY : kRowScale);
    Label* label = addOptionLabel(f.layer, r.label, 30, screenPoint(r.labelX, r.y), "option:" + n);
    label->setHorizontalAlignment(TextHAlignment::Center);
    newGameOptions_.labels[i] = label;
    MenuItemImage* toggle = addButton(f, toggle_button::picture(r.on(), toggle_button::kOption), screenPoint(kToggleX, r.y),
                                      r.handler, r.handlerName);
    toggle->setScale(kToggleScale);
    newGameOptions_.toggles[i] = toggle;
    optionPoints_.rows[i] = addOptionLabel(f.layer, "", kPointsSize, screenPoint(kPointsX, r.pointsY), "points:" + n);
  }
  showDependentOptions(WildCardMode != 1);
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
  // The next screen takes the how-to-play text over.
  releaseHowToPlayText();
  scheduleOnce("newScene", [this](float dt) { newScene(dt); }, kNewSceneDelay);
}

void GamePlay::newScene(float) { GameController::getInstance()->createScene(4, 0); }

void GamePlay::btnResumeCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kNewGamePanel);
  gameState_ = table::kStatePlay;
}

// --- the toggles ---

bool GamePlay::isOptionsTouchBlocked(bool shopBlocks) const {
  return isBlockingPopupVisible() || popups_.isAnyVisible({popup::kSignIn, popup::kUpdateRequired}) ||
         popups_.isConnectionErrorVisible() || (shopBlocks && popups_.isVisible(popup::kShop));
}

void GamePlay::showDependentOptions(bool enabled) {
  for (size_t i = kFirstDependentRow; i < std::size(kOptionRows); ++i) {
    newGameOptions_.labels[i]->setOpacity(enabled ? 255 : kDisabledLabelOpacity);
    newGameOptions_.toggles[i]->setOpacity(enabled ? 255 : kDisabledToggleOpacity);
    newGameOptions_.toggles[i]->setEnabled(enabled);
  }
}

namespace {
// The common end of a toggle: the points, the server, the store.
void storeOption(GamePlay& g, int setting, const char* key, bool on) {
  g.setDefaultPointsVal();
  g.changeSetting(setting, on ? 1 : 0);
  GameController::getInstance()->setBoolForKey(key, on);
}
}  // namespace

void GamePlay::btnStart3CardCallback(MenuItem*) {
  if (isOptionsTouchBlocked(true)) return;
  playClick();
  GameMode = GameMode == 3 ? 1 : 3;
  toggle_button::show(newGameOptions_.toggles[kThreeCardsRow], GameMode == 3, toggle_button::kOption);
  storeOption(*this, kThreeCardsSetting, "setting_3cards", GameMode == 3);
}

void GamePlay::btnStartWildCardCallback(MenuItem*) {
  if (isOptionsTouchBlocked(true)) return;
  playClick();
  // A player who owns no wild cards is offered some instead.
  if (isStockOut(GameController::getInstance()->getIntegerForKey("totalWildCard", 0))) {
    offerWildCards();
    return;
  }
  const bool on = WildCardMode == 1;
  // Wild cards come back waiting at home.
  WildCardMode = on ? 2 : 1;
  toggle_button::show(newGameOptions_.toggles[kWildCardsRow], on, toggle_button::kOption);
  if (on) toggle_button::show(newGameOptions_.toggles[kAtHomeRow], true, toggle_button::kOption);
  showDependentOptions(on);
  storeOption(*this, kWildCardsSetting, "setting_wildcards", on);
}

void GamePlay::btnStart2WildCardCallback(MenuItem*) {
  if (isOptionsTouchBlocked(false)) return;
  playClick();
  TotalWildCard = TotalWildCard == 2 ? 1 : 2;
  toggle_button::show(newGameOptions_.toggles[kTwoWildRow], TotalWildCard == 2, toggle_button::kOption);
  storeOption(*this, kTwoWildSetting, "setting_2wildcards", TotalWildCard == 2);
}

void GamePlay::btnStartNormalWildCardCallback(MenuItem*) {
  if (isOptionsTouchBlocked(false)) return;
  playClick();
  WildCardMode = WildCardMode == 3 ? 2 : 3;
  toggle_button::show(newGameOptions_.toggles[kAtHomeRow], WildCardMode == 2, toggle_button::kOption);
  storeOption(*this, kAtHomeSetting, "setting_wildcardsathome", WildCardMode == 2);
}

void GamePlay::btnStartMultiWCCallback(MenuItem*) {
  if (isOptionsTouchBlocked(false)) return;
  playClick();
  const bool on = !multiUse();
  GameController::getInstance()->setBoolForKey("unlimitedwildcard", on);
  toggle_button::show(newGameOptions_.toggles[kMultiUseRow], on, toggle_button::kOption);
  setDefaultPointsVal();
  changeSetting(kMultiUseSetting, on ? 1 : 0);
}

void GamePlay::btnStartGameCallback(MenuItem*) {
  if (isOptionsTouchBlocked(true)) return;
  playClick();
  popups_.hide(popup::kNewGameOptions);
  startGame();
  // Counted before the server hears of it, so that a failed report still counts the game.
  GameController* gc = GameController::getInstance();
  const int played = gc->getIntegerForKey("totalPlayed", 0) + 1;
  gc->setIntegerForKey("totalPlayed", played);
  sendGameStarted(played);
}
