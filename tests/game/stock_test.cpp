/*
 * Taps the stock in hand-built layouts and checks where the turned cards land, what the undo
 * record holds and how many moves are counted. Stock and waste share one stack, so their order
 * carries the meaning: the last stock card is turned next, while the first waste card is the
 * waste's top. The tests build a layout, hand it to the fixture, tap, then let game time run
 * before reading card positions.
 */
#include <gtest/gtest.h>

#include "tests/game/table_fixture.h"

using engine::Vec2;
using table::kStockStack;

namespace {

// Every regular card except `keep` goes onto the foundations (in suit order up to the first
// kept card) or face down onto pile 7, so the stock and waste hold exactly what a test names.
TableSetup onlyInStock(const std::vector<int>& stock, const std::vector<int>& waste) {
  TableSetup s;
  // Indexed by card id, so only the regular ids 0 to 51 may be passed; the wild cards' 100 and 101
  // would run past the end.
  std::vector<bool> named(52, false);
  for (int i : stock) named[size_t(i)] = true;
  for (int i : waste) named[size_t(i)] = true;
  for (int t = 1; t <= 4; ++t) {
    bool run = true;
    for (int n = 1; n <= 13; ++n) {
      const int i = id(t, n);
      if (named[size_t(i)]) {
        run = false;
        continue;
      }
      // A foundation can hold no gap, so a suit's cards after its first kept one go to the pile.
      // With the jack and queen of suit 4 kept, the ace to ten go to the foundation and the king
      // to pile 7.
      if (run)
        s.foundations[size_t(t - 1)].push_back(i);
      else
        s.piles[6].push_back(i);
    }
  }
  // Counts the whole pile, its top card included, so pile 7 offers no open card that could affect
  // a test.
  s.faceDown[6] = int(s.piles[6].size());
  s.stock = stock;
  s.waste = waste;
  return s;
}

struct StockTest : TableFixture {
  Vec2 stockPos() const { return game->geometry().stock; }
  // The waste fans out to the left of the stock, so a larger dx is a card further down the fan.
  float x(int dx) const { return stockPos().x - float(dx); }
  void expectFan(int cardId, float wantX, int wantZ) {
    SCOPED_TRACE("card " + std::to_string(cardId));
    EXPECT_TRUE(card(cardId)->isCardOpen());
    EXPECT_FLOAT_EQ(card(cardId)->getPositionX(), wantX);
    EXPECT_FLOAT_EQ(card(cardId)->getPositionY(), stockPos().y);
    EXPECT_EQ(card(cardId)->getLocalZOrder(), wantZ);
  }
};

TEST_F(StockTest, OneCardTurnsFanTheWasteByHowManyCardsFollow) {
  const int a = id(1, 13), b = id(2, 13), c = id(3, 13), w1 = id(4, 13), w2 = id(4, 12);
  struct Case {
    std::vector<int> waste;
  };
  for (const Case& k : {Case{{}}, Case{{w1}}, Case{{w1, w2}}}) {
    SCOPED_TRACE("waste of " + std::to_string(k.waste.size()));
    // Deals afresh for each case, which is why the move count below is 1 every time.
    table(onlyInStock({a, b, c}, k.waste), 1);
    h.tap(stockPos());
    h.advance(0.6);
    expectFan(c, x(105), 55);  // the last face-down card is turned next
    if (k.waste.size() >= 1) expectFan(w1, x(145), 50);
    if (k.waste.size() >= 2) expectFan(w2, x(185), 45);
    EXPECT_FALSE(card(b)->isCardOpen());
    EXPECT_EQ(game->getMoves(), 1);
    EXPECT_EQ(lastUndo(0), c);
    // A turn stays within the shared stack, so its old and new stack are the same.
    EXPECT_EQ(lastUndo(1), kStockStack);
    EXPECT_EQ(lastUndo(2), kStockStack);
  }
}

TEST_F(StockTest, ThreeCardTurnsWithThreeTwoAndOneCardsLeft) {
  const int s0 = id(1, 13), s1 = id(2, 13), s2 = id(3, 13), s3 = id(4, 13);
  const int w1 = id(4, 12), w2 = id(4, 11);
  {
    SCOPED_TRACE("four left: three turn, the earliest turned is on top");
    table(onlyInStock({s0, s1, s2, s3}, {w1, w2}), 3);
    h.tap(stockPos());
    h.advance(0.6);
    expectFan(s1, x(105), 55);
    expectFan(s2, x(145), 50);
    expectFan(s3, x(185), 45);
    // Older waste cards share the third card's place and are told apart only by z-order, 39 and
    // then 38, below its 45.
    expectFan(w1, x(185), 39);
    expectFan(w2, x(185), 38);
    EXPECT_FALSE(card(s0)->isCardOpen());
    EXPECT_EQ(lastUndo(0), s1);
    // The three cards turned by one tap make a single undo record, named after the one that ends
    // on top.
    EXPECT_EQ(game->undo().size(), 1u);
  }
  {
    SCOPED_TRACE("two left: one tap turns both");
    table(onlyInStock({s0, s1}, {w1, w2}), 3);
    h.tap(stockPos());
    h.advance(0.6);
    expectFan(s0, x(105), 55);
    expectFan(s1, x(145), 50);
    EXPECT_EQ(lastUndo(0), s0);
  }
  {
    SCOPED_TRACE("one left: it turns and the two previous waste cards come back into the fan");
    table(onlyInStock({s0}, {w1, w2}), 3);
    h.tap(stockPos());
    h.advance(0.6);
    expectFan(s0, x(105), 55);
    expectFan(w1, x(145), 50);
    expectFan(w2, x(185), 45);
  }
}

TEST_F(StockTest, RecyclingTurnsTheWasteBackInOrderAndBlocksInputForItsLength) {
  std::vector<int> waste;
  for (int n = 1; n <= 12; ++n) waste.push_back(id(3, n));
  for (int n = 1; n <= 12; ++n) waste.push_back(id(4, n));
  table(onlyInStock({}, waste), 3);
  ASSERT_EQ(game->stackList(kStockStack).size(), 24u);
  const std::vector<int> before = ids(kStockStack);
  h.tap(stockPos() + Vec2{20, 0});  // the empty stock's place, clear of the waste fan
  EXPECT_EQ(game->getGameState(), table::kStateBlocked);
  EXPECT_EQ(lastUndo(0), before.front());
  EXPECT_EQ(lastUndo(1), table::kRecycleMarker);
  EXPECT_EQ(lastUndo(2), table::kRecycleMarker);
  EXPECT_EQ(game->getMoves(), 1);
  // 0.7 + 0.15 x 23 = 4.15 s, counted from the tap's frame.
  h.advance(4.1);
  // At 4.1 s the block has 0.05 s left; the next 0.1 s passes its end at 4.15 s.
  EXPECT_EQ(game->getGameState(), table::kStateBlocked);
  h.advance(0.1);
  EXPECT_EQ(game->getGameState(), table::kStatePlay);
  h.advance(1.0);
  EXPECT_EQ(ids(kStockStack), before);  // the list order is kept
  for (size_t i = 0; i < before.size(); ++i) {
    const Card* c = card(before[i]);
    EXPECT_FALSE(c->isCardOpen());
    EXPECT_EQ(c->getPosition(), stockPos());
    // The last card in the list gets the highest z-order, 23, and so lies on top, ready to be
    // turned next.
    EXPECT_EQ(c->getLocalZOrder(), int(i));
  }
  // The first card turned before is the first turned again.
  h.tap(stockPos());
  h.advance(0.6);
  EXPECT_TRUE(card(before[23])->isCardOpen());
}

TEST_F(StockTest, TheEmptyStockPlaceDoesNothingWhenNothingIsLeft) {
  // Naming the king as waste only keeps it off its foundation; it is then moved to pile 1, leaving
  // stock and waste both empty.
  TableSetup s = onlyInStock({}, {id(4, 13)});
  s.waste.clear();
  s.piles[0] = {id(4, 13)};
  table(s, 3);
  h.tap(stockPos());
  EXPECT_EQ(game->getMoves(), 0);
  EXPECT_EQ(game->undo().size(), 0u);
  EXPECT_EQ(game->getGameState(), table::kStatePlay);
}

TEST_F(StockTest, TakingTheWasteTopRefansTheNextTwo) {
  const int top = id(3, 7), next = id(4, 12), after = id(4, 11), black8 = id(1, 8);
  // Foundation 3 stops at the five, so the seven has only the pile to go to.
  TableSetup s = onlyInStock({}, {top, next, after, id(3, 6)});
  // A black eight on pile 1 takes the red seven.
  s.foundations[0].clear();
  // No card of suit 1 was kept, so the helper had put the whole suit here; refilling only to the
  // seven frees the eight for pile 1.
  for (int n = 1; n <= 7; ++n) s.foundations[0].push_back(id(1, n));
  s.piles[0] = {black8};
  std::erase(s.piles[6], black8);
  s.faceDown[6] = int(s.piles[6].size());
  table(s, 3);
  tapCard(top);
  h.advance(1.0);
  EXPECT_EQ(card(top)->getCurStack(), 1);
  // Each remaining card moves up one place: the queen from 145 to 105 and the jack from 185 to
  // 145.
  expectFan(next, x(105), 55);
  expectFan(after, x(145), 50);
  EXPECT_EQ(lastUndo(0), top);
  EXPECT_EQ(lastUndo(1), 1);
  EXPECT_EQ(lastUndo(2), kStockStack);
}

}  // namespace
