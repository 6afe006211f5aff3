#pragma once
// A headless table for game tests: the generated artwork on the search path (so pictures have
// their real sizes), a fresh key-value store in a temporary folder behind GameController, and
// the option globals put back afterwards.

#include <gtest/gtest.h>

#include "app/game_controller.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "game/options.h"
#include "tests/support/controller_support.h"
#include "tests/support/harness.h"
#include "tests/support/option_globals.h"

struct GameFixture : ::testing::Test {
  testing_support::ControllerStore store{"game"};
  GameController* gc = GameController::getInstance();
  testing_support::Harness h;
  engine::Scene* scene = nullptr;

  testing_support::SavedOptionGlobals savedOptions;

  void SetUp() override {
    auto& files = engine::FileUtils::instance();
    bool known = false;
    for (const auto& p : files.searchPaths()) known = known || p == QUINDLE_ASSETS_DIR;
    if (!known) files.addSearchPath(QUINDLE_ASSETS_DIR);
    engine::AudioEngine::instance().clearPlayed();
    scene = h.runEmptyScene();
  }
};
