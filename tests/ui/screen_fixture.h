#pragma once
// A game screen in a headless scene, driven through the real input path: touches by node name,
// the back key, and what was heard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_controller.h"
#include "engine/core/director.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "game/game_play.h"
#include "game/options.h"
#include "tests/support/controller_support.h"
#include "tests/support/game_screen.h"
#include "tests/support/harness.h"

struct ScreenFixture : ::testing::Test {
  testing_support::ControllerStore store{"screen"};
  GameController* gc = GameController::getInstance();
  testing_support::Harness h;
  testing_support::GameScreen screen;
  GamePlay* game = nullptr;
  int savedGameMode = GameMode, savedWildMode = WildCardMode, savedTotalWild = TotalWildCard;

  explicit ScreenFixture(engine::Size frame = {720, 1280}, engine::FitPolicy policy = engine::FitPolicy::FixedWidth)
      : h(frame, policy) {}

  void SetUp() override {
    auto& files = engine::FileUtils::instance();
    bool known = false;
    for (const auto& p : files.searchPaths()) known = known || p == QUINDLE_ASSETS_DIR;
    if (!known) files.addSearchPath(QUINDLE_ASSETS_DIR);
    gc->setIntegerForKey("totalWildCard", 4);
    h.runEmptyScene();
  }
  void TearDown() override {
    GameMode = savedGameMode;
    WildCardMode = savedWildMode;
    TotalWildCard = savedTotalWild;
  }

  GamePlay* open(const testing_support::ScreenOptions& o = {}) {
    if (game) game->removeFromParent();
    game = screen.open(h, o);
    h.frame();
    heard();
    return game;
  }
  // Opens the screen, presses start and waits for the table to open for play.
  GamePlay* openAndDeal() {
    open();
    EXPECT_TRUE(screen.pressStart(h));
    h.advance(7.1);
    heard();
    return game;
  }

  // The back key, pressed and let go.
  void back(engine::KeyCode key = engine::KeyCode::Back) {
    h.director().getEventDispatcher().queueKey(key, true);
    h.frame();
    h.director().getEventDispatcher().queueKey(key, false);
    h.frame();
  }
  // What was played since the last call.
  std::vector<std::string> heard() {
    auto& audio = engine::AudioEngine::instance();
    std::vector<std::string> out = audio.played();
    audio.clearPlayed();
    return out;
  }
  static std::vector<std::string> click() { return {"sfx_btn_click.mp3"}; }

  PopupLayers& popups() { return game->popups(); }
  bool visible(int id) { return popups().isVisible(id); }
  float x(int id) { return popups()[id]->getPositionX(); }
  float W() const { return game->visibleSize().width; }
  // Which of the numbered layers are visible (parked ones included).
  std::vector<int> visibleLayers() {
    std::vector<int> out;
    for (int id = 0; id < popup::kCount; ++id)
      if (visible(id)) out.push_back(id);
    return out;
  }
};
