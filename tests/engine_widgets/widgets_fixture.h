#pragma once
// Shared setup of the widget tests: a headless engine with a running empty scene, real TrueType
// text through SDL_ttf, and the fixture pictures and effect files on the search path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/sdl_font.h"
#include "engine/core/scene.h"
#include "engine/services/file_utils.h"
#include "tests/support/harness.h"

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool fontsInstalled = false;
    if (!fontsInstalled) {
      engine::SdlFontRenderer::install();
      fontsInstalled = true;
    }
    savedPaths_ = engine::FileUtils::instance().searchPaths();
    engine::FileUtils::instance().setSearchPaths({QUINDLE_WIDGETS_FIXTURES});
    harness_.runEmptyScene();
  }
  void TearDown() override { engine::FileUtils::instance().setSearchPaths(savedPaths_); }

  engine::Scene* scene() { return harness_.scene(); }
  // Everything the running scene would put on screen now.
  std::vector<engine::RecordingRenderer::Entry> drawFrame() {
    engine::RecordingRenderer r;
    harness_.director().drawScene(r);
    return r.entries();
  }

  testing_support::Harness harness_;

 private:
  std::vector<std::string> savedPaths_;
};
