/*
 * Checks the controller's stored values, sounds, random numbers and scene ids, and then the launch
 * and lifetime of the application delegate. Values are written through the controller and read
 * back as raw text from the store, which pins down the stored format as well as the round trip.
 * Controller, audio engine and plugin layer are shared by the whole process, so a test that counts
 * sounds or plugin requests clears those records first. Scene changes and time take effect only
 * when the harness steps a frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/game_controller.h"
#include "engine/services/audio.h"
#include "plugins/plugin_layer.h"
#include "tests/support/controller_support.h"
#include "tests/support/harness.h"

using testing_support::Harness;
using testing_support::ScopedScene;

namespace {

// A controller over a fresh store in a temporary folder.
struct ControllerTest : ::testing::Test {
  // The controller is the one of the process; only the store is made anew for a test. The store is
  // also read directly, to see the text a setter really wrote.
  testing_support::ControllerStore store;
  GameController* gc = GameController::getInstance();
};

// The limit is height divided by width, and it must be exceeded: 1771/1000 = 1.771 keeps the
// width, while 177/100 = 1.77 is not above the limit and keeps the height. Landscape frames, with
// a ratio below 1, fall on the height side too.
TEST(FitPolicy, TallScreensKeepTheWidthAndExactly177KeepsTheHeight) {
  struct Case {
    engine::Size frame;
    engine::FitPolicy want;
  };
  const std::vector<Case> cases = {
      {{1080, 1920}, engine::FitPolicy::FixedWidth},   // 1.778
      {{720, 1280}, engine::FitPolicy::FixedWidth},
      {{600, 1000}, engine::FitPolicy::FixedHeight},   // 1.667
      {{100, 177}, engine::FitPolicy::FixedHeight},    // exactly 1.77
      {{1000, 1771}, engine::FitPolicy::FixedWidth},
      {{1536, 2048}, engine::FitPolicy::FixedHeight},  // tablet
      {{1280, 720}, engine::FitPolicy::FixedHeight},   // landscape
  };
  for (const Case& c : cases) EXPECT_EQ(fitPolicyForFrame(c.frame), c.want) << c.frame.width << "x" << c.frame.height;
}

// The default counts only while the key is missing. Once something is stored, the bare word "true"
// reads as false even with a default of true, because the text expected for this key is
// "ratetrue".
TEST_F(ControllerTest, BoolIsStoredAsTheKeyNameFollowedByTrueOrFalse) {
  gc->setBoolForKey("rate", true);
  EXPECT_EQ(store->get("rate"), "ratetrue");
  EXPECT_TRUE(gc->getBoolForKey("rate", false));
  gc->setBoolForKey("rate", false);
  EXPECT_EQ(store->get("rate"), "ratefalse");
  store->set("rate", "true");  // the bare word is not this key's true
  EXPECT_FALSE(gc->getBoolForKey("rate", true));
  EXPECT_TRUE(gc->getBoolForKey("missing", true));
  EXPECT_FALSE(gc->getBoolForKey("missing", false));
  EXPECT_FALSE(store->has("missing"));  // reads never write
}

// Leading blanks and a sign are accepted and reading stops at the first other character, so
// "12abc" gives 12. Stored text without a number gives 0 and not the default, and a number too
// large is held at the int maximum, 2147483647.
TEST_F(ControllerTest, IntegersReadTheLeadingNumber) {
  struct Case {
    const char* stored;  // null: key missing
    int def, want;
  };
  const std::vector<Case> cases = {
      {nullptr, 5, 5}, {"42", 5, 42}, {"12abc", 5, 12}, {"abc", 5, 0}, {"  -7", 5, -7},
      {"", 5, 0},      {"99999999999", 0, 2147483647},
  };
  for (const Case& c : cases) {
    // A null case removes the key, so that the value of an earlier case cannot be read instead of
    // the default.
    if (c.stored) store->set("Moves", c.stored); else store->remove("Moves");
    EXPECT_EQ(gc->getIntegerForKey("Moves", c.def), c.want) << (c.stored ? c.stored : "(missing)");
  }
  gc->setIntegerForKey("Moves", -12);
  EXPECT_EQ(store->get("Moves"), "-12");
}

// Numbers are stored with six decimals: 1.5 becomes "1.500000". The long value has 13 digits
// before the point, more than a float can hold exactly, so it goes through the double functions.
// Text with quotes and SQL words must come back unchanged.
TEST_F(ControllerTest, FloatsDoublesAndStringsUseTheirTextForms) {
  gc->setFloatForKey("f", 1.5f);
  EXPECT_EQ(store->get("f"), "1.500000");
  EXPECT_FLOAT_EQ(gc->getFloatForKey("f", 0), 1.5f);
  EXPECT_FLOAT_EQ(gc->getFloatForKey("nof", 2.5f), 2.5f);
  gc->setDoubleForKey("pastSecond", 1766480000123.0);
  EXPECT_EQ(store->get("pastSecond"), "1766480000123.000000");
  EXPECT_DOUBLE_EQ(gc->getDoubleForKey("pastSecond", 0), 1766480000123.0);
  gc->setStringForKey("username", "Zoë \"x\"; DROP TABLE");
  EXPECT_EQ(gc->getStringForKey("username", ""), "Zoë \"x\"; DROP TABLE");
  EXPECT_EQ(gc->getStringForKey("nobody", "def"), "def");
}

TEST_F(ControllerTest, SoundEffectsOffPlaysNothingAndWritesNothing) {
  engine::AudioEngine::instance().clearPlayed();
  gc->playSFX("sfx_btn_click.mp3");
  EXPECT_EQ(engine::AudioEngine::instance().played(), std::vector<std::string>{"sfx_btn_click.mp3"});
  gc->setSFXEnabled(false);
  EXPECT_EQ(store->get("isSFXEnable"), "isSFXEnablefalse");
  // Taken after the switch itself was stored, so the comparison below sees only what playSFX might
  // write.
  const auto before = store->allEntries();
  gc->playSFX("sfx_card_pick.mp3");
  EXPECT_EQ(engine::AudioEngine::instance().played().size(), 1u);
  EXPECT_EQ(store->allEntries(), before);
  gc->setSFXEnabled(true);
}

// Both bounds belong to the range: 2 to 13 are 12 values, and 5000 draws must show them all. The
// fixed seed makes the draws the same on repeated runs, so the test does not depend on luck.
TEST(GameControllerRandom, StaysWithinItsBoundsAndCoversThem) {
  GameController* gc = GameController::getInstance();
  GameController::seedRandom(7);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    const int v = gc->getRandom(2, 13);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 13);
    seen.insert(v);
    const int c = gc->getRandom(0, 51);
    ASSERT_GE(c, 0);
    ASSERT_LE(c, 51);
  }
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_EQ(gc->getRandom(4, 4), 4);
  EXPECT_EQ(gc->getRandom(5, 3), 5);  // an empty range does not divide by zero
  // The same seed gives the same draws.
  GameController::seedRandom(99);
  const int a = gc->getRandom(0, 1000000);
  GameController::seedRandom(99);
  EXPECT_EQ(gc->getRandom(0, 1000000), a);
}

TEST(GameControllerScenes, UnusedIdsOnlyMoveTheIds) {
  Harness h;
  GameController* gc = GameController::getInstance();
  int made = 0;
  // Registers a scene maker for id 4 that counts its calls. Ids 2 and 3 get none here, and the
  // test shows that asking for them builds nothing.
  ScopedScene game4(4, [&](int) { ++made; return engine::Scene::create(); });
  gc->createScene(4, 0);
  h.frame();
  engine::Scene* game = h.scene();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getSceneId(), 4);
  for (int unused : {2, 3}) {
    gc->createScene(unused, 7);
    h.frame();
    EXPECT_EQ(gc->getCurrentSceneId(), unused);
    EXPECT_EQ(h.scene(), game);  // nothing else on screen
  }
  // The ids went 4, 2, 3, so 2 is the previous one although its scene was never shown. Asking for
  // 4 next makes it 3.
  EXPECT_EQ(gc->getPreviousSceneId(), 2);
  EXPECT_EQ(made, 1);
  gc->createScene(4, 0);  // a new game is always a fresh scene
  h.frame();
  // The count proves that a second scene was made; comparing addresses could mislead if the new
  // scene were given the old one's memory.
  EXPECT_EQ(made, 2);
  EXPECT_NE(h.scene(), nullptr);
  EXPECT_EQ(gc->getPreviousSceneId(), 3);
}

TEST(AppDelegateLaunch, RegistersWithThePluginsInOrderAndOpensTheSplash) {
  Harness h;
  plugins::PluginLayer::instance().clear();
  int splash = 0;
  // Takes the place of the splash scene, id 0, with an empty one that counts how often it is made.
  ScopedScene splash0(0, [&](int) { ++splash; return engine::Scene::create(); });
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching({1080, 2400}));
  EXPECT_EQ(splash, 1);
  EXPECT_EQ(h.director().getView().getFitPolicy(), engine::FitPolicy::FixedWidth);
  // The frame's ratio is 2400/1080 = 2.22, so the width is kept and the height follows: a visible
  // height of 1600 means a width of 1600 * 1080 / 2400 = 720.
  EXPECT_NEAR(h.director().getVisibleSize().height, 1600, 1e-3);
  ASSERT_EQ(SettingName.size(), 10u);
  EXPECT_EQ(SettingName[0], "setting_3cards");
  EXPECT_EQ(SettingName[9], "setting_theme");
  const std::vector<std::string> want = {
      "listen Push", "init Push", "listen Facebook", "init Facebook", "listen PlayGames", "init PlayGames",
      "init Chartboost", "init UnityAds", "init AdMob", "init AdColony",
      "preload Chartboost Default", "preload AdMob rewarded", "preload Chartboost Level Complete"};
  // The lists are compared in order. Push, Facebook and PlayGames get their listener before their
  // init, so a result reported during init would already have a receiver.
  EXPECT_EQ(plugins::PluginLayer::instance().requests(), want);
}

}  // namespace

// The native entry makes the one delegate of the process; a second call (an activity made
// again) makes a new one and only then lets the old one go.
TEST(AppDelegateLife, TheEntryMakesTheDelegateAndReplacesAnOldOneAfterTheNewIsMade) {
  AppDelegate& first = nativeEntry();
  EXPECT_EQ(applicationDelegate(), &first);
  EXPECT_EQ(AppDelegate::liveCount(), 1);
  // From here on the first reference is dangling: its address may be compared, but the object must
  // not be used.
  AppDelegate& second = nativeEntry();
  EXPECT_EQ(applicationDelegate(), &second);
  // Both lived at once, so they cannot share an address; the old one is gone now.
  EXPECT_NE(&second, &first);
  EXPECT_EQ(AppDelegate::liveCount(), 1);
  second.initGLContextAttrs();
  EXPECT_EQ(engine::View::getGLContextAttrs(), (engine::GLContextAttrs{8, 8, 8, 8, 24, 8, 0}));
}

// The background stops the frame loop and does nothing else: no store write, no sound.
TEST(AppDelegateLife, TheBackgroundStopsTheFrameLoopAndSavesNothing) {
  Harness h;
  testing_support::ControllerStore store{"delegate-background"};
  GameController* gc = GameController::getInstance();
  gc->setIntegerForKey("Moves", 12);
  // Taken after Moves was stored, so a difference later could come only from going to the
  // background.
  const auto before = store.store().allEntries();
  engine::AudioEngine::instance().clearPlayed();
  AppDelegate& app = nativeEntry();
  app.applicationDidEnterBackground();
  EXPECT_TRUE(h.director().isPaused());
  // While the loop is paused, a whole second passed to the harness must leave the total time at 0.
  h.advance(1);
  EXPECT_EQ(h.director().getTotalTime(), 0);
  EXPECT_EQ(store.store().allEntries(), before);
  EXPECT_TRUE(engine::AudioEngine::instance().played().empty());
  app.applicationWillEnterForeground();
  EXPECT_FALSE(h.director().isPaused());
  h.advance(1);
  EXPECT_GT(h.director().getTotalTime(), 0.9);
}
