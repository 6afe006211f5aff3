// The rewarded video: the video request of the table's and the shop's video buttons with the
// networks' order, the five wild cards it earns, the countdown between requests, the reward
// offer of a won game (layer 3) with its multiplier, the shop (layer 18) and the ad networks'
// listener operations.
#include <cstdio>
#include <memory>

#include "app/game_controller.h"
#include "engine/core/director.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/screen_globals.h"
#include "game/table_constants.h"
#include "game/video_rules.h"
#include "plugins/ads.h"
#include "plugins/plugin_layer.h"

using namespace engine;

namespace {
constexpr float kVideoTick = 1.0f;
constexpr int kRewardWildCards = 5;
constexpr int kVideoRequestTag = 0;
// After Yes the win waits this long (the video is on its way).
constexpr float kWinAfterVideoDelay = 1.0f;

// The names the game shows and caches its videos under.
constexpr const char* kAdMobShown = "admob_rewarded_video";
constexpr const char* kAdMobCached = "rewarded";
constexpr const char* kChartboostRewarded = "Level Complete";
constexpr const char* kChartboostDefault = "Default";
constexpr const char* kUnityPlacement = "rewardedVideo";
constexpr const char* kAdColonyName = "video";

// The shop's layout (its scroll view's lower left, view and inner sizes; the video button in it).
constexpr Vec2 kShopScrollOffset{-215, -255};
constexpr Size kShopScrollView{480, 528};
constexpr Size kShopScrollInner{460, 675};
constexpr Vec2 kShopVideoButtonAt{214, 613};
constexpr float kShopTitleDy = 330;

void preload(plugins::Service network, const char* name) {
  plugins::PluginLayer::instance().preloadRewardedVideo(network, name);
}
}  // namespace

// --- the countdown ---

void GamePlay::setVideoCountdown(VideoClock c) {
  videoCountdown_.minutes = c.minutes;
  videoCountdown_.seconds = c.seconds;
}

void GamePlay::restoreVideoCountdown() {
  GameController* gc = GameController::getInstance();
  isVideoLoaded = false;
  const int32_t now = lowMillis(gc->currentTimeMillis());
  if (!gc->getBoolForKey("firstTime", false)) {
    gc->setIntegerForKey("minit", kVideoCountdownStart.minutes);
    gc->setDoubleForKey("pastSecond", double(now));
    gc->setBoolForKey("firstTime", true);
  }
  const VideoClock stored{gc->getIntegerForKey("minit", 0), gc->getIntegerForKey("second", 0)};
  int32_t past = now;
  // A damaged request time counts as no time passed.
  storedMillis(gc->getDoubleForKey("pastSecond", 0), past);
  setVideoCountdown(restoreCountdown(stored, elapsedMillis(past, now)));
}

void GamePlay::updateVideoBtnTimer(float) {
  const VideoTick t = tickCountdown(videoCountdown(), isVideoLoaded);
  setVideoCountdown(t.clock);
  if (t.ready) {
    for (MenuItem* b : {video_.tableButton, video_.shopButton}) {
      if (!b) continue;
      b->setOpacity(255);
      b->setEnabled(true);
    }
    unschedule("updateVideoBtnTimer");
  }
  GameController* gc = GameController::getInstance();
  gc->setIntegerForKey("minit", t.clock.minutes);
  gc->setIntegerForKey("second", t.clock.seconds);
}

// --- the video request and its reward ---

void GamePlay::btnBuyCallback(MenuItem* sender) {
  if (sender && sender->getTag() != kVideoRequestTag) return;
  // The table's button lies under every popup: it answers only while the table is in play.
  const bool fromShop = sender && sender == video_.shopButton;
  if (isBlockingPopupVisible() || (!fromShop && (gameState_ != table::kStatePlay || isHudPopupVisible()))) return;
  GameController* gc = GameController::getInstance();
  // 1, 2.
  isVideoLoaded = false;
  playClick();
  setVideoCountdown(kVideoCountdownStart);
  gc->setIntegerForKey("minit", kVideoCountdownStart.minutes);
  gc->setIntegerForKey("second", kVideoCountdownStart.seconds);
  gc->setDoubleForKey("pastSecond", double(lowMillis(gc->currentTimeMillis())));
  // 3, 4.
  showFirstAvailableVideo(true);
  schedule("updateVideoBtnTimer", [this](float dt) { updateVideoBtnTimer(dt); }, kVideoTick);
}

void GamePlay::showFirstAvailableVideo(bool rewardAtOnce) {
  using plugins::Service;
  auto& admob = plugins::AdMob::instance();
  auto& chartboost = plugins::Chartboost::instance();
  auto& unity = plugins::UnityAds::instance();
  // The networks that report no reward of their own pay at once, even for a video closed early.
  auto shown = [&](const char* name, bool paysAtOnce) {
    video_.shown = name;
    if (rewardAtOnce && paysAtOnce) addCashBag(nullptr);
  };
  if (admob.isAvailable(kAdMobShown)) {
    admob.show(kAdMobShown);
    return shown(kAdMobShown, true);
  }
  preload(Service::AdMob, kAdMobCached);
  if (chartboost.isAvailable(kChartboostRewarded)) {
    chartboost.show(kChartboostRewarded);
    return shown(kChartboostRewarded, false);
  }
  preload(Service::Chartboost, kChartboostRewarded);
  if (unity.isReady(kUnityPlacement)) {
    unity.show(kUnityPlacement);
    return shown(kUnityPlacement, true);
  }
  if (chartboost.isAvailable(kChartboostDefault)) {
    chartboost.show(kChartboostDefault);
    return shown(kChartboostDefault, true);
  }
  // With no video anywhere AdColony is asked anyway; its finished callback pays, if it plays.
  plugins::AdColony::instance().show(kAdColonyName);
  shown(kAdColonyName, false);
}

void GamePlay::addCashBag(MenuItem*) {
  GameController* gc = GameController::getInstance();
  // The reward is the player's before the server hears of it.
  gc->setIntegerForKey("totalWildCard", gc->getIntegerForKey("totalWildCard", 0) + kRewardWildCards);
  sendWildCardReward(kRewardWildCards);
  if (screen_.shopButton) screen_.shopButton->setVisible(false);
  for (Card* wild : home()) resetWildCard(wild, false);
}

// --- the reward offer (layer 3) ---

void GamePlay::addRewardOfferContent(PopupFrame& f) {
  addButton(f, "yesPlease.png", screenPoint(-120, -175), GAMEPLAY_HANDLER(onYesRewardbtn));
  addButton(f, "noThanks.png", screenPoint(120, -175), GAMEPLAY_HANDLER(onNoReward));
}

void GamePlay::offerWinReward() {
  if (video_.offerAnswered) return;
  popups_.show(popup::kRewardOffer);
  // The finished table takes no touch while it asks.
  if (gameState_ == table::kStatePlay) gameState_ = table::kStatePopup;
}

void GamePlay::onYesRewardbtn(MenuItem*) {
  if (video_.offerAnswered || !popups_.isVisible(popup::kRewardOffer) || isBlockingPopupVisible()) return;
  video_.offerAnswered = true;
  playClick();
  popups_.hide(popup::kRewardOffer);
  showFirstAvailableVideo(false);
  // The multiplier holds whether or not a video played to its end.
  calculateScore(scoreMultiplier(drawMultiplierIndex()));
  after(kWinAfterVideoDelay, [this] { onShowGameWinMethod(); });
}

void GamePlay::onNoReward(MenuItem*) {
  if (video_.offerAnswered || !popups_.isVisible(popup::kRewardOffer) || isBlockingPopupVisible()) return;
  video_.offerAnswered = true;
  playClick();
  calculateScore(1);
  onShowGameWinMethod();
  popups_.hide(popup::kRewardOffer);
}

// --- the shop (layer 18) ---

void GamePlay::addShopContent(PopupFrame& f) {
  Sprite* title = f.layer->addChild(Sprite::create("titleShop.png"), 1, std::string("titleShop"));
  title->setPosition(screenPoint(0, kShopTitleDy));
  ScrollView* scroll = f.layer->addChild(ScrollView::create(), 1, std::string("shopScroll"));
  scroll->setPosition(screenPoint(kShopScrollOffset.x, kShopScrollOffset.y));
  scroll->setViewSize(kShopScrollView);
  scroll->setInnerContainerSize(kShopScrollInner);
  scroll->setScrollBarColor({255, 255, 255});
  scroll->setScrollBarAutoHideEnabled(false);
  Menu* menu = scroll->addContent(Menu::create(), 1);
  menu->setName("shopMenu");
  menu->setPosition({0, 0});
  auto* video = menu->addItem(MenuItemImage::createWithPressedOpacity(
      "btnshop_wildcard_0.png", [this](MenuItem* sender) { btnBuyCallback(sender); }));
  video->setName("btnBuy");
  video->setTag(kVideoRequestTag);
  video->setPosition(kShopVideoButtonAt);
  video_.shopButton = video;
  addButton(f, "btnNewClose.png", screenPoint(0, -325), GAMEPLAY_HANDLER(btnShopCloseCallBack));
}

void GamePlay::btnMainShopCallBack(MenuItem*) {
  if (gameState_ != table::kStatePlay || isHudPopupVisible()) return;
  playClick();
  popups_.show(popup::kShop);
}

void GamePlay::btnShopCloseCallBack(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kShop);
  popups_.park(popup::kSettings, 0);
}

// The options' wild-card toggle with an empty stock: the shop, whose video earns some.
void GamePlay::offerWildCards() {
  if (isBlockingPopupVisible() || popups_.isVisible(popup::kShop)) return;
  popups_.show(popup::kShop);
}

// --- the ad networks' listener ---

VideoListener::~VideoListener() {
  if (plugins::AdMob::instance().listener() == this) plugins::AdMob::instance().setListener(nullptr);
  if (plugins::Chartboost::instance().listener() == this) plugins::Chartboost::instance().setListener(nullptr);
  if (plugins::UnityAds::instance().listener() == this) plugins::UnityAds::instance().setListener(nullptr);
  if (plugins::AdColony::instance().listener() == this) plugins::AdColony::instance().setListener(nullptr);
}

void VideoListener::listen() {
  plugins::AdMob::instance().setListener(this);
  plugins::Chartboost::instance().setListener(this);
  plugins::UnityAds::instance().setListener(this);
  plugins::AdColony::instance().setListener(this);
}

namespace {
void rewardLiveScreen() {
  if (GamePlay::gamePlayObject) GamePlay::gamePlayObject->addCashBag(nullptr);
}
}  // namespace

void VideoListener::onAdMobReceived(const std::string& name) { std::fprintf(stderr, "cache %s again\n", name.c_str()); }

void VideoListener::onAdMobFailedToReceive(const std::string& name, const std::string&) {
  std::fprintf(stderr, "cache %s again\n", name.c_str());
  plugins::PluginLayer::instance().preloadRewardedVideo(plugins::Service::AdMob, name);
}

void VideoListener::onChartboostCached(const std::string&) { isVideoLoaded = true; }
bool VideoListener::onChartboostShouldDisplay(const std::string&) { return true; }
void VideoListener::onChartboostDisplay(const std::string&) {}
void VideoListener::onChartboostDismiss(const std::string&) {}
void VideoListener::onChartboostClose(const std::string&) {}
void VideoListener::onChartboostClick(const std::string&) {}

void VideoListener::onChartboostReward(const std::string&, int) {
  rewardLiveScreen();
  preload(plugins::Service::Chartboost, kChartboostRewarded);
}

void VideoListener::onChartboostFailedToLoad(const std::string&, int) {
  preload(plugins::Service::Chartboost, kChartboostRewarded);
}

void VideoListener::onChartboostFailToRecordClick(const std::string&, int) {}
void VideoListener::onChartboostConfirmation() {}
void VideoListener::onChartboostCompleteStore() {}

void VideoListener::onUnityAdsClick(const std::string&) {}
void VideoListener::onUnityAdsPlacementStateChanged(const std::string&, PlacementState, PlacementState) {}
void VideoListener::onUnityAdsReady(const std::string&) {}
void VideoListener::onUnityAdsError(int, const std::string&) {}
void VideoListener::onUnityAdsStart(const std::string&) {}
void VideoListener::onUnityAdsFinish(const std::string&, FinishState) {}

void VideoListener::onAdColonyChange(const plugins::AdColonyAdInfo&, bool) {}
void VideoListener::onAdColonyReward(const plugins::AdColonyAdInfo&, const std::string&, int, bool) {}
void VideoListener::onAdColonyStarted(const plugins::AdColonyAdInfo&) {}
void VideoListener::onAdColonyFinished(const plugins::AdColonyAdInfo&) { rewardLiveScreen(); }
