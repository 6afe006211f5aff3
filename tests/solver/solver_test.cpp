// Verdicts on hand-made tables whose answer is known by hand, winning lines that replay on the
// game's rules, and the budgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "game/solver/board.h"
#include "game/solver/random_deal.h"
#include "tests/solver/tables.h"

using solver::Verdict;
using solver_test::TableBuilder;
using K = solver::Move::Kind;

namespace {

// Every suit home but hearts. Each pile shows a heart and nothing can move: the ace lies under
// the two of its own suit, the two needs a black three that no pile offers, and every pile is
// in use, so no king can come back from a foundation to build one.
TableBuilder lockedHearts() {
  return TableBuilder()
      .pile(1, {"AH"}, {"2H"})
      .pile(2, {}, {"3H"})
      .pile(3, {}, {"4H"})
      .pile(4, {}, {"5H"})
      .pile(5, {}, {"6H"})
      .pile(6, {}, {"7H"})
      .pile(7, {"KH", "QH", "JH", "TH", "9H"}, {"8H"});
}

// The same lock, with wild card 100 already spent as a black two on the three of hearts: it must
// go home and come back as a black three on the four.
TableBuilder lockedWithWildOnThree() {
  return lockedHearts().wildOn(2, 0, 2, 0);
}

// Hearts up to the ten on their foundation; the jack, queen and king face down in the stock, the
// king turned last. Three at a time turn them all at once with the king on top.
TableBuilder heartsInTheStock(int draw) { return TableBuilder(draw).stock({"KH", "QH", "JH"}); }

std::vector<solver::Move::Kind> kinds(const std::vector<solver::Move>& line) {
  std::vector<solver::Move::Kind> out;
  for (const auto& m : line) out.push_back(m.kind);
  return out;
}

// The eight of hearts lies face down on the seven of hearts and on both black nines: it can
// neither go home nor onto a nine.
TableBuilder eightAboveItsPlaces() { return TableBuilder().pile(1, {"7H", "9S", "9C", "8H"}, {"KD"}); }

TEST(Solver, VerdictsOnHandMadeTables) {
  struct Case {
    const char* name;
    std::function<solver::Table()> table;
    Verdict want;
  };
  auto with = [](TableBuilder b, auto&& change) {
    solver::Table t = b.finish();
    change(t);
    return t;
  };
  const std::vector<Case> cases = {
      {"won in three moves", [] { return TableBuilder().pile(1, {"QH"}, {"JH"}).pile(2, {}, {"KH"}).finish(); },
       Verdict::Won},
      {"lost: a card locked under its own suit", [] { return lockedHearts().finish(); }, Verdict::Lost},
      {"won only with a wild card", [] { return lockedHearts().wilds(1, 1).atHome(0).finish(); }, Verdict::Won},
      {"lost: a card above both its places and a lower card of its suit",
       [] { return eightAboveItsPlaces().finish(); }, Verdict::Lost},
      {"won with a wild card to lay the eight on",
       [] { return eightAboveItsPlaces().wilds(1, 1).atHome(0).finish(); }, Verdict::Won},
      {"lost without one: the stock of wild cards is empty", [] { return lockedHearts().wilds(1, 0).atHome(0).finish(); },
       Verdict::Lost},
      {"lost without one: wild cards out of play",
       [] { return lockedHearts().wilds(2, 5, true, 1).atHome(0).atHome(1).finish(); }, Verdict::Lost},
      {"lost without one: the one at home is spent",
       [=] { return with(lockedHearts().wilds(1, 3).atHome(0), [](solver::Table& t) { t.stacks[9][0].spent = true; }); },
       Verdict::Lost},
      {"won by sending a wild card home and using it again", [] { return lockedWithWildOnThree().wilds(1, 1).finish(); },
       Verdict::Won},
      {"lost when a wild card may be used once", [] { return lockedWithWildOnThree().wilds(1, 1, false).finish(); },
       Verdict::Lost},
      {"lost when the second use finds the stock empty", [] { return lockedWithWildOnThree().wilds(1, 0).finish(); },
       Verdict::Lost},
      {"one card at a time: the jack comes first", [] { return heartsInTheStock(1).finish(); }, Verdict::Won},
      {"three at a time: won by bringing the king of spades down for the queen",
       [] { return heartsInTheStock(3).finish(); }, Verdict::Won},
      {"three at a time, foundations keeping their cards: lost",
       [=] { return with(heartsInTheStock(3), [](solver::Table& t) { t.foundationToTableau = false; }); },
       Verdict::Lost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const solver::Table table = c.table();
    ASSERT_EQ(solver::checkTable(table), "");
    const solver::Result r = solver::solve(table);
    EXPECT_EQ(r.verdict, c.want) << solver::verdictName(r.verdict) << ", " << solver::stopName(r.stop) << " " << r.error;
    EXPECT_EQ(r.stop, solver::Stop::Finished);
    if (c.want == Verdict::Won) {
      solver_test::expectWinningLine(table, r.line);
    } else {
      EXPECT_TRUE(r.line.empty());
    }
  }
}

// A card that can never leave its pile makes the table lost before any table is searched; a
// lower card of its suit or one of its places within reach takes that away.
TEST(Solver, ACardThatCanNeverLeaveItsPileIsSeenAtOnce) {
  const solver::Result stuck = solver::solve(eightAboveItsPlaces().finish());
  EXPECT_EQ(stuck.verdict, Verdict::Lost);
  EXPECT_EQ(stuck.states, 0u);
  for (const TableBuilder& free : {TableBuilder().pile(1, {"9S", "9C", "8H"}, {"KD"}).pile(2, {}, {"7H"}),
                                   TableBuilder().pile(1, {"7H", "9C", "8H"}, {"KD"}).pile(2, {}, {"9S"})}) {
    solver::detail::Deal d;
    solver::detail::Board b;
    solver::detail::buildBoard(TableBuilder(free).finish(), d, b);
    EXPECT_FALSE(solver::detail::someCardStuck(d, b));
  }
}

TEST(Solver, TheLinesSayWhatTheGameMustDo) {
  // Three moves, all to the foundations: jack, then the queen it uncovered, then the king.
  const solver::Result few = solver::solve(TableBuilder().pile(1, {"QH"}, {"JH"}).pile(2, {}, {"KH"}).finish());
  ASSERT_EQ(few.verdict, Verdict::Won);
  ASSERT_EQ(few.line.size(), 3u);
  EXPECT_EQ(solver::describe(few.line[0]), "JH 1>12");
  EXPECT_EQ(solver::describe(few.line[1]), "QH 1>12");
  EXPECT_EQ(solver::describe(few.line[2]), "KH 2>12");
  EXPECT_EQ(few.faceDownRead, 1);

  // The wild card gives a black three on the four of hearts, with the cost named.
  const solver::Table locked = lockedHearts().wilds(1, 1).atHome(0).finish();
  const solver::Result wild = solver::solve(locked);
  ASSERT_EQ(wild.verdict, Verdict::Won);
  const auto w = std::find_if(wild.line.begin(), wild.line.end(), [](const auto& m) { return m.kind == K::Wild; });
  ASSERT_NE(w, wild.line.end());
  EXPECT_EQ(w->card, 100);
  EXPECT_EQ(w->from, solver::kHome);
  EXPECT_EQ(w->num, 3);
  EXPECT_EQ(w->color, 0);
  EXPECT_EQ(std::count_if(wild.line.begin(), wild.line.end(), [](const auto& m) { return m.kind == K::Wild; }), 1);

  // Three at a time: turn, king to an empty pile, the king of spades down, the queen on it, ...
  const solver::Result three = solver::solve(heartsInTheStock(3).finish());
  ASSERT_EQ(three.verdict, Verdict::Won);
  const auto k = kinds(three.line);
  EXPECT_EQ(k.front(), K::Turn);
  EXPECT_TRUE(std::any_of(three.line.begin(), three.line.end(),
                          [](const auto& m) { return m.kind == K::Card && m.from >= solver::kFirstFoundation; }))
      << "a black king comes back from its foundation";
}

TEST(Solver, SeededDealsGiveReplayableLines) {
  // A handful of ordinary deals of each kind: whatever is won, its line replays to a win.
  const solver::DealOptions kinds[] = {
      {1, {}, 0},
      {3, {}, 0},
      {1, {2, 2, true, false}, 5},
      {3, {3, 2, true, false}, 5},
      {1, {2, 2, false, false}, 2},
  };
  solver::Budget budget;
  budget.maxStates = 50'000;
  int won = 0;
  for (const auto& options : kinds) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << "draw " << options.draw << " wild mode " << options.wild.mode << " seed " << seed);
      const solver::Table table = solver::randomDeal(seed, options);
      ASSERT_EQ(solver::checkTable(table), "");
      const solver::Result r = solver::solve(table, budget);
      EXPECT_TRUE(r.error.empty()) << r.error;
      EXPECT_EQ(r.faceDownRead, 21 + int(table.stacks[solver::kStock].size())) << "all but the seven pile tops";
      if (r.verdict == Verdict::Won) {
        ++won;
        solver_test::expectWinningLine(table, r.line);
      }
    }
  }
  EXPECT_GT(won, 20);
}

TEST(Solver, TheBudgetStopsAHardDealWithUnknown) {
  // Seed 19 is a lost deal whose proof takes the search over a million tables.
  const solver::Table hard = solver::randomDeal(19, {1, {}, 0});
  solver::Budget states;
  states.maxStates = 3000;
  const solver::Result byStates = solver::solve(hard, states);
  EXPECT_EQ(byStates.verdict, Verdict::Unknown);
  EXPECT_EQ(byStates.stop, solver::Stop::StateBudget);
  EXPECT_EQ(byStates.states, 3000u);
  EXPECT_TRUE(byStates.line.empty());

  solver::Budget time;
  time.maxTime = std::chrono::milliseconds(0);
  const solver::Result byTime = solver::solve(hard, time);
  EXPECT_EQ(byTime.verdict, Verdict::Unknown);
  EXPECT_EQ(byTime.stop, solver::Stop::TimeBudget);
  EXPECT_LT(byTime.states, 2000u) << "the clock is read every few hundred tables";
}

TEST(Solver, ACancelledSearchStopsAtOnce) {
  std::atomic<bool> cancel{true};
  const solver::Result r = solver::solve(solver::randomDeal(19, {1, {}, 0}), {}, &cancel);
  EXPECT_EQ(r.verdict, Verdict::Unknown);
  EXPECT_EQ(r.stop, solver::Stop::Cancelled);
  EXPECT_LT(r.states, 2000u);
}

TEST(Solver, ATableTheGameCannotHoldIsRefused) {
  solver::Table t = TableBuilder().pile(1, {"QH"}, {"JH"}).pile(2, {}, {"KH"}).finish();
  t.stacks[3].push_back(t.stacks[10].back());
  const solver::Result r = solver::solve(t);
  EXPECT_EQ(r.verdict, Verdict::Unknown);
  EXPECT_EQ(r.stop, solver::Stop::BadTable);
  EXPECT_NE(r.error.find("lies twice"), std::string::npos);
}

// A table laid out by hand (as the game's tests do) may bury more cards in a pile than a deal
// ever does: it is refused with a reason, not read past the compact form's room.
TEST(Solver, ATableBeyondTheSolversRoomIsRefused) {
  solver::Table t;
  for (int id = 0; id < 52; ++id) t.stacks[size_t(id < 30 ? 1 : solver::kStock)].push_back({.id = id, .faceUp = id == 29});
  const solver::Result r = solver::solve(t);
  EXPECT_EQ(r.verdict, Verdict::Unknown);
  EXPECT_EQ(r.stop, solver::Stop::BadTable);
  EXPECT_NE(r.error.find("pile 1 holds more cards"), std::string::npos) << r.error;
}

}  // namespace
