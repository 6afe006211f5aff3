// The rewarded video on the game screen, with the desktop's ad-network stand-ins: the order in
// which the video buttons try the networks and who pays the five wild cards when, the reward
// itself (stock, request 8, the shop button, the spent wild cards at home), the reward offer of a
// won game with its multiplier, the countdown restored after a restart and its tick, and the
// shop. The screen's requests go to an address where nothing listens: they are sent (and kept
// by the client) and fail, which changes nothing the player has.

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "game/card.h"
#include "game/screen_globals.h"
#include "game/video_rules.h"
#include "online/server_link.h"
#include "plugins/ad_video.h"
#include "plugins/ads.h"
#include "plugins/plugin_layer.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/screen_fixture.h"

namespace {

using namespace std::chrono_literals;
using plugins::VideoPlayer;


enum Network { kAdMob = 1, kChartboost = 2, kUnity = 4, kAdColony = 8, kAll = 15 };

struct RewardedVideo : ScreenFixture {
  testing_support::ScopedEnv url{"QUINDLE_SERVER_URL", std::nullopt};
  testing_support::TempDir dir{"rewarded-video"};
  std::unique_ptr<AppContext> context;
  int64_t now = 1'766'000'000'000;  // the controller's clock, in ms

  void SetUp() override {
    // The app's context first: the screen's store is the one in its data folder.
    std::ofstream(dir.path() / "quindle.conf") << "server_url = " << testing_support::deadLoopbackAddress() << "\n";
    context = std::make_unique<AppContext>(AppOptions{dir.path().string(), "", std::nullopt});
    ScreenFixture::SetUp();
    plugins::resetAdStandIns();
    gc->setClock([this] { return now; });
    gc->setIntegerForKey("WildCardMode", 2);
  }
  void TearDown() override {
    h.runEmptyScene();
    h.frame();
    plugins::resetAdStandIns();
    setMultiplierRandomForTesting({});
    gc->setClock(nullptr);
    context.reset();
    ScreenFixture::TearDown();
  }

  // Which networks have videos; then the launch's loads (AdMob's video, AdColony's zone).
  void networks(int on) {
    plugins::AdMob::instance().setEnabled(on & kAdMob);
    plugins::Chartboost::instance().setEnabled(on & kChartboost);
    plugins::UnityAds::instance().setEnabled(on & kUnity);
    plugins::AdColony::instance().setEnabled(on & kAdColony);
    auto& layer = plugins::PluginLayer::instance();
    layer.preloadRewardedVideo(plugins::Service::AdMob, "rewarded");
    layer.init(plugins::Service::AdColony);
  }
  int stock() { return gc->getIntegerForKey("totalWildCard", -1); }
  // Requests sent so far whose body holds `member`.
  int sent(const std::string& member) {
    int n = 0;
    for (const auto& r : context->http().sentRequests()) n += r.body.find("\"" + member + "\"") != std::string::npos;
    return n;
  }
  int rewardsSent() {
    int n = 0;
    for (const auto& r : context->http().sentRequests()) n += r.body.rfind("{\"wild_card\":", 0) == 0;
    return n;
  }
  bool overlayShown() { return h.findNamed(VideoPlayer::kOverlayName) != nullptr; }
  // The table's video button, pressed by touch.
  bool pressVideo() { return h.tapNamed("btnBuy"); }
  void watchToTheEnd() { h.advance(plugins::kRewardedVideoSeconds + 0.1); }
  // Every card on its foundation: the next frame asks the question of a won game.
  void completeTable() {
    TableSetup s;
    for (int f = 0; f < 4; ++f)
      for (int r = 0; r < 13; ++r) s.foundations[size_t(f)].push_back(f * 13 + r);
    game->setUpTable(s);
    h.frame();
  }
};

// --- the networks' order ---

struct Order {
  const char* what;
  int on;
  const char* shown;
  bool overlay;      // a video plays
  int atOnce;        // wild cards as the video starts
  int watched;       // wild cards once it was watched to the end
  int skipped;       // wild cards when it was skipped instead (the same when it cannot be)
  bool skippable;
};

const Order kOrder[] = {
    {"every network: AdMob first", kAll, "admob_rewarded_video", true, 5, 5, 5, true},
    {"AdMob alone, paid at once", kAdMob, "admob_rewarded_video", true, 5, 5, 5, true},
    {"Chartboost alone: its rewarded video pays when watched", kChartboost, "Level Complete", true, 0, 5, 0, true},
    {"Unity Ads alone, paid at once", kUnity, "rewardedVideo", true, 5, 5, 5, true},
    {"AdColony alone: paid at its end, not skippable", kAdColony, "video", true, 0, 5, 5, false},
    {"no network: AdColony is asked anyway, nothing plays", 0, "video", false, 0, 0, 0, false},
    {"without AdMob, Chartboost comes before Unity Ads", kChartboost | kUnity | kAdColony, "Level Complete", true, 0, 5, 0,
     true},
};

void PrintTo(const Order& c, std::ostream* os) { *os << c.what; }

struct FallbackOrder : RewardedVideo, ::testing::WithParamInterface<Order> {};

TEST_P(FallbackOrder, TheFirstNetworkWithAVideoShowsItAndPaysAsItSays) {
  const Order& c = GetParam();
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "watched");
    plugins::resetAdStandIns();
    networks(c.on);
    openAndDeal();
    const int before = stock();
    ASSERT_TRUE(pressVideo());
    EXPECT_EQ(heard(), click());
    EXPECT_EQ(game->rewardVideo().shown, c.shown);
    EXPECT_EQ(overlayShown(), c.overlay);
    EXPECT_EQ(stock() - before, c.atOnce) << "as the video starts";
    EXPECT_EQ(game->videoCountdown(), (VideoClock{60, 1})) << "every request restarts the countdown";
    if (skip) {
      // The skip button is there only where the network allows it.
      EXPECT_EQ(h.tapNamed(VideoPlayer::kSkipName), c.overlay && c.skippable);
      EXPECT_EQ(overlayShown(), c.overlay && !c.skippable);
      watchToTheEnd();
      EXPECT_EQ(stock() - before, c.skipped);
    } else {
      watchToTheEnd();
      EXPECT_FALSE(overlayShown());
      EXPECT_EQ(stock() - before, c.watched);
    }
    EXPECT_EQ(rewardsSent(), (stock() - before) / 5) << "each reward is reported once";
    context->http().clearSentRequests();
  }
}

INSTANTIATE_TEST_SUITE_P(Networks, FallbackOrder, ::testing::ValuesIn(kOrder),
                         [](const auto& p) { return std::to_string(p.index); });

// Chartboost's interstitial comes after Unity Ads: it shows while its rewarded video is being
// cached again, and pays at once.
TEST_F(RewardedVideo, ChartboostsDefaultWhileItsRewardedVideoLoadsAgain) {
  networks(kChartboost);
  openAndDeal();
  const int before = stock();
  ASSERT_TRUE(pressVideo());
  watchToTheEnd();
  ASSERT_EQ(stock() - before, 5);
  ASSERT_FALSE(plugins::Chartboost::instance().isAvailable("Level Complete")) << "shown, and loading again";
  ASSERT_TRUE(pressVideo());
  EXPECT_EQ(game->rewardVideo().shown, "Default");
  EXPECT_EQ(stock() - before, 10) << "paid as it starts";
  h.advance(plugins::kInterstitialSeconds + 0.1);
  EXPECT_EQ(stock() - before, 10) << "an interstitial reports no reward";
  EXPECT_FALSE(overlayShown());
}

// The video covers the screen: while it plays nothing below it takes a touch.
TEST_F(RewardedVideo, TheVideoTakesEveryTouchAndCountsDown) {
  networks(kUnity);
  openAndDeal();
  ASSERT_TRUE(pressVideo());
  heard();
  auto* countdown = dynamic_cast<engine::Label*>(h.findNamed("adCountdown"));
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->getString(), "0:05");
  h.advance(2);
  EXPECT_EQ(countdown->getString(), "0:03");
  const int before = stock();
  pressVideo();
  EXPECT_EQ(stock(), before) << "the button under the video was not pressed";
  const auto got = heard();
  EXPECT_TRUE(got.empty()) << got.front();
  h.tapNamed(VideoPlayer::kSkipName);
  EXPECT_FALSE(overlayShown());
}

// --- the reward ---

TEST_F(RewardedVideo, TheRewardIsStoredReportedAndMakesTheSpentWildCardsUsable) {
  networks(kAdMob);
  gc->setIntegerForKey("WildCardMode", 2);
  gc->setIntegerForKey("TotalWildCard_", 2);
  gc->setIntegerForKey("totalWildCard", 0);
  openAndDeal();
  ASSERT_EQ(game->stackList(9).size(), 2u);
  for (const Card* w : game->stackList(9)) ASSERT_EQ(w->getOpacity(), 180) << "spent: the stock is empty";
  game->screen().shopButton->setVisible(true);

  ASSERT_TRUE(pressVideo());
  EXPECT_EQ(stock(), 5);
  EXPECT_FALSE(game->screen().shopButton->isVisible());
  for (const Card* w : game->stackList(9)) {
    EXPECT_EQ(w->getOpacity(), 255);
    EXPECT_EQ(w->getCardNum(), 0) << "no identity";
    EXPECT_FALSE(w->getGlow()->isVisible());
  }
  // Request 8 for the player, with the app's version.
  ASSERT_TRUE(context->syncRequests(30s));
  const auto requests = context->http().sentRequests();
  ASSERT_EQ(rewardsSent(), 1);
  const auto& r = requests.back();
  EXPECT_EQ(r.method, engine::HttpRequest::Method::Post);
  EXPECT_NE(r.url.find("/user/update/" + online::uniqueId()), std::string::npos) << r.url;
  EXPECT_EQ(r.body.rfind("{\"wild_card\":5,\"v_no\":\"", 0), 0u) << r.body;
  // The report failed: the reward stays, and nobody is told.
  h.frame();
  EXPECT_EQ(stock(), 5);
  EXPECT_FALSE(popups().isConnectionErrorVisible());
}

// The table's button answers only while the table is in play; the shop's whenever the shop is
// up.
TEST_F(RewardedVideo, TheTablesButtonWaitsForPlayAndTheShopsDoesNot) {
  networks(kUnity);
  openAndDeal();
  const int before = stock();
  game->btnMainShopCallBack(nullptr);
  ASSERT_TRUE(visible(popup::kShop));
  EXPECT_EQ(heard(), click());
  h.advance(1);
  ASSERT_TRUE(h.tapNamed("btnBuy"));  // the topmost: the shop's
  EXPECT_EQ(stock() - before, 5);
  h.tapNamed(VideoPlayer::kSkipName);
  h.advance(1.1);  // Unity Ads loads its next video
  game->btnBuyCallback(game->rewardVideo().tableButton);
  EXPECT_EQ(stock() - before, 5) << "the table's button under the shop";
  ASSERT_TRUE(h.tapNamed("btnShopClose"));
  EXPECT_FALSE(visible(popup::kShop));
  EXPECT_EQ(x(popup::kSettings), 0);
  ASSERT_TRUE(pressVideo());
  EXPECT_EQ(stock() - before, 10);
}

// --- the reward offer of a won game ---

TEST_F(RewardedVideo, DecliningScoresOnceAtOnce) {
  networks(kAll);
  openAndDeal();
  completeTable();
  ASSERT_TRUE(visible(popup::kRewardOffer));
  EXPECT_EQ(game->getGameState(), table::kStatePopup) << "the finished table takes no touch while it asks";
  const int wins = gc->getIntegerForKey("totalWin", 0);
  ASSERT_TRUE(h.tapNamed("onNoReward"));
  EXPECT_FALSE(visible(popup::kRewardOffer));
  EXPECT_EQ(game->getGameState(), table::kStateWon) << "the win sequence at once";
  EXPECT_EQ(game->winPanel().multiplier->getString(), "1");
  EXPECT_EQ(sent("points"), 1);
  EXPECT_EQ(gc->getIntegerForKey("totalWin", 0), wins + 1);
  EXPECT_FALSE(overlayShown());
  h.advance(3);
  EXPECT_EQ(sent("points"), 1);
}

TEST_F(RewardedVideo, AcceptingShowsAVideoMultipliesTheScoreAndWinsASecondLater) {
  networks(kUnity);
  setMultiplierRandomForTesting([] { return 8u; });  // r = 8: ten times
  openAndDeal();
  completeTable();
  const int before = stock();
  const double requested = gc->getDoubleForKey("pastSecond", 0);
  ASSERT_TRUE(h.tapNamed("onYesRewardbtn"));
  EXPECT_FALSE(visible(popup::kRewardOffer));
  EXPECT_EQ(game->rewardVideo().shown, "rewardedVideo");
  EXPECT_TRUE(overlayShown());
  EXPECT_EQ(stock(), before) << "the offer's video pays no wild cards of its own";
  EXPECT_EQ(game->winPanel().multiplier->getString(), "10");
  EXPECT_EQ(sent("points"), 1);
  h.advance(0.9);
  EXPECT_NE(game->getGameState(), table::kStateWon);
  EXPECT_FALSE(visible(popup::kRewardOffer)) << "the question is not asked again while the win waits";
  h.advance(0.2);
  EXPECT_EQ(game->getGameState(), table::kStateWon);
  EXPECT_NE(game->videoCountdown(), (VideoClock{60, 1})) << "not a video request";
  EXPECT_EQ(gc->getDoubleForKey("pastSecond", 0), requested);
}

// Chartboost's rewarded video pays its wild cards even when it plays for the offer.
TEST_F(RewardedVideo, AcceptingWithChartboostAlsoEarnsWildCards) {
  networks(kChartboost);
  openAndDeal();
  completeTable();
  const int before = stock();
  ASSERT_TRUE(h.tapNamed("onYesRewardbtn"));
  EXPECT_EQ(game->rewardVideo().shown, "Level Complete");
  watchToTheEnd();
  EXPECT_EQ(stock() - before, 5);
  EXPECT_EQ(game->getGameState(), table::kStateWon);
}

// The offer takes its first answer: a second one, of either kind, scores and reports nothing.
TEST_F(RewardedVideo, ADoubleAnswerScoresOnce) {
  networks(0);
  for (bool yesFirst : {true, false}) {
    SCOPED_TRACE(yesFirst ? "yes first" : "no first");
    context->http().clearSentRequests();
    openAndDeal();
    completeTable();
    const int wins = gc->getIntegerForKey("totalWin", 0);
    if (yesFirst) game->onYesRewardbtn(nullptr); else game->onNoReward(nullptr);
    h.frame();
    game->onNoReward(nullptr);
    game->onYesRewardbtn(nullptr);
    h.advance(1.5);
    game->onNoReward(nullptr);
    EXPECT_EQ(sent("points"), 1);
    EXPECT_EQ(gc->getIntegerForKey("totalWin", 0), wins + 1);
    EXPECT_FALSE(visible(popup::kRewardOffer));
  }
}

// --- the countdown across restarts ---

TEST_F(RewardedVideo, TheCountdownResumesFromTheStoredRequestTime) {
  struct Case {
    const char* what;
    int64_t requested, opened;
  } cases[] = {
      {"the same epoch", now, now + 630'000},
      {"across the sign of the stored 32 bits", 0x7fff0000LL + (now & ~0xffffffffLL), 0x7fff0000LL + (now & ~0xffffffffLL) + 630'000},
      {"across the wrap of the stored 32 bits", 0xffff0000LL + (now & ~0xffffffffLL), 0xffff0000LL + (now & ~0xffffffffLL) + 630'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gc->setBoolForKey("firstTime", true);
    gc->setIntegerForKey("minit", 60);
    gc->setIntegerForKey("second", 1);
    gc->setDoubleForKey("pastSecond", double(lowMillis(c.requested)));
    now = c.opened;
    open();
    EXPECT_EQ(game->videoCountdown(), (VideoClock{50, 1}));
    EXPECT_EQ(gc->getDoubleForKey("pastSecond", 0), double(lowMillis(c.requested))) << "kept as stored";
  }
}

TEST_F(RewardedVideo, TheFirstRunStartsTheCountdownAndAVideoRequestRestartsIt) {
  networks(kAdMob);
  open();
  EXPECT_TRUE(gc->getBoolForKey("firstTime", false));
  EXPECT_EQ(game->videoCountdown(), (VideoClock{60, 1}));
  EXPECT_EQ(gc->getDoubleForKey("pastSecond", 0), double(lowMillis(now)));
  EXPECT_NE(game->dumpTable().find(R"("video":{"minutes":60,"seconds":1,"loaded":false,"shown":""})"), std::string::npos);
  ASSERT_TRUE(screen.pressStart(h));
  h.advance(7.1);
  now += 1000;
  ASSERT_TRUE(pressVideo());
  EXPECT_EQ(gc->getIntegerForKey("minit", 0), 60);
  EXPECT_EQ(gc->getIntegerForKey("second", 0), 1);
  EXPECT_EQ(gc->getDoubleForKey("pastSecond", 0), double(lowMillis(now)));
  EXPECT_NE(game->dumpTable().find(R"("video":{"minutes":60,"seconds":1,"loaded":false,"shown":"admob_rewarded_video"})"),
            std::string::npos)
      << game->dumpTable();
  h.advance(3);
  EXPECT_EQ(game->videoCountdown(), (VideoClock{59, 57})) << "a minute is taken at :01";
  EXPECT_EQ(gc->getIntegerForKey("second", 0), 57) << "each tick is stored";
}

// At 0:00 the countdown ends only with a video loaded (Chartboost cached one); else it holds at
// 0:01 and asks again every second.
TEST_F(RewardedVideo, TheCountdownEndsAtZeroOnlyWithAVideoLoaded) {
  for (bool chartboost : {true, false}) {
    SCOPED_TRACE(chartboost ? "Chartboost has a video" : "no Chartboost video");
    plugins::resetAdStandIns();
    networks(chartboost ? kChartboost : 0);
    gc->setBoolForKey("firstTime", true);
    gc->setIntegerForKey("minit", 0);
    gc->setIntegerForKey("second", 3);
    gc->setDoubleForKey("pastSecond", double(lowMillis(now)));
    open();
    h.advance(1.5);
    EXPECT_EQ(isVideoLoaded, chartboost);
    h.advance(2);
    EXPECT_EQ(game->videoCountdown(), (VideoClock{0, chartboost ? 0 : 1}));
    EXPECT_EQ(game->isScheduled("updateVideoBtnTimer"), !chartboost);
    EXPECT_EQ(gc->getIntegerForKey("second", -1), chartboost ? 0 : 1);
    h.advance(5);
    EXPECT_EQ(game->videoCountdown(), (VideoClock{0, chartboost ? 0 : 1}));
  }
}

// --- the shop ---

TEST_F(RewardedVideo, TheShopOpensOnlyInPlayAndClosesBackToTheSettings) {
  networks(kAll);
  open();
  game->btnMainShopCallBack(nullptr);
  EXPECT_FALSE(visible(popup::kShop)) << "not before the deal";
  ASSERT_TRUE(screen.pressStart(h));
  h.advance(7.1);
  heard();
  popups().show(popup::kQuitConfirmation);
  game->btnMainShopCallBack(nullptr);
  EXPECT_FALSE(visible(popup::kShop));
  popups().hide(popup::kQuitConfirmation);
  game->btnMainShopCallBack(nullptr);
  EXPECT_TRUE(visible(popup::kShop));
  EXPECT_EQ(heard(), click());
  game->btnMainShopCallBack(nullptr);
  EXPECT_TRUE(heard().empty()) << "not twice";
  popups().park(popup::kSettings, -1);
  back();
  EXPECT_FALSE(visible(popup::kShop));
  EXPECT_EQ(x(popup::kSettings), 0);
}

// The options' wild-card toggle with an empty stock offers the shop.
TEST_F(RewardedVideo, APlayerWithoutWildCardsIsOfferedTheShop) {
  networks(kUnity);
  gc->setIntegerForKey("totalWildCard", 0);
  open();
  h.advance(1.5);
  game->offerWildCards();
  ASSERT_TRUE(visible(popup::kShop));
  ASSERT_TRUE(h.tapNamed("btnBuy"));
  EXPECT_EQ(stock(), 5);
}

// --- the stand-ins' video ---

// One video at a time; it plays on over a scene change (the overlay comes into the new scene)
// and ends exactly once, watched.
TEST_F(RewardedVideo, TheVideoPlaysOnOverASceneChangeAndEndsOnce) {
  auto& player = VideoPlayer::instance();
  int ended = 0, watched = 0;
  ASSERT_TRUE(player.play({"Test", "clip", 3, false, [&](bool w) { ++ended, watched += w; }, ""}));
  EXPECT_FALSE(player.play({"Other", "clip", 3, true, [&](bool) { ++ended; }, ""}));
  EXPECT_TRUE(overlayShown());
  h.runEmptyScene();
  EXPECT_FALSE(overlayShown());
  h.advance(1.05);
  EXPECT_TRUE(overlayShown()) << "back in the new scene";
  EXPECT_EQ(player.remaining(), 2);
  player.skip();
  EXPECT_TRUE(player.isPlaying()) << "this one cannot be skipped";
  h.advance(2);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(overlayShown());
  h.advance(3);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(watched, 1);
}

}  // namespace
