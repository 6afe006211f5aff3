#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_controller.h"
#include "engine/services/audio.h"
#include "tests/support/controller_support.h"
#include "tests/support/harness.h"
#include "ui/menu_splash.h"

using testing_support::Harness;
using testing_support::ScopedScene;

namespace {

struct SplashTest : ::testing::Test {
  testing_support::ControllerStore store{"splash"};
  GameController* gc = GameController::getInstance();
  Harness h;
  uint64_t menuFrame = 0;
  ScopedScene splash{0, [](int) { return MenuSplash::scene(); }};
  ScopedScene menu{1, [this](int) {
                     menuFrame = h.director().getFrameCount();
                     return engine::Scene::create();
                   }};

  void TearDown() override {
    MenuSplash::imageList.clear();
    MenuSplash::sfxList.clear();
  }
};

TEST_F(SplashTest, WithEmptyListsTheMenuComesAfterFourSecondsNotTwo) {
  gc->createScene(0, 0);
  h.advance(3.9);
  EXPECT_EQ(menuFrame, 0u);
  EXPECT_EQ(h.scene()->getSceneId(), 0);
  h.advance(0.2);
  ASSERT_NE(menuFrame, 0u);
  EXPECT_NEAR(double(menuFrame) / 60.0, 4.0, 2.0 / 60);
  EXPECT_EQ(h.scene()->getSceneId(), 1);
}

TEST_F(SplashTest, WithLongListsTheMenuComesOneFrameAfterTheLastItem) {
  // 150 pictures and 30 sounds: loading starts at 2 s and takes 180 frames, past the 4 s minimum.
  for (int i = 0; i < 150; ++i) MenuSplash::imageList.push_back("missing_" + std::to_string(i) + ".png");
  for (int i = 0; i < 30; ++i) MenuSplash::sfxList.push_back("sfx_" + std::to_string(i) + ".mp3");
  gc->createScene(0, 0);
  h.advance(2.0);  // frame 120: the loop gets scheduled
  const uint64_t firstLoadFrame = h.director().getFrameCount() + 1;
  h.advance(5.0);
  ASSERT_NE(menuFrame, 0u);
  EXPECT_EQ(menuFrame, firstLoadFrame + 180);  // items on frames first..first+179, the switch one frame later
}

TEST_F(SplashTest, StoredSwitchesAreInForceBeforeTheFirstFrame) {
  store->set("isSFXEnable", "isSFXEnablefalse");
  gc->setSFXEnabled(true);
  store->set("isSFXEnable", "isSFXEnablefalse");
  gc->createScene(0, 0);
  EXPECT_FALSE(gc->isSFXEnabled());
  engine::AudioEngine::instance().clearPlayed();
  gc->playSFX("sfx_btn_click.mp3");
  EXPECT_TRUE(engine::AudioEngine::instance().played().empty());
  gc->setSFXEnabled(true);
}

}  // namespace
