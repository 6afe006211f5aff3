// The game screen's counters follow the table: moves, the clock from the first touch, the stock
// of wild cards, and the save button.
#include <gtest/gtest.h>

#include "engine/nodes/label.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "game/game_play.h"
#include "game/options.h"
#include "tests/support/controller_support.h"
#include "tests/support/game_screen.h"
#include "tests/support/harness.h"

using testing_support::Harness;

namespace {

struct GameHudTest : ::testing::Test {
  testing_support::ControllerStore store{"hud"};
  GameController* gc = GameController::getInstance();
  Harness h;
  testing_support::GameScreen screen;
  GamePlay* game = nullptr;
  int savedGameMode = GameMode, savedWildMode = WildCardMode, savedTotalWild = TotalWildCard;

  void SetUp() override {
    engine::FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
    gc->setIntegerForKey("totalWildCard", 4);
    h.runEmptyScene();
    game = screen.open(h);
    GameController::seedRandom(3);
    ASSERT_TRUE(screen.pressStart(h));
    h.advance(7.1);  // dealt and open for play
  }
  void TearDown() override {
    GameMode = savedGameMode;
    WildCardMode = savedWildMode;
    TotalWildCard = savedTotalWild;
  }
  std::string text(const char* name) {
    auto* label = dynamic_cast<engine::Label*>(h.findNamed(name));
    return label ? label->getString() : std::string("(no label ") + name + ")";
  }
};

TEST_F(GameHudTest, CountersFollowTheTable) {
  EXPECT_EQ(text("moves"), "MOVES : 0");
  EXPECT_EQ(text("clock"), "00:00");
  EXPECT_EQ(text("wildCount"), "4");
  ASSERT_TRUE(h.tapNamed("stock"));  // the first touch turns the stock and starts the clock
  h.advance(2.05);
  EXPECT_EQ(text("moves"), "MOVES : 1");
  EXPECT_EQ(text("clock"), "00:02");
  gc->setIntegerForKey("totalWildCard", 9);
  h.frame();
  EXPECT_EQ(text("wildCount"), "9");
}

TEST_F(GameHudTest, TheSaveButtonClicks) {
  engine::AudioEngine::instance().clearPlayed();
  ASSERT_TRUE(h.tapNamed("btnSaveGame"));
  EXPECT_EQ(engine::AudioEngine::instance().played(), std::vector<std::string>{"sfx_btn_click.mp3"});
}

}  // namespace
