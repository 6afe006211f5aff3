// The cost of the game screen itself: building it (the table's places, the HUD and all thirty
// popup layers, as every new game does) and a frame of it idle under the options.
#include <benchmark/benchmark.h>

#include "app/game_controller.h"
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
