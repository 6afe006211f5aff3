#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_controller.h"
#include "platform/extras.h"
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
  // Stays 0 until the menu factory runs, so 0 reads as "no menu yet". It is declared before the
  // factory that writes it and therefore outlives it.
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
  // At 60 frames a second the switch is due on frame 240, and 240 / 60 = 4.0. The tolerance allows
  // two frames either way.
  EXPECT_NEAR(double(menuFrame) / 60.0, 4.0, 2.0 / 60);
  EXPECT_EQ(h.scene()->getSceneId(), 1);
}

TEST_F(SplashTest, WithLongListsTheMenuComesOneFrameAfterTheLastItem) {
  // 150 pictures and 30 sounds: loading starts at 2 s and takes 180 frames, past the 4 s minimum.
  for (int i = 0; i < 150; ++i) MenuSplash::imageList.push_back("missing_" + std::to_string(i) + ".png");
  for (int i = 0; i < 30; ++i) MenuSplash::sfxList.push_back("sfx_" + std::to_string(i) + ".mp3");
  gc->createScene(0, 0);
  h.advance(2.0);  // frame 120: the loop gets scheduled
  // The loop scheduled on frame 120 first runs on the next one. With 121 as the first load frame,
  // the 180 items end on frame 300 and the menu comes on 301.
  const uint64_t firstLoadFrame = h.director().getFrameCount() + 1;
  h.advance(5.0);
  ASSERT_NE(menuFrame, 0u);
  EXPECT_EQ(menuFrame, firstLoadFrame + 180);  // items on frames first..first+179, the switch one frame later
}

TEST_F(SplashTest, StoredSwitchesAreInForceBeforeTheFirstFrame) {
  store->set("isSFXEnable", "isSFXEnablefalse");
  gc->setSFXEnabled(true);
  // Written again after the setter, so the store says off while the live switch says on, whatever
  // the setter itself stores. Only reading the store can then turn the sound off.
  store->set("isSFXEnable", "isSFXEnablefalse");
  gc->createScene(0, 0);
  EXPECT_FALSE(gc->isSFXEnabled());
  engine::AudioEngine::instance().clearPlayed();
  gc->playSFX("sfx_btn_click.mp3");
  EXPECT_TRUE(engine::AudioEngine::instance().played().empty());
  gc->setSFXEnabled(true);
}

// --- the start-up pass ---

// Every key the pass knows, with the text a first start leaves in an empty store.
std::vector<std::pair<std::string, std::string>> firstStartTexts(const std::string& uniqId) {
  // Switches are stored as the key followed by true or false. The guest name takes the last four
  // characters of the id, so "abcd1234" gives "Guest1234"; a shorter id would make substr throw,
  // hence the caller's length check.
  std::vector<std::pair<std::string, std::string>> want = {
      {"gameCounter", "1"}, {"lastUnlockLevel", "1"}, {"unlimitedwildcard", "unlimitedwildcardtrue"},
      {"isFirst", "isFirsttrue"}, {"uniqId", uniqId}, {"username", "Guest" + uniqId.substr(uniqId.size() - 4)},
      {"totalWildCard", "0"}, {"usedWildCard", "0"}, {"offlinePoints", "0"}, {"totalWin", "0"},
      {"rate", "ratefalse"}, {"showrate", "showratefalse"}, {"isGameReset", "isGameResettrue"},
      {"maincardstack", ""}, {"extrastack", ""}, {"UndoCardList", ""}, {"UndoPrevStack", ""}, {"UndoNewStack", ""},
      {"GameMode", "3"}, {"CurTheme", "1"}, {"CurCardTheme", "1"}, {"CardFront", "4"}, {"WildCardHint", "0"},
      {"isAutoHintEnable", "isAutoHintEnabletrue"}, {"WildCardMode", "2"}, {"TotalWildCard_", "2"},
      {"Moves", "0"}, {"Minit_", "0"}, {"Second_", "0"}};
  for (int i = 1; i <= 10; ++i) want.emplace_back("achivement_" + std::to_string(i), "achivement_" + std::to_string(i) + "false");
  for (int i = 1; i <= 52; ++i) want.emplace_back("Card_" + std::to_string(i), "");
  for (int i = 1; i <= 2; ++i) want.emplace_back("WildCard_" + std::to_string(i), "");
  for (int i = 1; i <= 4; ++i) want.emplace_back("wincardstack_" + std::to_string(i), "");
  for (int i = 1; i <= 7; ++i) want.emplace_back("playcardstack_" + std::to_string(i), "");
  return want;
}

TEST_F(SplashTest, TheFirstStartFillsEveryKeyWithItsDefault) {
  MenuSplash::loadStoredData();
  const std::string id = gc->getExtras()->getUniqueID();
  ASSERT_GE(id.size(), 4u);
  for (const auto& [key, text] : firstStartTexts(id)) EXPECT_EQ(store->find(key), text) << key;
}

TEST_F(SplashTest, EveryStartCountsItselfAndKeepsWhatIsStored) {
  store->set("totalWildCard", "-4");
  store->set("username", "Ann");
  store->set("showrate", "showratetrue");
  store->set("GameMode", "1");
  store->set("isFirst", "isFirstfalse");
  store->set("Card_5", "{\"num\":\"5\"}");
  store->set("isGameReset", "isGameResetfalse");
  // The counter is absent at first, so pass n must leave n. The stock is repaired on the first
  // pass and must then stay at 0.
  for (int start = 1; start <= 3; ++start) {
    MenuSplash::loadStoredData();
    EXPECT_EQ(store->find("gameCounter"), std::to_string(start));
    EXPECT_EQ(store->find("totalWildCard"), "0") << "a stock used below nothing is repaired";
  }
  EXPECT_EQ(store->find("username"), "Ann");
  EXPECT_EQ(store->find("showrate"), "showratefalse");
  EXPECT_EQ(store->find("GameMode"), "1");
  EXPECT_EQ(store->find("isFirst"), "isFirstfalse");
  EXPECT_EQ(store->find("Card_5"), "{\"num\":\"5\"}") << "a saved game is left as it is";
  EXPECT_EQ(store->find("isGameReset"), "isGameResetfalse");
  // A positive stock survives, so the repair applies only below zero.
  store->set("totalWildCard", "7");
  MenuSplash::loadStoredData();
  EXPECT_EQ(store->find("totalWildCard"), "7");
}

}  // namespace
