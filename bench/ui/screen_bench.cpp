// The cost of the game screen itself: building it (the table's places, the HUD and all thirty
// popup layers, as every new game does; the how-to-play text is borrowed from the screen before),
// a frame of it idle under the options, and a drawn frame of the how-to-play page scrolling.
#include <benchmark/benchmark.h>

#include "app/game_controller.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_font.h"
#include "engine/nodes/scroll_view.h"
#include "engine/services/file_utils.h"
#include "game/game_play.h"
#include "tests/support/controller_support.h"
#include "tests/support/game_screen.h"
#include "tests/support/harness.h"

namespace {

struct Screen {
  testing_support::ControllerStore store{"bench-screen"};
  testing_support::Harness h;
  testing_support::GameScreen screen;
  Screen() {
    engine::FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
    GameController::getInstance()->setSFXEnabled(false);
    h.runEmptyScene();
  }
};

void BM_BuildGameScreen(benchmark::State& state) {
  Screen s;
  size_t nodes = 0;
  for (auto _ : state) {
    GamePlay* game = s.screen.open(s.h);
    state.PauseTiming();
    nodes = 0;
    std::vector<engine::Node*> todo{game};
    while (!todo.empty()) {
      engine::Node* n = todo.back();
      todo.pop_back();
      ++nodes;
      for (engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    game->removeFromParent();
    s.h.frame();  // frees it
    state.ResumeTiming();
  }
  state.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_BuildGameScreen)->Unit(benchmark::kMillisecond);

void BM_IdleFrameUnderTheOptions(benchmark::State& state) {
  Screen s;
  s.screen.open(s.h);
  for (auto _ : state) s.h.frame();
}
BENCHMARK(BM_IdleFrameUnderTheOptions)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A frame of the how-to-play page while the player drags its text, drawn into the offscreen
// software canvas with the real fonts: the whole text is laid out once, each frame draws only
// what the page shows.
void BM_ScrollHowToPlayFrame(benchmark::State& state) {
  engine::SdlBackend::installHeadless();
  engine::SdlFontRenderer::install();
  {
    Screen s;
    GamePlay* game = s.screen.open(s.h);
    game->popups().park(popup::kHowToPlay, 0);
    auto canvas = engine::SdlCanvas::createOffscreen(720, 1280);
    auto* list = dynamic_cast<engine::ScrollView*>(GameController::getInstance()->howToPlayText()->getParent()->getParent());
    float percent = 0, step = 0.5f;
    for (auto _ : state) {
      list->jumpToPercentVertical(percent);
      if (percent + step > 100 || percent + step < 0) step = -step;
      percent += step;
      s.h.frame();
      canvas->drawFrame(s.h.director(), 1);
    }
    state.counters["textHeight"] = double(list->getInnerContainerSize().height);
    game->removeFromParent();
    s.h.frame();
  }
  GameController::getInstance()->clearHowToPlayText();
  engine::SdlBackend::shutdown();
}
BENCHMARK(BM_ScrollHowToPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
