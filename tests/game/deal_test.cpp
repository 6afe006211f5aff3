/*
 * Deals seeded tables through the fixture and checks what lies where, when it gets there, and how
 * the result depends on the seed. A deal fills the stacks at once, so several tests read them
 * straight after it. Stepping the clock then flies the cards out, and the table opens for play 7 s
 * after the deal began. One test compares the dealt stacks with the plan computed from the same
 * seed.
 */
#include <gtest/gtest.h>

#include "game/deal_plan.h"
#include "tests/game/table_fixture.h"

using table::kHomeStack;
using table::kStockStack;

namespace {

struct DealTest : TableFixture {};

TEST_F(DealTest, PilesHoldOneToSevenCardsWithOnlyTheTopsTurnedUp) {
  struct Case {
    int wildMode;
    size_t home;
    size_t total;
  };
  // With modes 1 and 2 the 54 cards split into 28 on the piles, 24 in the stock and 2 at home.
  // With mode 3 nothing is at home, so the stock holds 26.
  for (const Case& c : {Case{2, 2, 54}, Case{3, 0, 54}, Case{1, 2, 54}}) {
    SCOPED_TRACE("WildCardMode " + std::to_string(c.wildMode));
    deal(3, c.wildMode, 2, 11);
    h.advance(6.9);
    EXPECT_EQ(game->getGameState(), table::kStateBlocked);
    h.advance(0.2);  // 7 s after the deal began
    EXPECT_EQ(game->getGameState(), table::kStatePlay);
    size_t all = 0;
    for (int p = 1; p <= 7; ++p) {
      const auto& pile = game->stackList(p);
      ASSERT_EQ(pile.size(), size_t(p));
      for (size_t r = 0; r < pile.size(); ++r) {
        EXPECT_EQ(pile[r]->isCardOpen(), r + 1 == pile.size()) << "pile " << p << " row " << r;
        EXPECT_EQ(pile[r]->getCurStack(), p);
        // y grows upwards, so each row lies 20 units below the one before: the top of pile 7, row
        // 6, is 120 below its first card.
        EXPECT_EQ(pile[r]->getPosition(), game->geometry().pile(p) - engine::Vec2(0, 20.0f * float(r)));
        EXPECT_EQ(pile[r]->getLocalZOrder(), int(r));
      }
      all += pile.size();
    }
    EXPECT_EQ(game->stackList(kHomeStack).size(), c.home);
    all += game->stackList(kHomeStack).size() + game->stackList(kStockStack).size();
    EXPECT_EQ(all, c.total);
    for (const Card* s : game->stackList(kStockStack)) EXPECT_FALSE(s->isCardOpen());
    if (c.wildMode != 3) {
      EXPECT_EQ(game->stackList(kStockStack).size(), 24u);
      for (const Card* w : game->wildCards()) EXPECT_EQ(w->getCurStack(), kHomeStack);
    }
  }
}

// The two wild cards still exist in this mode and still count in the home stack. No time is
// stepped here, so they must be parked as soon as the deal returns.
TEST_F(DealTest, WithoutWildCardsTheyArePartedFarBelowTheScreen) {
  deal(3, 1, 2, 5);
  ASSERT_EQ(game->wildCards().size(), 2u);
  for (const Card* w : game->wildCards()) EXPECT_LE(w->getPositionY(), table::kParkedY);
  EXPECT_LE(game->board()->getChildByName("wildPanel")->getPositionY(), table::kParkedY);
}

TEST_F(DealTest, RightHandPilesStartFirstWithinARow) {
  deal(3, 2, 2, 3);
  Card* pile7 = game->stackList(7)[0];
  Card* pile1 = game->stackList(1)[0];
  // Both arrivals are checked 0.25 s after the card's wait ends (0.95 s and 1.85 s), so a flight
  // has to be over by then.
  h.advance(0.65);
  EXPECT_EQ(pile7->getPosition(), game->geometry().stock);  // waits 0.7 s
  h.advance(0.3);
  EXPECT_EQ(pile7->getPosition(), game->geometry().pile(7));
  EXPECT_EQ(pile1->getPosition(), game->geometry().stock);  // waits 1.6 s
  h.advance(0.9);
  EXPECT_EQ(pile1->getPosition(), game->geometry().pile(1));
}

TEST_F(DealTest, ShuffledInWildCardsTakeATableauSlotOneTimeInTen) {
  // Two wild cards over 28 slots with a 1-in-10 chance each while one is left: about 1.73
  // of them land on the tableau on average, the rest in the stock.
  int onTableau = 0, inStock = 0;
  const int deals = 200;
  // The seeds are fixed, so the average below is the same on every run.
  for (int seed = 1; seed <= deals; ++seed) {
    deal(3, 3, 2, seed);
    for (const Card* w : game->wildCards()) {
      if (w->getCurStack() >= 1 && w->getCurStack() <= 7) ++onTableau;
      if (w->getCurStack() == kStockStack) ++inStock;
    }
    EXPECT_TRUE(game->stackList(kHomeStack).empty());
  }
  // A wild card in any other stack is counted in neither total and leaves the sum short of 400.
  EXPECT_EQ(onTableau + inStock, 2 * deals);
  // No hit in 28 slots has a chance of 0.9^28, about 0.052, and exactly one hit about 0.163, so
  // the mean is 2 - 2 * 0.052 - 0.163 = 1.73.
  EXPECT_NEAR(double(onTableau) / deals, 1.73, 0.2);
  EXPECT_GT(inStock, 0);
}

TEST_F(DealTest, TheSameSeedDealsTheSameTable) {
  auto layout = [&] {
    std::vector<int> all;
    for (int s = 1; s <= 9; ++s)
      for (const Card* c : game->stackList(s)) all.push_back(game->cardId(c));
    return all;
  };
  deal(3, 3, 2, 42);
  const auto first = layout();
  deal(3, 3, 2, 42);
  EXPECT_EQ(layout(), first);
  // Another seed must change the table, or a deal that ignored its seed would pass the check
  // above.
  deal(3, 3, 2, 43);
  EXPECT_NE(layout(), first);
}

// The deal's choice of cards is a plan computed from the game's generator alone, so that the
// same seed gives the same plan without any sprite.
TEST_F(DealTest, TheDealLaysOutThePlanOfItsSeed) {
  for (int wildMode : {1, 2, 3}) {
    for (long seed : {3L, 12L, 40L}) {
      SCOPED_TRACE("WildCardMode " + std::to_string(wildMode) + ", seed " + std::to_string(seed));
      // The plan draws from the generator, so it is seeded just before; a draw in between would
      // shift every later choice.
      GameController::seedRandom(seed);
      const DealPlan plan = planDeal({wildMode, 2}, [this](int a, int b) { return gc->getRandom(a, b); });
      deal(3, wildMode, 2, seed);
      for (int p = 1; p <= 7; ++p) EXPECT_EQ(ids(p), plan.piles[size_t(p - 1)]) << "pile " << p;
      EXPECT_EQ(ids(kStockStack), plan.stock);
      EXPECT_EQ(ids(kHomeStack), plan.home);
    }
  }
}

TEST_F(DealTest, WildCardsAreDimmedWhenTheirStockIsEmpty) {
  for (int stock : {0, 5}) {
    deal(3, 2, 2, 9, stock);
    h.advance(7.1);
    for (const Card* w : game->wildCards())
      EXPECT_EQ(w->getOpacity(), stock == 0 ? table::kSpentWildOpacity : 255) << "stock " << stock;
  }
}

TEST_F(DealTest, TheDealPlaysADropSoundPerTableauCardAndMarksThePilesOccupied) {
  deal(3, 2, 2, 4);
  h.advance(7.1);
  int drops = 0;
  for (const auto& s : engine::AudioEngine::instance().played()) drops += s == "sfx_card_drop.mp3";
  // 1 + 2 + ... + 7 = 28: neither the stock nor turning up the tops may add a drop sound.
  EXPECT_EQ(drops, 28);
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(game->pilePlaceholder(p)->getOpacity(), table::kOccupiedMark);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(game->foundationPlaceholder(f)->getOpacity(), table::kEmptyMark);
}

}  // namespace
