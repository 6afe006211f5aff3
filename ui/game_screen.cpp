// The game screen as a whole: its construction, in order; the HUD layer along the bottom and its
// two buttons that open menus; the loading animation; the connection-error popup; the screen's
// layers for the automation dump.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/nodes/animate.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/services/application.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/screen_globals.h"
#include "game/table_constants.h"
#include "platform/extras.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
// Layers in the order they are built after the table is laid out (layer 21 comes first of all).
// Among layers of equal z-order a later one covers an earlier one.
constexpr int kConstructionOrder[] = {0, 11, 25, 24, 23, 2, 3, 4, 8, 9, 10, 12, 13, 14, 15,
                                      16, 5, 6, 7, 17, 1, 22, 18, 19, 20, 26, 27, 28, 29};

constexpr int kLoadingZ = 100;
constexpr int kConnectionErrorZ = 11;
constexpr float kLoadingFrameTime = 0.08f;
constexpr float kVideoTick = 1.0f;
// The kind of ad the platform preloads for the rewarded video.
constexpr int kRewardedVideoAd = 3;
// The HUD bar's picture; it is stretched to reach both edges of a wider screen.
constexpr float kHudBarWidth = 960;
// The HUD's row keeps to the bottom edge: its offsets count from where the centre of a screen of
// the design height would be, so a taller screen does not lift it off the edge.
constexpr float kHudRowCentreY = View::kDefaultDesignSize.height / 2;
}  // namespace

std::unique_ptr<Scene> GamePlay::scene(int arg) {
  auto s = Scene::create();
  s->addChild(std::make_unique<GamePlay>(arg));
  return s;
}

GamePlay::GamePlay(int) {
  GameController* gc = GameController::getInstance();
  // 1. The layer, and the visible size, once.
  setName("game");
  const Size visible = Director::getInstance()->getVisibleSize();
  screen_.W = visible.width;
  screen_.H = visible.height;
  popups_.width = screen_.W;

  // 2. Process-wide values.
  gamePlayObject = this;
  MainLeaderValue = 1;
  SubLeaderValue = 1;
  isVideoLoaded = false;
  screen_.flagFolder = "flags/";

  // 3. The rewarded video's countdown.
  restoreVideoCountdown();

  // 4, 5. The busy indicator and the connection-error popup.
  createLoadingAnimation();
  createConnectionErrorPopup();

  // 6. The achievements first, then the table's places, then every other layer.
  createLayerOf(popup::kAchievements);
  gameState_ = table::kStateBlocked;
  initPoints();
  for (int id : kConstructionOrder) createLayerOf(id);

  // 7. Input and the board; the deal waits for the options' start button.
  createAllListener();
  initGame();

  // 8. The first run starts on how to play; the options and the sign-in wait out of sight.
  if (gc->getBoolForKey("isFirst", true)) {
    popups_.park(popup::kHowToPlay, 0);
    popups_.park(popup::kNewGameOptions, popup::kOutOfSightAt);
    popups_.park(popup::kSignIn, popup::kOutOfSightAt);
  }
  // 9. A saved game is offered first, if it can be restored.
  offerSavedGame();
  // A reward of an app update or a board's place is announced first, once the first run is
  // over; the options and the sign-in wait out of sight until it is acknowledged.
  if (!gc->getBoolForKey("isFirst", true) && announcePendingBonus()) {
    popups_.park(popup::kNewGameOptions, popup::kOutOfSightAt);
    popups_.park(popup::kSignIn, popup::kOutOfSightAt);
  }
  // 10. A rewarded video ready for later.
  gc->getExtras()->loadAds(kRewardedVideoAd);
  // 11. The first screen of the process offers to sign in.
  if (!gc->isLogin() && isLoadFirstTime) {
    isLoadFirstTime = false;
    gameState_ = table::kStatePopup;
    popups_.show(popup::kSignIn);
  }
  // 12. An outdated build asks to be updated (a version answer still on its way checks again
  // when it comes).
  showUpdateIfRequired();

  // The window's close button asks the quit confirmation while a game screen is up.
  Application::instance().setCloseHandler([] { return gamePlayObject && gamePlayObject->askToQuit(); });

  // 13. The video countdown and the per-frame refresh.
  schedule("updateVideoBtnTimer", [this](float dt) { updateVideoBtnTimer(dt); }, kVideoTick);
  schedule("updateGame", [this](float dt) { updateGame(dt); });
}

// --- the HUD ---

void GamePlay::addHudContent(PopupFrame& f) {
  auto row = [this](float dx, float dy) { return Vec2{screen_.W / 2 + dx, kHudRowCentreY + dy}; };
  Sprite* bar = f.layer->addChild(Sprite::create("settingBack.png"), 0, std::string("hudBar"));
  bar->setPosition(row(0, -600));
  if (screen_.W > kHudBarWidth) bar->setScaleX(screen_.W / kHudBarWidth);

  addButton(f, "btnSetting.png", row(-280, -585), GAMEPLAY_HANDLER(btnSettingCallback));
  addButton(f, "btnHighScore.png", row(-140, -585), GAMEPLAY_HANDLER(btnHighScoreCallback));
  addButton(f, "btnGmae.png", row(0, -590), GAMEPLAY_HANDLER(btnGameCallback))->setScale(0.9f);
  addButton(f, "btnHint.png", row(140, -585), GAMEPLAY_HANDLER(btnHintCallback));
  addButton(f, "btnUndo.png", row(280, -585), GAMEPLAY_HANDLER(btnUndoCallback));
  screen_.autoFinishButton = addButton(f, "btnAutoFinish.png", screenPoint(0, -250), GAMEPLAY_HANDLER(btnAutoCollectCallback));
  screen_.autoFinishButton->setVisible(false);
  screen_.shopButton = addButton(f, "btnBuy.png", screenPoint(-270, -445), GAMEPLAY_HANDLER(btnMainShopCallBack));
  screen_.shopButton->setVisible(false);
  screen_.hud = f.layer;
}

namespace {
// The settings and game buttons do nothing while the table is busy, a menu is open or the game
// is won, nor while a popup that freezes the HUD is up.
bool hudMenuButtonBlocked(const GamePlay& g) {
  const int s = g.getGameState();
  return s == table::kStateBlocked || s == table::kStatePopup || s == table::kStateWon || g.isHudPopupVisible();
}
}  // namespace

void GamePlay::btnSettingCallback(MenuItem*) {
  if (hudMenuButtonBlocked(*this)) return;
  playClick();
  gameState_ = table::kStatePopup;
  popups_.show(popup::kSettings);
}

void GamePlay::btnGameCallback(MenuItem*) {
  if (hudMenuButtonBlocked(*this)) return;
  playClick();
  gameState_ = table::kStatePopup;
  popups_.show(popup::kNewGamePanel);
}

// --- loading animation ---

void GamePlay::createLoadingAnimation() {
  Sprite* s = addChild(Sprite::create("loading_1.png"), kLoadingZ, std::string("loading"));
  s->setPosition(screenPoint(0, -80));
  std::vector<std::string> frames;
  for (int i = 2; i <= 8; ++i) frames.push_back("loading_" + std::to_string(i) + ".png");
  frames.push_back("loading_1.png");
  s->runAction(RepeatForever::create(Animate::create(std::move(frames), kLoadingFrameTime)));
  s->setVisible(false);
  // Hidden, it keeps still: an idle screen has nothing to redraw.
  s->pause();
  screen_.loading = s;
}

void GamePlay::showLoading() {
  screen_.loading->setVisible(true);
  screen_.loading->resume();
}

void GamePlay::hideLoading() {
  screen_.loading->setVisible(false);
  screen_.loading->pause();
}

bool GamePlay::isLoadingVisible() const { return screen_.loading && screen_.loading->isVisible(); }

// --- connection-error popup ---

void GamePlay::createConnectionErrorPopup() {
  PopupFrame f;
  f.layer = addChild(Layer::create(), kConnectionErrorZ, std::string("connectionError"));
  f.layer->addChild(ColorLayer::create({0, 0, 0, popup::kDimAlpha}), 0, std::string("overlay"));
  f.layer->addChild(Sprite::create("exitPopup.png"))->setPosition(screenPoint(0, 0));
  auto* text = f.layer->addChild(
      Label::createWithTTF(" Something Went Wrong ! \n                    or \nNo Internet Connectction! \n       Please Try Again.",
                           Label::kDefaultFont, 35));
  text->setTextColor(ui_style::kTextColor);
  text->setPosition(screenPoint(0, 20));
  f.menu = f.layer->addChild(Menu::create(), 1, std::string("menu"));
  addButton(f, "btnOk.png", screenPoint(0, -185), GAMEPLAY_HANDLER(btnErrorFetchOkCallback));
  f.layer->setVisible(false);
  popups_.connectionError = f.layer;
}

void GamePlay::showConnectionError() { popups_.connectionError->setVisible(true); }

void GamePlay::btnErrorFetchOkCallback(MenuItem*) {
  playClick();
  popups_.connectionError->setVisible(false);
}

// --- the automation dump ---

std::string GamePlay::dumpScreen() const {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  w.Key("layers");
  w.StartObject();
  for (int id = 0; id < popup::kCount; ++id) {
    const Layer* l = popups_[id];
    const std::string key = std::to_string(id);
    w.Key(key.c_str(), rapidjson::SizeType(key.size()));
    if (!l) {
      w.Null();
      continue;
    }
    w.StartObject();
    w.Key("visible");
    w.Bool(l->isVisible());
    w.Key("x");
    const double x = l->getPositionX();
    if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 1e15)
      w.Int64(int64_t(x));
    else
      w.Double(std::isfinite(x) ? x : 0.0);
    w.Key("z");
    w.Int(l->getLocalZOrder());
    w.EndObject();
  }
  w.EndObject();
  w.Key("connectionError");
  w.Bool(popups_.isConnectionErrorVisible());
  w.Key("loading");
  w.Bool(isLoadingVisible());
  w.EndObject();
  return buf.GetString();
}
