// The table's cost in simulated time: dealing and settling a game, playing legal moves through
// the real input path (touch, rules, animations, follow-up checks), and undoing them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "app/game_controller.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_font.h"
#include "engine/core/display_list.h"
#include "engine/services/font.h"
#include "engine/services/file_utils.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/table_constants.h"
#include "tests/support/controller_support.h"
#include "tests/support/game_screen.h"
#include "tests/support/harness.h"

namespace {

struct Table {
  testing_support::ControllerStore store{"bench-game"};
  testing_support::Harness h;
  testing_support::GameScreen screen;
  GamePlay* game = nullptr;

  // `pictures`: the pictures are read and drawn as the window draws them (the harness's own
  // stand-ins have no pixels: a canvas would draw nothing).
  explicit Table(long seed, bool pictures = false) {
    if (pictures) engine::SdlBackend::installHeadless();
    engine::FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
    GameController::getInstance()->setSFXEnabled(false);
    h.runEmptyScene();
    game = screen.open(h);
    GameController::seedRandom(seed);
    screen.pressStart(h);
  }

  // Cards that a tap would place somewhere: the open tops and runs, and the waste top.
  std::vector<Card*> movable() const {
    std::vector<Card*> out;
    auto facts = [&](const Card* c) {
      const auto& pile = game->stackList(c->getCurStack());
      return CardFacts{c->isCardOpen(), c->getCardType(), c->getCardNum(), c->getCardColor(), c->getCurStack(),
                       c->isWildCard(), c->isAssigned(), !pile.empty() && pile.back() == c};
    };
    std::vector<Card*> candidates;
    for (int p = 1; p <= 7; ++p)
      for (Card* c : game->stackList(p))
        if (c->isCardOpen() && !c->isWildCard()) candidates.push_back(c);
    for (Card* c : game->stackList(table::kStockStack))
      if (c->isCardOpen() && c->getLocalZOrder() == table::kWasteTopZ && !c->isWildCard()) candidates.push_back(c);
    for (Card* c : candidates) {
      const CardFacts me = facts(c);
      bool ok = false;
      for (int s = 1; s <= 13 && !ok; ++s) {
        if (s == table::kStockStack || s == table::kHomeStack) continue;
        const auto& list = game->stackList(s);
        if (list.empty()) {
          ok = (s <= 7 && me.num == 13 && me.stack != s) || (s >= 10 && me.num == 1);
          continue;
        }
        const CardFacts top = facts(list.back());
        ok = isPileTopTarget(top, me) || (facts(c).topOfItsPile || me.stack == table::kStockStack
                                              ? isFoundationTopTarget(top, me) : false);
      }
      if (ok) out.push_back(c);
    }
    return out;
  }

  // Frames until input is open again and no card moves; the simulated seconds it took.
  double settle() {
    int frames = 0;
    for (; frames < 600; ++frames) {
      bool moving = game->getGameState() != table::kStatePlay || game->getNumberOfRunningActions() > 0;
      for (int id = 0; id < 52 && !moving; ++id) moving = game->regularCard(id)->getNumberOfRunningActions() > 0;
      for (const Card* w : game->wildCards()) moving = moving || w->getNumberOfRunningActions() > 0;
      if (!moving) break;
      h.frame();
    }
    return frames * testing_support::Harness::kFrame;
  }

  // One legal move by touch (a card placed, or the stock turned); then the table settles.
  void move(TableRandom& rng) {
    const std::vector<Card*> cards = movable();
    engine::Vec2 where;
    if (!cards.empty() && rng.below(3) != 0) {
      // Held by its upper edge, which shows even when cards lie on it.
      where = cards[rng.below(uint32_t(cards.size()))]->getPosition() + engine::Vec2{0, 50};
    } else {
      where = game->geometry().stock;
    }
    h.tap(where);
    for (int i = 0; i < 300 && game->getGameState() != table::kStatePlay; ++i) h.frame();
  }
};

void BM_DealAndSettle(benchmark::State& state) {
  long seed = 1;
  for (auto _ : state) {
    Table t(seed++);
    t.h.advance(8.0);
    benchmark::DoNotOptimize(t.game->getGameState());
  }
  state.SetLabel("one deal, 8 s simulated");
}
BENCHMARK(BM_DealAndSettle)->Unit(benchmark::kMillisecond);

void BM_TwoHundredMoves(benchmark::State& state) {
  long seed = 1;
  int64_t moves = 0, counted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<Table>(seed);
    t->h.advance(7.5);
    TableRandom rng(uint64_t(seed++));
    state.ResumeTiming();
    for (int i = 0; i < 200; ++i) t->move(rng);
    moves += 200;
    counted += t->game->getMoves();
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
  // How many of the touches the table counted as moves (stock turns included).
  state.counters["counted"] = benchmark::Counter(double(counted), benchmark::Counter::kAvgIterations);
  state.counters["per_move"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwoHundredMoves)->Unit(benchmark::kMillisecond);

// One frame of a card dragged over the dealt table, as a 540 x 960 window shows it: the touch,
// the step, the frame compared with the last one and the changed rectangles redrawn. The
// window adds only the presenting of those rectangles. "cold" sleeps a frame's time between
// frames, as the window does: the caches and the processor are then cold at each frame, and a
// frame costs several times what it costs back to back. The step, damage and redraw counters
// are the microseconds of processor time each part took.
void BM_DragFrameOverTheDealtTable(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  auto cpuNs = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
  };
  double stepNs = 0, damageNs = 0, redrawNs = 0;
  engine::SdlFontRenderer::install();
  {
    Table t(7, true);
    t.h.director().getView().setFrameSize({540, 960});
    t.h.advance(7.5);
    auto canvas = engine::SdlCanvas::createOffscreen(540, 960);
    engine::FrameDamage damage;
    canvas->redraw((damage.update(t.h.director()), damage.current()), {{0, 0, 540, 960}}, 0.75f);
    const engine::Vec2 from = t.game->stackList(1).back()->getPosition() + engine::Vec2{0, 50};
    auto& events = t.h.director().getEventDispatcher();
    events.queueTouch(engine::TouchPhase::Began, 0, from);
    t.h.frame();
    long pixels = 0;
    int i = 0;
    for (auto _ : state) {
      const float a = float(i++) * 0.04f;  // once round in about 2.6 s
      events.queueTouch(engine::TouchPhase::Moved, 0, from + engine::Vec2{200 * std::sin(a), -260 * (1 - std::cos(a))});
      const double t0 = cpuNs();
      t.h.frame();
      const double t1 = cpuNs();
      const auto& areas = damage.update(t.h.director());
      const double t2 = cpuNs();
      canvas->redraw(damage.current(), areas, 0.75f);
      const double t3 = cpuNs();
      stepNs += t1 - t0;
      damageNs += t2 - t1;
      redrawNs += t3 - t2;
      for (const auto& r : areas) pixels += r.area();
      if (cold) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        state.ResumeTiming();
      }
    }
    auto perFrame = [&state](double ns) { return benchmark::Counter(ns / 1e3, benchmark::Counter::kAvgIterations); };
    state.counters["step"] = perFrame(stepNs);
    state.counters["damage"] = perFrame(damageNs);
    state.counters["redraw"] = perFrame(redrawNs);
    state.counters["pixels"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
    state.counters["quads"] = double(damage.current().items().size());
  }
  engine::FontRenderer::install(nullptr);
  engine::SdlBackend::shutdown();
}
BENCHMARK(BM_DragFrameOverTheDealtTable)->ArgName("cold")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameOverTheDealtTable)->ArgName("cold")->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Undo of 200 recorded actions, newest first: each press of the undo button and the frames until
// its animation has settled and the table takes touches again.
void BM_UndoTwoHundredActions(benchmark::State& state) {
  long seed = 1;
  int64_t undos = 0;
  double simulated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<Table>(seed);
    t->h.advance(7.5);
    TableRandom rng(uint64_t(seed++));
    for (int i = 0; i < 2000 && t->game->undo().size() < 200; ++i) t->move(rng);
    const size_t records = t->game->undo().size();
    state.ResumeTiming();
    while (!t->game->undo().empty()) {
      t->h.tapNamed("btnUndo");
      simulated += t->settle();
    }
    undos += int64_t(records);
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
  state.counters["per_undo"] = benchmark::Counter(double(undos), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Simulated time from the press until the table takes touches again, on average.
  state.counters["settle_s"] = benchmark::Counter(simulated / double(std::max<int64_t>(undos, 1)));
}
BENCHMARK(BM_UndoTwoHundredActions)->Unit(benchmark::kMillisecond);

}  // namespace
