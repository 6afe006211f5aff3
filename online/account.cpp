// The account on the game screen: the sign-in choice (layer 27) and the options' sign-in button,
// the sign-in (the guest's progress to the guest record, the provider, the profile under the
// social id) and the logout (the connectivity probe, the signed-in record, then the device's),
// each ending in a fresh game screen; and the upload of one changed option.
//
//   signed out --choice--> uploading the guest's progress --ok--> waiting for the provider (1 s
//   polls) --ready--> uploading under the social id --> login merge, new screen, signed in
//   signed in --logout--> probing --reached--> uploading under the social id --ok--> uploading
//   under the device id --> guest merge, new screen (0.5 s), signed out
//
// A failure on the way leaves the counters as they were: before the provider is asked, and at
// the provider, the connection-error popup shows; later, the screen is rebuilt without a merge.
#include <cstdio>
#include <string>

#include "app/game_controller.h"
#include "engine/nodes/menu.h"
#include "engine/services/http_client.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/wild_rules.h"
#include "game/table_constants.h"
#include "online/profile_merge.h"
#include "online/server_answer.h"
#include "online/server_link.h"
#include "online/server_request.h"
#include "platform/user_login_info.h"

using namespace engine;

namespace {

constexpr float kPollInterval = 1.0f;
constexpr float kRebuildDelay = 0.5f;

// An answer the server accepted. A refusal carries no profile and acknowledges nothing.
bool accepted(const HttpResponse& response) {
  return response.succeeded && !online::ServerAnswer::read(response.body).isRefused();
}

void resetUnsyncedCounters() {
  GameController* gc = GameController::getInstance();
  for (const char* key : {"usedWildCard", "offlinePoints", "totalWin", "totalPlayed"}) gc->setIntegerForKey(key, 0);
}

void rebuildGameScreen() { GameController::getInstance()->createScene(4, 0); }

}  // namespace

// --- layer 27 and the options' sign-in button ---

void GamePlay::addSignInContent(PopupFrame& f) {
  const float W = screen_.W, H = screen_.H;
  struct Provider {
    const char* picture;
    int tag;
    float y;
  };
  const Provider providers[] = {
      {"facebook_login.png", GameController::kFacebook, H * 0.6f},
      {"google_login.png", GameController::kGoogle, H / 2},
      {"googleplay_login.png", GameController::kPlayGames, H * 0.4f},
  };
  for (const Provider& p : providers)
    addButton(f, p.picture, {W / 2 - 2, p.y}, GAMEPLAY_HANDLER(btnLoginCallback))->setTag(p.tag);
  addButton(f, "guest_login.png", {W / 2, H * 0.3f}, GAMEPLAY_HANDLER(btnLoginCloseCallback));
}

namespace {
// What stops the account's buttons: another popup in charge, or a request under way.
bool accountButtonsBlocked(const GamePlay& g) {
  const PopupLayers& p = g.popups();
  return g.isBlockingPopupVisible() || p.isAnyVisible({popup::kShop, popup::kUpdateRequired}) ||
         p.isConnectionErrorVisible() || g.isLoadingVisible();
}
}  // namespace

void GamePlay::btnLoginLogoutCallback(MenuItem* sender) {
  if (accountButtonsBlocked(*this) || popups_.isVisible(popup::kSignIn)) return;
  playClick();
  const int tag = sender ? sender->getTag() : account_.loginButton ? account_.loginButton->getTag() : 0;
  if (tag == AccountState::kSignedInTag) {
    logoutFromApplication();
    return;
  }
  gameState_ = table::kStatePopup;
  popups_.show(popup::kSignIn);
}

void GamePlay::btnLoginCloseCallback(MenuItem*) {
  if (accountButtonsBlocked(*this)) return;
  playClick();
  gameState_ = table::kStateBlocked;
  popups_.hide(popup::kSignIn);
}

// --- sign-in ---

void GamePlay::btnLoginCallback(MenuItem* sender) {
  if (!sender || accountButtonsBlocked(*this)) return;
  playClick();
  account_.provider = sender->getTag();
  showLoading();
  startUpdateBeforeLoginUserData();
}

void GamePlay::startUpdateBeforeLoginUserData() {
  online::send(online::request::beforeLoginUpload(online::uniqueId(), online::storedCounters(), online::appVersion()),
               this, &GamePlay::onStartUpdateBeforeLoginUserDataCompleted);
}

void GamePlay::onStartUpdateBeforeLoginUserDataCompleted(const HttpResponse& response) {
  if (!accepted(response)) {
    hideLoading();
    showConnectionError();
    return;
  }
  // The guest record has the progress now.
  resetUnsyncedCounters();
  loginInApplication();
}

void GamePlay::loginInApplication() {
  GameController::getInstance()->login(account_.provider);
  schedule("loginLogoutScheduler", [this](float dt) { loginLogoutScheduler(dt); }, kPollInterval);
}

void GamePlay::loginLogoutScheduler(float) {
  GameController* gc = GameController::getInstance();
  if (userLoginInfo_val.isReady && gc->isLogin()) {
    unschedule("loginLogoutScheduler");
    if (account_.loginButton) {
      account_.loginButton->setNormalImage(AccountState::kLogOutPicture);
      account_.loginButton->setSelectedImage(AccountState::kLogOutPicture);
      account_.loginButton->setTag(AccountState::kSignedInTag);
    }
    startFetchLoginUserData();
  } else if (gc->isLoginFailed()) {
    unschedule("loginLogoutScheduler");
    hideLoading();
    showConnectionError();
  }
}

void GamePlay::startFetchLoginUserData() {
  online::send(online::request::loginFetch(online::uniqueId(), online::storedCounters(), online::appVersion()), this,
               &GamePlay::onFetchLoginUserDataCompleted);
}

void GamePlay::onFetchLoginUserDataCompleted(const HttpResponse& response) {
  if (accepted(response)) {
    const online::ServerAnswer answer = online::ServerAnswer::read(response.body);
    online::mergeProfile(online::ProfileMerge::Login, answer.data(), userLoginInfo_val.displayName);
  }
  rebuildGameScreen();
}

// --- logout ---

void GamePlay::logoutFromApplication() {
  // The probe asks whether the logout can reach the server at all; the spinner shows meanwhile.
  showLoading();
  if (!online::send(online::request::connectivityProbe(), this, &GamePlay::onLogoutProbeCompleted))
    onLogoutProbeCompleted(HttpResponse{});
}

void GamePlay::onLogoutProbeCompleted(const HttpResponse& response) {
  if (!online::probeReached(response)) {
    hideLoading();
    showConnectionError();
    return;
  }
  unschedule("loginLogoutScheduler");
  userLoginInfo_val.isReady = false;
  GameController::getInstance()->logout();
  if (account_.loginButton) {
    account_.loginButton->setNormalImage(AccountState::kSignInPicture);
    account_.loginButton->setSelectedImage(AccountState::kSignInPicture);
    account_.loginButton->setTag(AccountState::kSignedOutTag);
  }
  gameState_ = table::kStatePopup;
  popups_.show(popup::kSignIn);
  startUpdateLogoutUserData();
  showLoading();
}

void GamePlay::startUpdateLogoutUserData() {
  GameController* gc = GameController::getInstance();
  // Under the account just signed out of, whatever the device's id is now.
  const std::string name = gc->getStringForKey("username", userLoginInfo_val.displayName);
  online::send(online::request::logoutUpload(userLoginInfo_val.userId, name, online::storedCounters(),
                                             online::appVersion()),
               this, &GamePlay::onFetchUpdateLogoutUserDataCompleted);
}

void GamePlay::onFetchUpdateLogoutUserDataCompleted(const HttpResponse& response) {
  if (!accepted(response)) {
    rebuildGameScreen();
    return;
  }
  resetUnsyncedCounters();
  startFetchLogoutUserData();
}

void GamePlay::startFetchLogoutUserData() {
  GameController* gc = GameController::getInstance();
  gc->setStringForKey("username", userLoginInfo_val.displayName);
  const std::string name = gc->getStringForKey("username", "Guest");
  online::send(online::request::logoutFetch(online::uniqueId(), name, online::storedCounters(), online::appVersion()),
               this, &GamePlay::onFetchLogoutUserDataCompleted);
}

void GamePlay::onFetchLogoutUserDataCompleted(const HttpResponse& response) {
  if (!accepted(response)) {
    rebuildGameScreen();
    return;
  }
  const online::ServerAnswer answer = online::ServerAnswer::read(response.body);
  online::mergeProfile(online::ProfileMerge::Guest, answer.data());
  scheduleOnce("playNormalCallback", [this](float dt) { playNormalCallback(dt); }, kRebuildDelay);
}

void GamePlay::playNormalCallback(float) {
  GameController* gc = GameController::getInstance();
  if (isStockOut(gc->getIntegerForKey("totalWildCard", 0))) WildCardMode = 1;
  rebuildGameScreen();
}

// --- one option ---

void GamePlay::changeSetting(int index, int value) {
  if (index < 0 || size_t(index) >= SettingName.size()) {
    std::fprintf(stderr, "quindle: no setting %d to send\n", index);
    return;
  }
  online::send(online::request::settingChange(online::uniqueId(), SettingName[size_t(index)], value), this,
               &GamePlay::onChangeSettingCompleted);
}

void GamePlay::onChangeSettingCompleted(const HttpResponse&) {}
