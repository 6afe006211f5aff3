// The solver inside the game: the deal of a seed as --solve reads it, a winning line played
// through the real input path, the dead-end test's question to the solver, winnable deals.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/solver/rules.h"
#include "game/solver/solver.h"
#include "game/solver_deal.h"
#include "tests/game/table_fixture.h"

using engine::Vec2;
using K = solver::Move::Kind;

namespace {

struct SolverUseTest : LayoutFixture {
  void TearDown() override {
    gc->setWinnableDeals(false);
    LayoutFixture::TearDown();
  }
  solver::Table seen() const { return solverTable(game->tableFacts()); }
  // Frames in real time until `done` holds (the solver answers from its own thread).
  template <typename F>
  bool frameUntil(F done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      h.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Each stack's card ids, bottom first: where every card lies, whatever it shows.
  static std::vector<std::vector<int>> cardIds(const solver::Table& t) {
    std::vector<std::vector<int>> out;
    for (const auto& stack : t.stacks) {
      out.emplace_back();
      for (const solver::TableCard& c : stack) out.back().push_back(c.id);
    }
    return out;
  }
  bool noMovesShown() const { return game->popups().isVisible(popup::kNoUsefulMoves); }

  // Where a drop onto stack `to` lands: its top card, or its empty place.
  Vec2 dropPoint(int to) const {
    const std::vector<Card*>& cards = game->stackList(to);
    if (!cards.empty()) return at(cards.back()) + Vec2{0, -20};
    if (to >= table::kFirstFoundation) return at(game->foundationPlaceholder(to - table::kFirstFoundation + 1));
    return at(game->pilePlaceholder(to));
  }
  // Where a finger picks the card up: a card covered by others shows only its upper edge.
  Vec2 grip(const Card* c) const {
    const std::vector<Card*>& cards = game->stackList(c->getCurStack());
    const bool covered = c->getCurStack() <= table::kLastPile && !cards.empty() && cards.back() != c;
    return at(c) + Vec2{0, covered ? 50.0f : 0.0f};
  }
  // One move of a solver's line, as a player makes it.
  void play(const solver::Move& m) {
    // A player waits until the table takes touches again (a long recycle blocks them longer).
    for (int i = 0; i < 100 && game->getGameState() != table::kStatePlay; ++i) h.advance(0.1);
    ASSERT_EQ(game->getGameState(), table::kStatePlay);
    switch (m.kind) {
      case K::Turn:
      case K::Recycle:
        h.tap(at(game->stockPlaceholder()));
        break;
      case K::Card:
        h.drag(grip(game->cardById(m.card)), dropPoint(m.to));
        break;
      case K::Wild:
        h.drag(grip(game->cardById(m.card)), dropPoint(m.to));
        if (game->popups().isVisible(popup::kWildCardPanel)) {
          // On an empty pile the player picks the king: the black one first, the red one second.
          if (m.color == 1) {
            ASSERT_TRUE(h.tapNamed("candidate:2"));
          }
          ASSERT_TRUE(h.tapNamed("btnOk"));
        }
        break;
      case K::Home: {
        const Vec2 p = at(game->cardById(m.card));
        h.tap(p);
        h.advance(0.2);
        h.tap(p);
        break;
      }
    }
    h.advance(1.0);
    // The one-move-ahead test may see no useful move on the way (a card to take back from a
    // foundation, say): the player goes on.
    if (noMovesShown()) {
      ASSERT_TRUE(h.tapNamed("btnContinue"));
    }
    h.advance(0.1);
  }
};

// The deal of a seed, as --solve and winnable deals name it, is the game's deal after seeding its
// generator with that seed: the same plan, the same table on the screen.
TEST_F(SolverUseTest, TheDealOfASeedIsTheGamesDeal) {
  for (int mode : {1, 2, 3}) {
    for (long seed : {1L, 7L, 123456789L}) {
      SCOPED_TRACE("wild mode " + std::to_string(mode) + ", seed " + std::to_string(seed));
      GameController::seedRandom(seed);
      const DealPlan game = planDeal({mode, 2}, [this](int a, int b) { return gc->getRandom(a, b); });
      const DealPlan seeded = planSeededDeal(seed, {mode, 2});
      EXPECT_EQ(seeded.wildRanks, game.wildRanks);
      EXPECT_EQ(seeded.piles, game.piles);
      EXPECT_EQ(seeded.stock, game.stock);
      EXPECT_EQ(seeded.home, game.home);
    }
  }
  for (int mode : {1, 2}) {
    SCOPED_TRACE("on the screen, wild mode " + std::to_string(mode));
    deal(1, mode, 2, 7, 5);
    h.advance(8);
    solver::WildOptions wild;
    wild.mode = mode;
    wild.total = mode == 1 ? 0 : 2;
    const solver::Table dealt = dealTable(planSeededDeal(7, {mode, 2}), 1, wild, 5);
    EXPECT_EQ(solver::checkTable(dealt), "");
    EXPECT_EQ(seen().stacks, dealt.stacks);
    EXPECT_EQ(seen().wild.total, wild.total);
    EXPECT_EQ(seen().wildStock, 5);
  }
}

// The solver's winning line, played by touches on the screen, wins the game: every card where the
// line puts it, the reward offer, the win.
TEST_F(SolverUseTest, TheWinningLinePlayedThroughTheInputWinsTheGame) {
  struct Case {
    const char* name;
    int draw, wildMode;
    long seed;
  } cases[] = {
      {"one card a turn, no wild cards", 1, 1, 7},
      {"three cards a turn, wild cards at home", 3, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deal(c.draw, c.wildMode, 2, c.seed, 5);
    gc->setIntegerForKey("usedWildCard", 0);
    gc->setBoolForKey("unlimitedwildcard", true);
    h.advance(8);
    ASSERT_EQ(game->getGameState(), table::kStatePlay);
    const solver::Table start = seen();
    ASSERT_EQ(solver::checkTable(start), "");
    const solver::Result r = solver::solve(start);
    ASSERT_EQ(r.verdict, solver::Verdict::Won) << "the seed was chosen for a won deal";
    bool usedWild = false;
    solver::Table expected = start;
    for (size_t i = 0; i < r.line.size(); ++i) {
      const solver::Move& m = r.line[i];
      SCOPED_TRACE("move " + std::to_string(i + 1) + ": " + solver::describe(m));
      play(m);
      if (HasFatalFailure()) return;
      // The cards lie where the solver's own rules put them.
      ASSERT_TRUE(solver::applyMove(expected, m));
      ASSERT_EQ(cardIds(seen()), cardIds(expected));
      if (m.kind == K::Card || m.kind == K::Wild || m.kind == K::Home) {
        ASSERT_EQ(game->cardById(m.card)->getCurStack(), m.to == solver::kHome ? table::kHomeStack : m.to);
      }
      usedWild = usedWild || m.kind == K::Wild;
    }
    if (c.wildMode != 1) {
      EXPECT_TRUE(usedWild) << "this line was meant to play a wild card";
    }
    for (int f = 1; f <= 4; ++f) EXPECT_EQ(game->stackList(table::kFirstFoundation + f - 1).size(), 13u);
    // The offer of a video that multiplies the score comes first: declined, the game is won.
    h.advance(1);
    ASSERT_TRUE(game->popups().isVisible(popup::kRewardOffer));
    ASSERT_TRUE(h.tapNamed("onNoReward"));
    h.advance(2);
    EXPECT_EQ(game->getGameState(), table::kStateWon);
  }
}

// Every heart is locked (the ace under the two, no black card to build on, no pile free), yet
// the king of diamonds can still go home and the eight of hearts turns in the stock: the
// one-move-ahead test finds moves, the solver proves the table lost.
struct LostTable : SolverUseTest {
  void SetUp() override {
    SolverUseTest::SetUp();
    foundation(1, 1, 13);
    foundation(2, 2, 13);
    foundation(3, 4, 12);
    pile(1, {id(3, 1), id(3, 2)}, 1);
    pile(2, {id(3, 3)});
    pile(3, {id(3, 4)});
    pile(4, {id(3, 5)});
    pile(5, {id(3, 6)});
    pile(6, {id(3, 7), id(4, 13)}, 1);
    pile(7, {id(3, 13), id(3, 12), id(3, 11), id(3, 10), id(3, 9)}, 4);
    deal(1, 1);
    game->setUpTable(s);
    h.advance(1);
    ASSERT_EQ(solver::solve(seen()).verdict, solver::Verdict::Lost);
  }
};

TEST_F(LostTable, TheSolversLostSaysNoUsefulMoves) {
  h.tap(at(game->stockPlaceholder()));  // the eight of hearts turns
  ASSERT_TRUE(frameUntil([&] { return game->solverState().deadEndAsked; })) << "the solver was not asked";
  EXPECT_FALSE(noMovesShown()) << "the one-move-ahead test alone finds a move";
  ASSERT_TRUE(frameUntil([&] { return noMovesShown(); }));
  EXPECT_EQ(game->getGameState(), table::kStatePopup);
  EXPECT_TRUE(game->deadEnd().shown);
  // Continue: the player goes on, and is not told twice in this game.
  ASSERT_TRUE(h.tapNamed("btnContinue"));
  h.advance(0.5);
  h.tap(at(game->stockPlaceholder()));
  h.advance(1);
  EXPECT_FALSE(game->solverState().deadEndAsked);
  EXPECT_FALSE(noMovesShown());
}

// An action while the question runs drops it: the runner forgets the search, which reports nothing,
// and the table the action leaves is asked afresh.
TEST_F(LostTable, AnActionDropsTheQuestionAndTheNextTableIsAsked) {
  const solver::Table before = seen();
  h.tap(at(game->stockPlaceholder()));
  ASSERT_TRUE(frameUntil([&] { return game->solverState().deadEndAsked; }));
  ASSERT_NE(game->solverState().asked.stacks, before.stacks);
  game->undoAction();  // in the frame that asked: the eight goes back
  EXPECT_FALSE(game->solverState().runner->busy()) << "the search for the turned stock is forgotten";
  EXPECT_FALSE(game->solverState().deadEndAsked);
  ASSERT_TRUE(frameUntil([&] { return game->solverState().deadEndAsked || noMovesShown(); }));
  EXPECT_EQ(game->solverState().asked.stacks, before.stacks);
  ASSERT_TRUE(frameUntil([&] { return noMovesShown(); }));
}

// Winnable deals only: the deal waits for the solver and is one it proved won, named by a seed
// that --solve reads the same way. A solver that proves nothing gives up after five seeds and
// deals the last.
TEST_F(SolverUseTest, WinnableDealsDealOnlyAProvedWin) {
  gc->setWinnableDeals(true);
  for (bool provable : {true, false}) {
    SCOPED_TRACE(provable ? "proved" : "nothing proved");
    const solver::Budget saved = SolverState::dealBudget;
    if (!provable) SolverState::dealBudget.maxStates = 1;
    deal(1, 1, 2, 3, 5);
    const bool dealtInTime = frameUntil([&] { return !game->stackList(1).empty(); });
    SolverState::dealBudget = saved;
    ASSERT_TRUE(dealtInTime);
    const SolverState& st = game->solverState();
    if (provable) {
      EXPECT_GE(st.tries, 1);
    } else {
      EXPECT_EQ(st.tries, SolverState::kDealTries);
    }
    EXPECT_FALSE(game->isLoadingVisible());
    h.advance(8);
    const solver::Table dealt = dealTable(planSeededDeal(st.firstSeed + st.tries - 1, {1, 2}), 1, {}, 5);
    EXPECT_EQ(seen().stacks, dealt.stacks);
    if (provable) {
      EXPECT_EQ(solver::solve(seen()).verdict, solver::Verdict::Won);
    }
  }
}

// A table laid out whole (a restored game) needs no winnable deal: a search for one is dropped and
// the table is there at once.
TEST_F(SolverUseTest, ALaidOutTableDoesNotWaitForAWinnableDeal) {
  gc->setWinnableDeals(true);
  pile(1, {id(1, 13)});
  deal(1, 1);
  EXPECT_TRUE(game->solverState().searchingDeal || !game->stackList(1).empty());
  game->setUpTable(s);
  EXPECT_FALSE(game->solverState().searchingDeal);
  EXPECT_FALSE(game->isLoadingVisible());
  EXPECT_EQ(ids(1), std::vector<int>{id(1, 13)});
  h.advance(1);
  EXPECT_EQ(ids(1), std::vector<int>{id(1, 13)}) << "no late deal over it";
}

}  // namespace
