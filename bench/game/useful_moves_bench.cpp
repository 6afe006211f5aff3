// The search of useful moves on a dealt table: the hint list, the dead-end test on a table with
// moves (it stops at the first) and on a dead one (it looks at every card), and reading the
// table's facts off the game screen, which every hint and dead-end test does first.
#include <benchmark/benchmark.h>

#include "app/game_controller.h"
#include "engine/services/file_utils.h"
#include "game/game_play.h"
#include "game/useful_moves.h"
#include "tests/support/controller_support.h"
#include "tests/support/game_screen.h"
#include "tests/support/harness.h"

namespace {

struct DealtTable {
  testing_support::ControllerStore store{"bench-moves"};
  testing_support::Harness h;
  testing_support::GameScreen screen;
  GamePlay* game = nullptr;

  DealtTable() {
    engine::FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
    GameController::getInstance()->setSFXEnabled(false);
    h.runEmptyScene();
    game = screen.open(h);
    GameController::seedRandom(7);
    screen.pressStart(h);
    h.advance(8);  // the deal settles
  }
};

DealtTable& table() {
  static DealtTable t;
  return t;
}

// Every card face up in the tableau and in the stock, nothing anywhere to go: the whole search.
TableFacts deadTable() {
  TableFacts t;
  int id = 0;
  auto card = [&](bool open) {
    const int i = id++;
    return TableCard{i, open, i / 13 + 1, 5, (i / 13) < 2 ? 0 : 1, false, false, false};
  };
  for (auto& p : t.piles)
    for (int k = 0; k < 7; ++k) p.push_back(card(k == 6));
  while (id < 52) t.stock.push_back(card(false));
  t.foundationMarkedEmpty.fill(false);
  t.wildCardMode = 1;
  return t;
}

void BM_HintList(benchmark::State& state) {
  const TableFacts facts = table().game->tableFacts();
  for (auto _ : state) benchmark::DoNotOptimize(findUsefulMoves(facts));
}
BENCHMARK(BM_HintList);

void BM_DeadEndTest_DealtTable(benchmark::State& state) {
  const TableFacts facts = table().game->tableFacts();
  for (auto _ : state) benchmark::DoNotOptimize(hasUsefulMove(facts));
}
BENCHMARK(BM_DeadEndTest_DealtTable);

void BM_DeadEndTest_DeadTable(benchmark::State& state) {
  const TableFacts facts = deadTable();
  if (hasUsefulMove(facts)) state.SkipWithError("the dead table has a move");
  for (auto _ : state) benchmark::DoNotOptimize(hasUsefulMove(facts));
}
BENCHMARK(BM_DeadEndTest_DeadTable);

void BM_TableFacts(benchmark::State& state) {
  GamePlay* game = table().game;
  for (auto _ : state) benchmark::DoNotOptimize(game->tableFacts());
}
BENCHMARK(BM_TableFacts);

}  // namespace
