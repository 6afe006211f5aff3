#pragma once
// A headless table for game tests: the generated artwork on the search path (so pictures have
// their real sizes), a fresh key-value store in a temporary folder behind GameController, and
// the option globals put back afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_controller.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/key_value_store.h"
#include "game/options.h"
#include "tests/support/harness.h"

struct GameFixture : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("quindle-game-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<engine::KeyValueStore> store;
  GameController* gc = GameController::getInstance();
  testing_support::Harness h;
  engine::Scene* scene = nullptr;

  int savedCardFront = CardFront, savedCardTheme = CurCardTheme, savedTotalWild = TotalWildCard;
  int savedWildMode = WildCardMode, savedGameMode = GameMode, savedTheme = CurTheme;

  void SetUp() override {
    auto& files = engine::FileUtils::instance();
    bool known = false;
    for (const auto& p : files.searchPaths()) known = known || p == QUINDLE_ASSETS_DIR;
    if (!known) files.addSearchPath(QUINDLE_ASSETS_DIR);
    std::filesystem::remove_all(dir);
    store = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::pathIn(dir));
    gc->setStore(store.get());
    gc->loadSwitches();
    engine::AudioEngine::instance().clearPlayed();
    scene = h.runEmptyScene();
  }
  void TearDown() override {
    CardFront = savedCardFront;
    CurCardTheme = savedCardTheme;
    TotalWildCard = savedTotalWild;
    WildCardMode = savedWildMode;
    GameMode = savedGameMode;
    CurTheme = savedTheme;
    gc->setStore(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }
};
