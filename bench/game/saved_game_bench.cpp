// The saved game: `saveData` of a full table with 200 undo records, durable on disk (the store's
// transaction with its fsync), and `fetchData` from that record to a settled table (the cards
// built and placed, input open again). Goals: at most 10 ms to save, 30 ms to restore. The
// store lives in a scratch folder under $TMPDIR, so the figures are those of that disk.
#include <benchmark/benchmark.h>

#include "app/game_controller.h"
#include "engine/services/file_utils.h"
#include "game/game_play.h"
#include "game/savedgame.h"
#include "game/table_constants.h"
#include "tests/game/saved_record_cases.h"
#include "tests/support/controller_support.h"
#include "tests/support/game_screen.h"
#include "tests/support/harness.h"

namespace {

struct SavedTable {
  testing_support::ControllerStore store{"bench-saved"};
  testing_support::Harness h;
  testing_support::GameScreen screen;
  GamePlay* game = nullptr;

  SavedTable() {
    engine::FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
    GameController* gc = GameController::getInstance();
    gc->setSFXEnabled(false);
    gc->setIntegerForKey("totalWildCard", 5);
    h.runEmptyScene();
    writeRecord();
  }
  void writeRecord() { GameController::getInstance()->setStoredTexts(savedgame::write(saved_cases::withStockTurns(200))); }
  // A new game screen offering the record.
  void reopen() {
    if (game) game->removeFromParent();
    game = screen.open(h);
    h.frame();
  }
  // Frames until input is open again; false if it never is.
  bool settle() {
    for (int frames = 0; frames < 600; ++frames) {
      if (game->getGameState() == table::kStatePlay) return true;
      h.frame();
    }
    return false;
  }
};

void BM_SaveData(benchmark::State& state) {
  SavedTable t;
  t.reopen();
  t.game->fetchData();
  if (!t.settle() || t.game->savedRecord().undo.size() < 200) {
    state.SkipWithError("the table was not restored");
    return;
  }
  for (auto _ : state)
    if (!t.game->saveData()) state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMillisecond);

void BM_FetchData(benchmark::State& state) {
  SavedTable t;
  for (auto _ : state) {
    state.PauseTiming();
    t.reopen();
    state.ResumeTiming();
    t.game->fetchData();
    if (!t.settle()) state.SkipWithError("the table did not settle");
  }
}
BENCHMARK(BM_FetchData)->Unit(benchmark::kMillisecond);

}  // namespace
