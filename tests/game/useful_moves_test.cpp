// The search of useful moves that the hints and the dead-end test share, on plain tables.
#include <gtest/gtest.h>

#include "game/useful_moves.h"

// gtest prints a move by this, found beside the type.
inline void PrintTo(const UsefulMove& m, std::ostream* os) {
  *os << "card " << m.card << " to " << int(m.target) << ":" << m.place << " on " << m.targetCard;
}

namespace {

// Types count from 1 and ranks from the ace as 1, so ids run from 0 to 51, suit by suit: cid(3, 8)
// is 2 * 13 + 7 = 33. The expected lists below rely on this order.
constexpr int cid(int type, int num) { return (type - 1) * 13 + num - 1; }
TableCard card(int type, int num, bool open = true) {
  // Types 1 and 2 are black (colour 0), 3 and 4 red (colour 1). The trailing flags start false, so
  // a helper that needs one sets it itself.
  return {cid(type, num), open, type, num, type <= 2 ? 0 : 1, false, false, false};
}
TableCard down(int type, int num) { return card(type, num, false); }
// Sets only the flag; putting the card last in the stock is left to the case.
TableCard wasteTop(int type, int num) {
  TableCard c = card(type, num);
  c.wasteTop = true;
  return c;
}
// Wild ids start at 100, clear of the 52 ordinary ones. A num of 0 means no identity. The type
// stays 1 whatever the colour, so wild(0, 9, 1) is a red 9 by its colour alone.
TableCard wild(int k, int num = 0, int color = 0) {
  TableCard c{100 + k, true, 1, num, color, true, false, false};
  return c;
}

// A table whose foundations are empty and whose piles each hold one face-down card that is no
// card of the search (so that no king finds an empty pile by accident).
TableFacts empty() {
  TableFacts t;
  for (auto& p : t.piles) p = {TableCard{-1, false, 1, 13, 0, false, false, false}};
  t.foundationMarkedEmpty.fill(true);
  return t;
}
// Replaces the placeholder card from empty(). Piles are numbered from 1 and the cards run from
// bottom to top. The mark is taken from the stored pile because cards has already been moved from.
void pile(TableFacts& t, int p, std::vector<TableCard> cards) {
  t.piles[size_t(p - 1)] = std::move(cards);
  t.pileMarkedEmpty[size_t(p - 1)] = t.piles[size_t(p - 1)].empty();
}
// Adds one suit from the ace up to upTo; the foundation's number does not fix the suit. With upTo
// 0 nothing is added and the mark stays at empty.
void foundation(TableFacts& t, int f, int type, int upTo) {
  for (int n = 1; n <= upTo; ++n) t.foundations[size_t(f - 1)].push_back(card(type, n));
  t.foundationMarkedEmpty[size_t(f - 1)] = upTo == 0;
}

using M = UsefulMove;
using T = MoveTarget;

TEST(UsefulMoves, TheHintListOfATableInItsOrder) {
  struct Case {
    const char* what;
    TableFacts table;
    std::vector<UsefulMove> want;
  };
  std::vector<Case> cases;
  // Each case starts from a fresh empty() and changes just what it needs, so nothing carries over
  // between cases.
  auto add = [&](const char* what, auto build, std::vector<UsefulMove> want) {
    TableFacts t = empty();
    build(t);
    cases.push_back({what, t, std::move(want)});
  };
  add("a black 7 at the bottom of its pile onto a red 8", [](TableFacts& t) {
    pile(t, 3, {card(1, 7)});
    pile(t, 5, {down(2, 1), card(3, 8)});
  }, {{cid(1, 7), T::PileTop, 5, cid(3, 8)}});
  // Moving the 7 would only swap one red 8 for another: no card is turned up and no pile is freed.
  add("the same 7 lying on a face-up 8 of the other red suit is not hinted", [](TableFacts& t) {
    pile(t, 3, {card(4, 8), card(1, 7)});
    pile(t, 5, {down(2, 1), card(3, 8)});
  }, {});
  add("the same 7 lying on a face-down card uncovers it", [](TableFacts& t) {
    pile(t, 3, {down(4, 8), card(1, 7)});
    pile(t, 5, {down(2, 1), card(3, 8)});
  }, {{cid(1, 7), T::PileTop, 5, cid(3, 8)}});
  add("a 7 on a face-down 8 is not a target", [](TableFacts& t) {
    pile(t, 3, {card(1, 7)});
    pile(t, 5, {down(3, 8)});
  }, {});
  add("same colour or a rank apart is no target", [](TableFacts& t) {
    pile(t, 3, {card(1, 7)});
    pile(t, 4, {card(2, 8)});
    pile(t, 5, {card(3, 10)});
  }, {});
  // The king's own pile would be left empty in place of the one it fills, so nothing is gained.
  add("a bottom king is never hinted to an empty pile", [](TableFacts& t) {
    pile(t, 2, {card(1, 13)});
    pile(t, 4, {});
  }, {});
  // Piles 4 and 6 are both free, yet one move is expected, to the lower number. The -1 stands for
  // no target card.
  add("a king on a face-down card goes to the first empty pile", [](TableFacts& t) {
    pile(t, 1, {down(3, 2), card(1, 13)});
    pile(t, 4, {});
    pile(t, 6, {});
  }, {{cid(1, 13), T::EmptyPile, 4, -1}});
  // Index 3 is pile 4. Having no cards is not enough: the mark has to agree before a king may go
  // there.
  add("an empty pile whose placeholder is not marked empty takes no king", [](TableFacts& t) {
    pile(t, 1, {down(3, 2), card(1, 13)});
    pile(t, 4, {});
    t.pileMarkedEmpty[3] = false;
  }, {});
  add("the waste's top king to an empty pile, a king under it not", [](TableFacts& t) {
    pile(t, 7, {});
    t.stock = {down(1, 5), card(2, 13), wasteTop(3, 13)};
  }, {{cid(3, 13), T::EmptyPile, 7, -1}});
  // Foundation 1 is in use, so both aces name foundation 2, although only one of them could be
  // played there. The ace in pile 3 is covered by a queen and gives no hint.
  add("aces: the top of a pile and the waste's top, to the first empty foundation", [](TableFacts& t) {
    foundation(t, 1, 2, 3);
    pile(t, 2, {card(3, 1)});
    pile(t, 3, {card(4, 1), card(1, 12)});
    t.stock = {wasteTop(1, 1)};
  }, {{cid(1, 1), T::EmptyFoundation, 2, -1}, {cid(3, 1), T::EmptyFoundation, 2, -1}});
  // The black 3 appears twice, covered in pile 2 and on top of the waste; only the uncovered one
  // counts. It comes first because its id is 2, against 30 for the red 5.
  add("the next card of a suit onto its foundation, from a pile's top or the waste's top", [](TableFacts& t) {
    foundation(t, 1, 3, 4);
    foundation(t, 3, 1, 2);
    pile(t, 1, {card(3, 5)});
    pile(t, 2, {card(1, 3), card(4, 2)});
    t.stock = {card(2, 4), wasteTop(1, 3)};
  }, {{cid(1, 3), T::FoundationTop, 3, cid(1, 2)}, {cid(3, 5), T::FoundationTop, 1, cid(3, 4)}});
  // The red 6 fits the black 7s of piles 2 and 3, but only the first pile is named. The black 8
  // has id 7 and the red 6 id 31, which gives the order of the list.
  add("one card gives a tableau hint, then a foundation hint; cards in id order", [](TableFacts& t) {
    foundation(t, 2, 3, 5);
    pile(t, 1, {card(3, 6)});
    pile(t, 2, {card(1, 7)});
    pile(t, 3, {card(2, 7)});
    pile(t, 4, {down(1, 9), card(4, 9)});
    pile(t, 5, {card(1, 8)});
  }, {{cid(1, 8), T::PileTop, 4, cid(4, 9)}, {cid(3, 6), T::PileTop, 2, cid(1, 7)},
      {cid(3, 6), T::FoundationTop, 2, cid(3, 5)}});
  add("the waste's top onto a pile, a waste card under it not", [](TableFacts& t) {
    pile(t, 6, {card(2, 10)});
    t.stock = {down(1, 1), card(3, 9), wasteTop(4, 9)};
  }, {{cid(4, 9), T::PileTop, 6, cid(2, 10)}});
  add("a wild card with an identity is a target, never the card to move", [](TableFacts& t) {
    pile(t, 1, {wild(0, 9, 1)});
    pile(t, 2, {card(2, 8)});
  }, {{cid(2, 8), T::PileTop, 1, 100}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The lists are compared whole, so a missing, extra or reordered move fails the case.
    EXPECT_EQ(findUsefulMoves(c.table), c.want);
    // The dead-end test may answer yes where no hint exists, since it also counts stock cards not
    // yet turned; with neither a hint nor a stock it must answer no.
    EXPECT_EQ(hasUsefulMove(c.table), !c.want.empty() || !c.table.stock.empty());
  }
}

TEST(UsefulMoves, TheDeadEndTestCountsWhatTheStockAndTheWildCardsStillBring) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because none of the builders captures anything.
    void (*build)(TableFacts&);
    bool any;
  } cases[] = {
      {"a table with no move and no stock is dead", [](TableFacts&) {}, false},
      {"a card deep in the stock that a draw reaches", [](TableFacts& t) {
         // The red 9 that fits this black 10 lies at place 0, the far end of the stock. Before a
         // recycle that still counts as reachable.
         pile(t, 6, {card(2, 10)});
         t.stock = {down(3, 9), down(1, 1), down(1, 2)};
       }, true},
      {"after a recycle, three at a time: a card on this pass's walk",
       [](TableFacts& t) {
         pile(t, 6, {card(2, 10)});
         t.stock = {down(1, 4), down(1, 2), down(3, 9), down(1, 5), down(1, 6)};  // 9 at n - 3 of 5
         t.wasteRecycled = true;
       }, true},
      {"after a recycle, three at a time: a card off the walk", [](TableFacts& t) {
         pile(t, 6, {card(2, 10)});
         // With five cards the walk stops at places 2 and 0, and the 9 is at place 1. The other
         // stock cards are black, so none of them can go on the black 10.
         t.stock = {down(1, 4), down(3, 9), down(1, 2), down(1, 5), down(1, 6)};
         t.wasteRecycled = true;
       }, false},
      {"one at a time every card is reached", [](TableFacts& t) {
         pile(t, 6, {card(2, 10)});
         t.stock = {down(1, 4), down(1, 2), down(3, 9), down(1, 5), down(1, 6)};
         t.wasteRecycled = true;
         t.drawMode = 1;
       }, true},
      {"a wild card at home while the stock pays for it", [](TableFacts& t) {
         // No pile top is face up here, so the yes comes from the wild card and its stock alone.
         t.home = {wild(0)};
         t.wildStock = 1;
       }, true},
      {"a wild card at home with no stock of wild cards", [](TableFacts& t) {
         t.home = {wild(0)};
         t.wildStock = 0;
       }, false},
      {"a spent wild card at home, single use", [](TableFacts& t) {
         t.home = {wild(0)};
         t.home[0].spent = true;
         t.wildStock = 3;
         t.multiUse = false;
       }, false},
      {"a spent wild card at home, multi-use", [](TableFacts& t) {
         t.home = {wild(0)};
         t.home[0].spent = true;
         t.wildStock = 3;
       }, true},
      {"wild cards off", [](TableFacts& t) {
         t.home = {wild(0)};
         t.wildStock = 3;
         t.wildCardMode = 1;
       }, false},
      {"a wild card in play without identity, a pile top to go on", [](TableFacts& t) {
         // The wild card is already on a pile, so no wild stock is set: the face-up 9 is enough.
         pile(t, 1, {down(1, 2), wild(0)});
         pile(t, 2, {card(2, 9)});
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableFacts t = empty();
    c.build(t);
    EXPECT_EQ(hasUsefulMove(t), c.any);
  }
}

// Places count from the front of the stock. After a recycle, mode 3 reaches count - 3, then every
// third place before it, and finally place 0: with 7 cards that is 4, 1 and 0, while with 6 cards
// place 3 is reached and place 1 is not. Mode 2, an empty stock and a place equal to the count all
// give no.
TEST(UsefulMoves, WhichStockCardsTheTurnsReach) {
  struct Case {
    int drawMode;
    bool recycled;
    size_t place, count;
    bool ready;
  } cases[] = {
      {1, true, 3, 7, true},   {2, false, 0, 7, false}, {3, false, 0, 0, false}, {3, false, 5, 7, true},
      {3, true, 4, 7, true},   {3, true, 1, 7, true},   {3, true, 0, 7, true},   {3, true, 5, 7, false},
      {3, true, 2, 7, false},  {3, true, 3, 6, true},   {3, true, 1, 6, false},  {3, true, 7, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawMode << (c.recycled ? " recycled " : " ") << c.place << "/" << c.count);
    EXPECT_EQ(isReadyForUseMainCard(c.drawMode, c.recycled, c.place, c.count), c.ready);
  }
}

}  // namespace
