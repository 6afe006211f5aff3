// The fast search against the plain rules: on small random tables an exhaustive search over
// legalMoves() (no pruning, no shortcuts) must reach the same verdict; and every step the
// search considers must be one the game allows and lead to the table the game would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "game/solver/board.h"
#include "game/solver/random_deal.h"
#include "tests/solver/tables.h"

namespace {

using namespace solver;

struct Random {
  uint64_t state;
  uint32_t below(uint32_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t((state >> 33) % n);
  }
};

// Tables that differ only in the order of piles without face-down cards play alike; merging them
// keeps the exhaustive search small without pruning any move.
std::string key(const Table& t) {
  auto cards = [](const std::vector<TableCard>& s) {
    std::string k;
    for (const TableCard& c : s) {
      k.push_back(char(c.id));
      k.push_back(char(c.faceUp | c.spent << 1 | (c.homeSpot + 1) << 2));
      k.push_back(char(c.num | c.color << 4));
    }
    k.push_back('/');
    return k;
  };
  std::vector<std::string> open;
  std::string k;
  for (int s = 1; s < kStackCount; ++s) {
    const auto& stack = t.stacks[size_t(s)];
    const bool loose = s <= kLastPile && std::all_of(stack.begin(), stack.end(), [](auto& c) { return c.faceUp; });
    (loose ? open.emplace_back() : k) += cards(stack);
  }
  std::sort(open.begin(), open.end());
  for (const std::string& o : open) k += o;
  k += std::to_string(t.wildStock);
  return k;
}

enum class Exhaustive { Won, Lost, TooBig };

// Every table reachable by the game's own moves, until a won one.
Exhaustive exhaustiveSearch(const Table& start, size_t cap) {
  std::unordered_set<std::string> seen{key(start)};
  std::vector<Table> open{start};
  while (!open.empty()) {
    Table t = std::move(open.back());
    open.pop_back();
    if (isWon(t)) return Exhaustive::Won;
    for (const Move& m : legalMoves(t)) {
      Table next = t;
      if (!applyMove(next, m)) {
        ADD_FAILURE() << "a listed move is refused: " << describe(m);
        return Exhaustive::TooBig;
      }
      if (!seen.insert(key(next)).second) continue;
      if (seen.size() > cap) return Exhaustive::TooBig;
      open.push_back(std::move(next));
    }
  }
  return Exhaustive::Lost;
}

// Most cards home; the few left spread over piles (only their tops face up) and the stock,
// with wild cards of every kind of option.
Table smallTable(Random& rng, bool foundationToTableau, int maxOffPerSuit) {
  Table t;
  t.draw = rng.below(2) ? 3 : 1;
  t.foundationToTableau = foundationToTableau;
  std::vector<int> rest;
  for (int type = 1; type <= 4; ++type) {
    const int height = 13 - int(rng.below(uint32_t(maxOffPerSuit) + 1));
    for (int num = 1; num <= 13; ++num)
      if (num <= height)
        t.stacks[size_t(kFirstFoundation + type - 1)].push_back({idOf(type, num), true});
      else
        rest.push_back(idOf(type, num));
  }
  t.wild.mode = int(rng.below(3)) + 1;
  t.wild.total = int(rng.below(2)) + 1;
  t.wild.multiUse = rng.below(2) != 0;
  t.wild.useBeyondStock = rng.below(4) == 0;
  t.wildStock = int(rng.below(3));
  for (int k = 0; k < t.wild.total; ++k) {
    if (t.wild.mode == 3)
      rest.push_back(kWildIdBase + k);
    else
      t.stacks[kHome].push_back({kWildIdBase + k, true});
  }
  for (size_t i = rest.size(); i > 1; --i) std::swap(rest[i - 1], rest[rng.below(uint32_t(i))]);
  std::vector<int> stock;
  for (int id : rest) {
    if (rng.below(4) == 0)
      stock.push_back(id);
    else
      t.stacks[size_t(kFirstPile + rng.below(4))].push_back({id, false});  // deep piles lock cards
  }
  for (int p = kFirstPile; p <= kLastPile; ++p)
    if (!t.stacks[size_t(p)].empty()) t.stacks[size_t(p)].back().faceUp = true;
  const size_t down = stock.empty() ? 0 : rng.below(uint32_t(stock.size()) + 1);
  for (size_t i = 0; i < stock.size(); ++i) t.stacks[kStock].push_back({stock[i], i >= down});
  return t;
}

std::string options(const Table& t) {
  std::string s = "draw " + std::to_string(t.draw) + ", wild mode " + std::to_string(t.wild.mode) + " x" +
                  std::to_string(t.wild.total) + ", stock " + std::to_string(t.wildStock);
  if (t.wild.multiUse) s += ", multi-use";
  if (t.wild.useBeyondStock) s += ", on credit";
  if (!t.foundationToTableau) s += ", foundations keep their cards";
  return s;
}

struct Tally {
  int won = 0, lost = 0, tooBig = 0;
};

// solve() (and, with `alsoUnpruned`, the search without prunings) against `truth` on 300 small
// random tables; truth gives no verdict for a table too big for it. Winning lines must replay.
Tally holdAgainst(uint64_t seed, bool foundationToTableau, int maxOffPerSuit,
                  const std::function<std::optional<Verdict>(const Table&)>& truth, bool alsoUnpruned) {
  Random rng{seed};
  Tally tally;
  Budget budget;
  budget.maxStates = 5'000'000;
  budget.maxTime = std::chrono::seconds(60);
  for (int n = 0; n < 300; ++n) {
    const Table t = smallTable(rng, foundationToTableau, maxOffPerSuit);
    EXPECT_EQ(checkTable(t), "") << "case " << n;
    const std::optional<Verdict> want = truth(t);
    if (!want) {
      ++tally.tooBig;
      continue;
    }
    (*want == Verdict::Won ? tally.won : tally.lost)++;
    for (const bool pruned : {true, false}) {
      if (!pruned && !alsoUnpruned) continue;
      const Result r = pruned ? solve(t, budget) : detail::solveWithoutPruning(t, budget);
      EXPECT_EQ(r.stop, Stop::Finished) << "case " << n;
      EXPECT_EQ(r.verdict, *want) << "case " << n << (pruned ? "" : " without pruning") << ": " << options(t);
      if (r.verdict == Verdict::Won) solver_test::expectWinningLine(t, r.line);
    }
  }
  // Enough of both to mean something.
  EXPECT_GT(tally.won, 100);
  EXPECT_GT(tally.lost, 20);
  EXPECT_LT(tally.tooBig, 30);
  std::printf("compared %d won and %d lost tables; %d too big\n", tally.won, tally.lost, tally.tooBig);
  return tally;
}

// Cards coming back from the foundations would let a search unwind whole suits onto empty
// piles, far too many tables to list one by one: these tables keep their foundations. The
// search without prunings must agree too, so that it can stand in below where this one cannot.
TEST(SolverCrossCheck, SameVerdictsAsAnExhaustiveSearchOfTheGamesMoves) {
  holdAgainst(20240611, false, 7, [](const Table& t) -> std::optional<Verdict> {
    switch (exhaustiveSearch(t, 20'000)) {
      case Exhaustive::Won: return Verdict::Won;
      case Exhaustive::Lost: return Verdict::Lost;
      case Exhaustive::TooBig: return std::nullopt;
    }
    return std::nullopt;
  }, true);
}

// With foundations giving cards back (as the game does), against the search without prunings.
TEST(SolverCrossCheck, SameVerdictsAsTheSearchWithoutPruning) {
  holdAgainst(99, true, 9, [](const Table& t) -> std::optional<Verdict> {
    const Result r = detail::solveWithoutPruning(t, {300'000, std::chrono::seconds(60)});
    if (r.stop != Stop::Finished) return std::nullopt;
    return r.verdict;
  }, false);
}

// A table the search calls lost before searching (a card that can never leave its pile) is lost
// by the exhaustive search of the game's moves; and the test must say so often enough on these
// deep piles to be worth holding to it.
TEST(SolverCrossCheck, ATableWithAStuckCardIsLost) {
  Random rng{4242};
  int claimed = 0, compared = 0;
  for (int n = 0; n < 400; ++n) {
    Table t = smallTable(rng, false, 7);
    t.wild = {};
    t.wildStock = 0;
    t.stacks[kHome].clear();
    std::erase_if(t.stacks[kStock], [](const TableCard& c) { return isWildId(c.id); });
    bool holdsWild = false;
    for (int p = kFirstPile; p <= kLastPile; ++p)
      for (const TableCard& c : t.stacks[size_t(p)]) holdsWild = holdsWild || isWildId(c.id);
    if (holdsWild) continue;
    detail::Deal d;
    detail::Board b;
    detail::buildBoard(t, d, b);
    if (!detail::someCardStuck(d, b)) continue;
    ++claimed;
    const Exhaustive truth = exhaustiveSearch(t, 20'000);
    if (truth == Exhaustive::TooBig) continue;
    ++compared;
    EXPECT_EQ(truth, Exhaustive::Lost) << "case " << n << ": " << options(t);
  }
  EXPECT_GT(compared, 20);
  std::printf("%d tables with a stuck card, %d of them held to the exhaustive search\n", claimed, compared);
}

// The search's own picture of a table, in words: equal when both describe the same table.
std::string picture(const detail::Deal& d, const detail::Board& b) {
  std::string s;
  auto put = [&](int v, char after) {
    s.append(std::to_string(v));
    s.push_back(after);
  };
  for (size_t p = 0; p < 7; ++p) {
    for (int i = 0; i < b.down[p]; ++i) put(d.hidden[p][size_t(i)], ',');
    s.push_back('|');
    for (int i = 0; i < b.len[p]; ++i) put(b.run[p][size_t(i)], ',');
    s.push_back('/');
  }
  for (int f : b.found) put(f, ',');
  s.push_back('/');
  for (int i = 0; i < d.stockSize; ++i) {
    if (i == b.cursor) s.push_back('|');
    if (b.stock >> i & 1) put(d.stock[size_t(i)], ',');
  }
  s.push_back('/');
  put(b.home, '/');
  put(b.uses, '.');
  return s;
}

std::string pictureOf(const Table& t) {
  detail::Deal d;
  detail::Board b;
  detail::buildBoard(t, d, b);
  return picture(d, b);
}

TEST(SolverCrossCheck, EveryStepTheSearchTriesIsAGameMoveToTheSameTable) {
  const DealOptions kinds[] = {
      {1, {}, 0}, {3, {}, 0}, {1, {2, 2, true, false}, 3}, {3, {3, 2, false, false}, 2}, {1, {3, 1, true, true}, 1},
  };
  Random rng{7};
  int steps = 0;
  for (const DealOptions& options : kinds) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      Table t = randomDeal(seed, options);
      // Walk a random game, checking every position on the way.
      for (int move = 0; move < 80; ++move) {
        detail::Deal d;
        detail::Board b;
        detail::buildBoard(t, d, b);
        std::vector<detail::Step> tried;
        detail::generate(d, b, tried);
        auto check = [&](const detail::Board& before, const Table& table, detail::Step s, detail::Board& after,
                         Table& played) {
          after = before;
          detail::apply(d, after, s);
          played = table;
          std::vector<Move> moves;
          ASSERT_TRUE(detail::replayStep(d, played, s, moves))
              << "seed " << seed << " move " << move << ": op " << int(s.op) << " " << int(s.a) << " " << int(s.b)
              << " " << int(s.c);
          EXPECT_EQ(picture(d, after), pictureOf(played)) << "seed " << seed << " move " << move << ": op " << int(s.op);
          ++steps;
        };
        for (const detail::Step& s : tried) {
          detail::Board after;
          Table played;
          check(b, t, s, after, played);
        }
        // The safe moves follow one another.
        std::vector<detail::Step> safe;
        detail::Board chained = b;
        detail::applySafeMoves(d, chained, safe);
        detail::Board at = b;
        Table table = t;
        for (const detail::Step& s : safe) {
          detail::Board after;
          Table played;
          check(at, table, s, after, played);
          at = after;
          table = played;
        }
        const std::vector<Move> legal = legalMoves(t);
        if (legal.empty()) break;
        ASSERT_TRUE(applyMove(t, legal[rng.below(uint32_t(legal.size()))]));
      }
    }
  }
  EXPECT_GT(steps, 2000);
}

}  // namespace
