// The back key (Escape on the desktop, and Backspace): it closes the topmost thing the player
// has open, in a fixed order of precedence, and with nothing open asks whether to quit.
#include <algorithm>

#include "engine/core/director.h"
#include "game/game_play.h"

using namespace engine;

namespace {

using popup::Id;

// One row of the table: when `applies`, the back key does `act` and stops.
struct BackStep {
  bool (*applies)(const GamePlay&);
  void (*act)(GamePlay&);
};

template <Id id>
bool visible(const GamePlay& g) {
  return g.popups().isVisible(id);
}

template <GamePlay::Handler handler>
void call(GamePlay& g) {
  (g.*handler)(nullptr);
}

template <Id id>
void clickAndHide(GamePlay& g) {
  g.playClick();
  g.popups().hide(id);
}

// Parked pages count as visible: the pages of about and how to play are open only at x = 0.
bool aboutPageOpen(const GamePlay& g) {
  return g.popups().isOnScreen(popup::kHowToPlay) || g.popups().isOnScreen(popup::kAbout);
}

bool connectionErrorUp(const GamePlay& g) { return g.popups().isConnectionErrorVisible(); }
void closeConnectionError(GamePlay& g) {
  g.playClick();
  g.popups().connectionError->setVisible(false);
}

bool ratePopupUp(const GamePlay& g) { return g.popups().isRateVisible(); }
void closeRatePopup(GamePlay& g) {
  g.playClick();
  g.popups().ratePopup->setVisible(false);
}

// Back on the tutorial ends it at once, from whichever page.
void endTutorial(GamePlay& g) {
  g.tutorialState().page = 2;
  g.btnTutoNextCallback(nullptr);
}

constexpr BackStep kBackSteps[] = {
    {visible<popup::kCardFaceChooser>, call<&GamePlay::btnCardFrontCancelCallback>},
    {visible<popup::kLeaderboardBonus>, call<&GamePlay::btnOtherLeadeOkCallBack>},
    {visible<popup::kDailyBonus>, call<&GamePlay::btnDailyOkCallBack>},
    {visible<popup::kLevelBonus>, clickAndHide<popup::kLevelBonus>},
    {visible<popup::kWeeklyBonus>, call<&GamePlay::btnWeeklyOkCallBack>},
    {visible<popup::kAchievements>, call<&GamePlay::btnAchievementCloseCallback>},
    {visible<popup::kNotificationView>, call<&GamePlay::btnViewNotiCloseCallback>},
    {visible<popup::kNotificationList>, call<&GamePlay::btnNotificationCloseCallback>},
    {connectionErrorUp, closeConnectionError},
    {visible<popup::kShop>, call<&GamePlay::btnShopCloseCallBack>},
    {visible<popup::kCardBackChooser>, call<&GamePlay::btnCardThemeCancelCallback>},
    {visible<popup::kWildUndoError>, call<&GamePlay::btnErrorOkCallback>},
    {visible<popup::kTutorial>, endTutorial},
    {visible<popup::kBackgroundChooser>, call<&GamePlay::btnThemeCancelCallback>},
    {aboutPageOpen, call<&GamePlay::btnAboutCloseCallback>},
    {visible<popup::kHighScores>, call<&GamePlay::btnHighCloseCallback>},
    {visible<popup::kSettings>, call<&GamePlay::btnSettingCloseCallback>},
    {visible<popup::kNewGamePanel>, call<&GamePlay::btnResumeCallback>},
    {visible<popup::kQuitConfirmation>, clickAndHide<popup::kQuitConfirmation>},
    {ratePopupUp, closeRatePopup},
};

bool isBackKey(KeyCode key) { return key == KeyCode::Back || key == KeyCode::Backspace; }

template <Id id>
bool onScreen(const GamePlay& g) {
  return g.popups().isOnScreen(id);
}

// The answer Enter gives, topmost first; the handlers keep their own guards. Popups that ask
// something with a risk either way (quit, the shop, sign-in providers) are left to their buttons.
constexpr BackStep kDefaultSteps[] = {
    {visible<popup::kContinueSavedGame>, call<&GamePlay::btnOldGameYesCallBack>},
    {visible<popup::kLeaderboardBonus>, call<&GamePlay::btnOtherLeadeOkCallBack>},
    {visible<popup::kDailyBonus>, call<&GamePlay::btnDailyOkCallBack>},
    {visible<popup::kLevelBonus>, clickAndHide<popup::kLevelBonus>},
    {visible<popup::kWeeklyBonus>, call<&GamePlay::btnWeeklyOkCallBack>},
    {visible<popup::kWildUndoError>, call<&GamePlay::btnErrorOkCallback>},
    {visible<popup::kNoUsefulMoves>, call<&GamePlay::btnContinueCallback>},
    {onScreen<popup::kTutorial>, call<&GamePlay::btnTutoNextCallback>},
    {aboutPageOpen, call<&GamePlay::btnAboutCloseCallback>},
    {visible<popup::kNewGamePanel>, call<&GamePlay::btnNewGameCallback>},
    {onScreen<popup::kSignIn>, call<&GamePlay::btnLoginCloseCallback>},
    {onScreen<popup::kNewGameOptions>, call<&GamePlay::btnStartGameCallback>},
};

}  // namespace

// A key pressed while an edit box has the keyboard is typing (Backspace deletes a letter, Escape
// puts the keyboard away); its release must not also act as the back key.
void GamePlay::onKeyPressed(KeyCode key) {
  if (!isBackKey(key)) return;
  std::erase(keysTakenByText_, key);
  if (Director::getInstance()->getEventDispatcher().hasTextHandler()) keysTakenByText_.push_back(key);
}

void GamePlay::onKeyReleased(KeyCode key) {
  if (!isBackKey(key)) return;
  if (std::erase(keysTakenByText_, key) > 0) return;
  for (const BackStep& step : kBackSteps) {
    if (step.applies(*this)) {
      step.act(*this);
      return;
    }
  }
  // Nothing open: ask whether to quit, without a sound.
  popups_.show(popup::kQuitConfirmation);
}

bool GamePlay::pressDefaultButton() {
  // Under the quit confirmation only its own buttons and the back key answer.
  if (popups_.isVisible(popup::kQuitConfirmation)) return true;
  for (const BackStep& step : kDefaultSteps) {
    if (step.applies(*this)) {
      step.act(*this);
      return true;
    }
  }
  return false;
}
