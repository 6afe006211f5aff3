#include "online/menu_main.h"

#include "app/app_context.h"
#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/services/application.h"
#include "engine/services/http_client.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/wild_rules.h"
#include "game/screen_globals.h"
#include "online/profile_merge.h"
#include "online/server_answer.h"
#include "online/server_link.h"
#include "online/server_request.h"
#include "platform/calendar.h"
#include "platform/extras.h"
#include "platform/user_login_info.h"

using namespace engine;

namespace {
constexpr float kLabelSize = 25;
constexpr float kEdge = 2;
constexpr float kStarTurnTime = 0.3f;
constexpr float kStarTurn = 30;

bool answered(const HttpResponse& response, const online::ServerAnswer& answer) {
  return response.succeeded && answer.isWellFormed() && !answer.isRefused();
}
}  // namespace

std::unique_ptr<Scene> MenuMain::scene() {
  auto s = Scene::create();
  s->addChild(std::make_unique<MenuMain>());
  return s;
}

MenuMain::MenuMain() : visible_(Director::getInstance()->getVisibleSize()) {
  setName("mainMenu");
  GameController* gc = GameController::getInstance();
  Extras* extras = gc->getExtras();
  const float W = visible_.width, H = visible_.height;
  scaleFactor_ = H > 768 ? 1.0f : H > 320 ? 0.5f : 0.25f;

  // 1. The layout: the Play button (the menu opens the game by itself), the logo, its star, and
  // who made it and how to reach them.
  Menu* menu = addChild(Menu::create(), 1, std::string("menu"));
  playButton_ = menu->addItem(MenuItemImage::create("play_normal.png", "play_selected.png",
                                                    [this](MenuItem* sender) { playNormalCallback(sender); }));
  playButton_->setName("btnPlayNormal");
  playButton_->setPosition({W / 2, H / 2});
  playButton_->setEnabled(false);
  addChild(Sprite::create("logo-game.png"), 0, std::string("logo"))->setPosition({W / 2, H / 2});
  auto* star = addChild(Sprite::create("star.png"), 2, std::string("star"));
  star->setPosition({W / 2 + 65, H / 2 + 265});
  star->runAction(RepeatForever::create(RotateBy::create(kStarTurnTime, kStarTurn)));
  auto* publisher = addChild(Label::createWithTTF(kPublisher, Label::kDefaultFont, kLabelSize), 3, std::string("publisher"));
  publisher->setTextColor({255, 255, 255, 255});
  publisher->setAnchorPoint({0, 0});
  publisher->setPosition({kEdge, kEdge});
  const AppContext* ctx = AppContext::get();
  const std::string contact = ctx ? ctx->settings().supportContact : BuildSettings{}.supportContact;
  auto* mail = addChild(Label::createWithTTF(contact, Label::kDefaultFont, kLabelSize), 3, std::string("supportContact"));
  mail->setTextColor({255, 255, 255, 255});
  mail->setAnchorPoint({1, 0});
  mail->setPosition({W - kEdge, kEdge});

  // 2. The back key.
  auto keys = std::make_unique<KeyListener>();
  keys->onKeyReleased = [this](KeyCode k) { onKeyReleased(k); };
  addKeyListener(std::move(keys));

  // 3. Today for the leaderboard. The platform gives the day of the month; the board counts the
  // weeks of its own calendar.
  WildCardHint = 0;
  CurMonth = extras->getCurentMonth();
  CurYear = extras->getCurentYear();
  const int week = calendarWeekOf(CurYear, CurMonth, extras->getCurentDay());
  CurWeek = week > 0 ? week : 1;

  // 4. Rewards are announced once: this start's sync brings its own.
  online::clearBonusLists();

  // 5. A player the provider still has signed in gets their record first.
  if (gc->isLogin()) {
    gc->updateUserInformation();
    schedule("loginLogoutScheduler", [this](float dt) { loginLogoutScheduler(dt); }, kPollInterval);
  } else {
    startDataGet();
  }

  // 6. Which version is current.
  getAppVersionCode();
}

void MenuMain::loginLogoutScheduler(float) {
  GameController* gc = GameController::getInstance();
  if (userLoginInfo_val.isReady) {
    unschedule("loginLogoutScheduler");
    startDataGet();
  } else if (gc->isLoginFailed()) {
    // The provider no longer knows the player: they go on as the guest of this device rather
    // than wait on the logo for ever.
    unschedule("loginLogoutScheduler");
    startDataGet();
  }
}

void MenuMain::startDataGet() {
  GameController* gc = GameController::getInstance();
  const std::string name = gc->getStringForKey("username", "Guest");
  online::send(online::request::mainMenuSync(online::uniqueId(), name, online::storedCounters(), online::appVersion(),
                                             online::storedProfileSettings()),
               this, &MenuMain::onAdsFetchCompleted);
}

void MenuMain::onAdsFetchCompleted(const HttpResponse& response) {
  const online::ServerAnswer answer = online::ServerAnswer::read(response.body);
  if (!answered(response, answer)) {
    online::loadStoredProfileSettings();
    playNormalCallback(nullptr);
    return;
  }
  online::mergeProfile(online::ProfileMerge::MainMenu, answer.data());
  if (start_) playNormalCallback(nullptr);
}

void MenuMain::playNormalCallback(MenuItem*) {
  GameController* gc = GameController::getInstance();
  if (isStockOut(gc->getIntegerForKey("totalWildCard", 0))) WildCardMode = 1;
  start_ = false;
  gc->createScene(4, 0);
}

void MenuMain::getAppVersionCode() {
  online::send(online::request::appVersion(), std::nullopt, &MenuMain::onAppVersionCodeFetchCompleted);
}

void MenuMain::onAppVersionCodeFetchCompleted(const HttpResponse& response) {
  if (!response.succeeded) return;
  const online::ServerAnswer answer = online::ServerAnswer::read(response.body);
  if (answer.isRefused()) return;
  const auto version = answer.data().getString("version");
  if (!version || version->empty()) return;
  currentVersionOfGame = *version;
  // A game screen built before the answer came checks it now.
  if (GamePlay::gamePlayObject) GamePlay::gamePlayObject->showUpdateIfRequired();
}

void MenuMain::onKeyReleased(KeyCode key) {
  if (key == KeyCode::Back || key == KeyCode::Backspace) Application::instance().end();
}
