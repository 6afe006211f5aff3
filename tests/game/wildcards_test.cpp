// Wild cards played through the real input path: drops that give an identity, the panel on an
// empty pile, the double tap home and the spent rule, the single tap, the stock running out.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "tests/game/table_fixture.h"

using engine::Vec2;

namespace {

constexpr int kWild0 = 100, kWild1 = 101;

struct WildTest : LayoutFixture {
  // Lays out `s` with two wild cards waiting at home (100 below, 101 the upper one).
  void start(int stock = 5, bool multiUse = true) {
    table(s);
    gc->setIntegerForKey("totalWildCard", stock);
    gc->setIntegerForKey("usedWildCard", 0);
    gc->setBoolForKey("unlimitedwildcard", multiUse);
  }
  Card* wild(int id) const { return any(id); }
  int stockOfWild() const { return gc->getIntegerForKey("totalWildCard", 0); }
  int used() const { return gc->getIntegerForKey("usedWildCard", 0); }
  // Two taps on a card, the second within 0.8 s.
  void doubleTap(int cardId) {
    h.tap(at(game->cardById(cardId)));
    h.advance(0.2);
    h.tap(at(game->cardById(cardId)));
  }
  bool shopShown() const { return game->screen().shopButton->isVisible(); }
};

TEST_F(WildTest, ADropOnACardGivesTheRankBelowInTheOtherColour) {
  struct Case {
    const char* name;
    int target;
    bool placed;
    int num, color;
  };
  const std::vector<Case> cases = {
      {"on an ace it returns", id(3, 1), false, 0, 0},
      {"on a 2 it returns", id(1, 2), false, 0, 0},
      {"on a red 3 it becomes a black 2", id(4, 3), true, 2, 0},
      {"on a black king it becomes a red queen", id(2, 13), true, 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s = TableSetup{};
    pile(3, {id(1, 9), id(1, 10), id(1, 11), c.target}, 3);
    start();
    const int targetZ = card(c.target)->getLocalZOrder();
    ASSERT_NE(targetZ + 1, 2) << "the wild card's z-order at home would pass for the right one";
    dragTo(kWild1, at(card(c.target)));
    h.advance(1.0);
    Card* w = wild(kWild1);
    if (!c.placed) {
      EXPECT_EQ(w->getCurStack(), table::kHomeStack);
      EXPECT_EQ(w->getPosition(), game->geometry().homeSpots[1]);
      EXPECT_EQ(w->getLocalZOrder(), 2);
      EXPECT_EQ(w->getCardNum(), 0);
      EXPECT_EQ(stockOfWild(), 5);
      EXPECT_EQ(used(), 0);
      EXPECT_EQ(game->getMoves(), 0);
      continue;
    }
    EXPECT_EQ(ids(3), (std::vector<int>{id(1, 9), id(1, 10), id(1, 11), c.target, kWild1}));
    EXPECT_EQ(w->getCardNum(), c.num);
    EXPECT_EQ(w->getCardColor(), c.color);
    EXPECT_TRUE(w->isAssigned());
    EXPECT_EQ(w->getColorLabel()->getString(), c.color ? "RED" : "BLACK");
    EXPECT_EQ(w->getOverlay()->getOpacity(), Card::kOverlayAssigned);
    EXPECT_EQ(w->getPosition(), card(c.target)->getPosition() - Vec2(0, 35));
    EXPECT_EQ(w->getLocalZOrder(), targetZ + 1) << "placed above its card, not at the drag's 150";
    EXPECT_EQ(stockOfWild(), 4);
    EXPECT_EQ(used(), 1);
    EXPECT_EQ(game->getMoves(), 1);
    EXPECT_EQ(lastUndo(0), kWild1);
    EXPECT_EQ(lastUndo(1), 3);
    EXPECT_EQ(lastUndo(2), table::kHomeStack);
    EXPECT_FALSE(game->popups().isVisible(popup::kWildCardPanel)) << "no choice is asked on a card";
    // The other wild card becomes the upper one at the second spot.
    EXPECT_EQ(wild(kWild0)->getLocalZOrder(), 2);
    EXPECT_EQ(wild(kWild0)->getPosition(), game->geometry().homeSpots[1]);
  }
}

// Either red suit comes up for a black 9, about half of the time each.
TEST_F(WildTest, OnABlackNineEitherRedEightAboutHalfTheTime) {
  int hearts = 0, diamonds = 0;
  constexpr int kSeeds = 30;
  for (long seed = 1; seed <= kSeeds; ++seed) {
    s = TableSetup{};
    pile(2, {id(2, 9)});
    deal(3, 2, 2, seed);
    game->setUpTable(s);
    dragTo(kWild1, at(card(id(2, 9))));
    h.advance(0.3);
    Card* w = wild(kWild1);
    ASSERT_EQ(w->getCardNum(), 8);
    ASSERT_EQ(w->getCardColor(), 1);
    ASSERT_TRUE(w->getCardType() == 3 || w->getCardType() == 4);
    (w->getCardType() == 3 ? hearts : diamonds) += 1;
  }
  EXPECT_EQ(hearts + diamonds, kSeeds);
  EXPECT_GE(hearts, 8);
  EXPECT_GE(diamonds, 8);
}

TEST_F(WildTest, OnAnEmptyPileThePlayerPicksAKing) {
  // A 5 on pile 1 keeps the table's first pile busy; pile 4 is empty.
  for (const char* how : {"ok at once", "red chosen", "cancel"}) {
    SCOPED_TRACE(how);
    s = TableSetup{};
    pile(1, {id(1, 5)});
    start();
    const std::string choice = how;
    dragTo(kWild1, game->geometry().pile(4));
    ASSERT_TRUE(game->popups().isVisible(popup::kWildCardPanel));
    const WildCardPanel& panel = game->wildPanel();
    ASSERT_TRUE(panel.candidates[0] && panel.candidates[1]);
    EXPECT_EQ(panel.candidates[0]->getCardNum(), 13);
    EXPECT_EQ(panel.candidates[0]->getCardType(), 1);
    EXPECT_EQ(panel.candidates[1]->getCardType(), 3);
    EXPECT_EQ(panel.chosen, 0);
    EXPECT_TRUE(panel.candidates[0]->getGlow()->isVisible());
    EXPECT_FALSE(panel.candidates[1]->getGlow()->isVisible());
    EXPECT_EQ(panel.targetPile, 4);
    // The table beneath is not touched meanwhile.
    h.tap(game->geometry().stock);
    EXPECT_EQ(game->getMoves(), 0);
    if (choice == "red chosen") {
      ASSERT_TRUE(h.tapNamed("candidate:2"));
      EXPECT_EQ(panel.chosen, 1);
      EXPECT_TRUE(panel.candidates[1]->getGlow()->isVisible());
      EXPECT_FALSE(panel.candidates[0]->getGlow()->isVisible());
    }
    if (choice == "cancel") {
      ASSERT_TRUE(h.tapNamed("btnCancel"));
      EXPECT_FALSE(game->popups().isVisible(popup::kWildCardPanel));
      EXPECT_EQ(game->getGameState(), table::kStateBlocked);
      h.advance(0.25);
      EXPECT_EQ(wild(kWild1)->getPosition(), game->geometry().homeSpots[1]);
      EXPECT_EQ(wild(kWild1)->getLocalZOrder(), 2);
      h.advance(0.5);
      EXPECT_EQ(game->getGameState(), table::kStatePlay);
      EXPECT_EQ(stockOfWild(), 5);
      EXPECT_EQ(used(), 0);
      EXPECT_EQ(game->getMoves(), 0);
      EXPECT_EQ(wild(kWild1)->getCurStack(), table::kHomeStack);
      continue;
    }
    ASSERT_TRUE(h.tapNamed("btnOk"));
    EXPECT_FALSE(game->popups().isVisible(popup::kWildCardPanel));
    Card* w = wild(kWild1);
    EXPECT_EQ(w->getCardNum(), 13);
    EXPECT_EQ(w->getCardColor(), choice == "red chosen" ? 1 : 0);
    EXPECT_EQ(w->getCurStack(), 4);
    EXPECT_EQ(w->getPosition(), game->geometry().pile(4));
    EXPECT_EQ(w->getLocalZOrder(), game->pilePlaceholder(4)->getLocalZOrder() + 1);
    EXPECT_EQ(game->pilePlaceholder(4)->getOpacity(), table::kOccupiedMark);
    EXPECT_EQ(stockOfWild(), 4);
    EXPECT_EQ(used(), 1);
  }
}

// The dump shows the panel as the player sees it.
TEST_F(WildTest, TheDumpShowsThePanelAndWhatEachCardShows) {
  pile(1, {id(1, 5)});
  start();
  dragTo(kWild1, game->geometry().pile(4));
  rapidjson::Document d;
  ASSERT_FALSE(d.Parse(game->dumpTable().c_str()).HasParseError());
  const auto& panel = d["wildPanel"];
  EXPECT_TRUE(panel["visible"].GetBool());
  ASSERT_EQ(panel["candidates"].Size(), 2u);
  EXPECT_EQ(panel["candidates"][1]["num"].GetInt(), 13);
  EXPECT_EQ(panel["candidates"][1]["type"].GetInt(), 3);
  EXPECT_EQ(panel["candidates"][1]["color"].GetInt(), 1);
  EXPECT_EQ(panel["chosen"].GetInt(), 0);
  EXPECT_EQ(panel["targetCard"].GetInt(), -1);
  EXPECT_EQ(panel["targetPile"].GetInt(), 4);
  ASSERT_TRUE(h.tapNamed("btnOk"));
  ASSERT_FALSE(d.Parse(game->dumpTable().c_str()).HasParseError());
  const auto& w = d["cards"]["101"];
  EXPECT_EQ(std::string(w["label"].GetString()), "BLACK");
  EXPECT_EQ(w["overlay"].GetInt(), 0);
  EXPECT_FALSE(w["glow"].GetBool());
  EXPECT_EQ(d["cards"]["100"]["overlay"].GetInt(), 255);
  EXPECT_EQ(std::string(d["cards"]["100"]["label"].GetString()), "");
  EXPECT_FALSE(d["wildPanel"]["visible"].GetBool());
}

// Placed, then sent home by a double tap: with the multi-use option off it is spent for the rest
// of the deal; with it on it can be used again.
TEST_F(WildTest, AfterATripHomeSingleUseIsSpentAndMultiUseIsNot) {
  for (bool multiUse : {true, false}) {
    SCOPED_TRACE(multiUse ? "multi-use" : "single use");
    s = TableSetup{};
    pile(2, {id(3, 9)});
    pile(5, {id(4, 9)});
    start(5, multiUse);
    dragTo(kWild1, at(card(id(3, 9))));
    h.advance(1.0);
    ASSERT_EQ(wild(kWild1)->getCurStack(), 2);
    const int moves = game->getMoves();
    doubleTap(kWild1);
    h.advance(1.0);
    Card* w = wild(kWild1);
    EXPECT_EQ(w->getCurStack(), table::kHomeStack);
    EXPECT_EQ(w->getCardNum(), 0) << "its identity is gone";
    EXPECT_EQ(game->getMoves(), moves + 1);
    EXPECT_EQ(lastUndo(1), table::kHomeStack);
    EXPECT_EQ(ids(2), (std::vector<int>{id(3, 9)}));
    const int spent = multiUse ? 255 : 180;
    EXPECT_EQ(w->getOpacity(), spent);
    EXPECT_EQ(w->getOverlay()->getOpacity(), spent) << "it looks what it is";
    // 100 waited at the second spot as the upper card; 101 took the first.
    EXPECT_EQ(w->getPosition(), game->geometry().homeSpots[0]);
    EXPECT_EQ(w->getLocalZOrder(), 1);
    // Take 100 away: 101, alone, becomes the upper card, but a spent one stays where it is.
    dragTo(kWild0, at(card(id(4, 9))));
    h.advance(1.0);
    ASSERT_EQ(wild(kWild0)->getCurStack(), 5);
    EXPECT_EQ(w->getLocalZOrder(), 2);
    dragTo(kWild1, {360, 450});
    h.advance(1.0);
    EXPECT_EQ(w->getCurStack(), table::kHomeStack) << "nowhere to go";
    dragTo(kWild1, at(card(id(3, 9))));
    h.advance(1.0);
    EXPECT_EQ(w->getCurStack(), multiUse ? 2 : table::kHomeStack);
  }
}

TEST_F(WildTest, OnlyTheUpperOfTwoAtHomeCanBePickedUp) {
  pile(2, {id(3, 9)});
  pile(5, {id(4, 9)});
  start();
  ASSERT_EQ(wild(kWild1)->getLocalZOrder(), 2);
  // The left edge of the lower card, clear of the upper one.
  const Vec2 lower = game->geometry().homeSpots[0] - Vec2{30, 0};
  h.drag(lower, at(card(id(3, 9))) - Vec2{30, 0});
  h.advance(1.0);
  EXPECT_EQ(wild(kWild0)->getCurStack(), table::kHomeStack);
  EXPECT_EQ(game->getMoves(), 0);
  dragTo(kWild1, at(card(id(3, 9))));
  h.advance(0.1);
  EXPECT_EQ(wild(kWild0)->getLocalZOrder(), 2) << "the one left is the upper card at once";
  h.advance(0.2);
  EXPECT_EQ(wild(kWild0)->getPosition(), game->geometry().homeSpots[1]) << "and has slid to the second spot";
  dragTo(kWild0, at(card(id(4, 9))));
  h.advance(1.0);
  EXPECT_EQ(wild(kWild0)->getCurStack(), 5);
}

TEST_F(WildTest, TheLastOfTheStockGreysTheOneAtHomeAndOffersTheShop) {
  pile(2, {id(3, 9)});
  start(1);
  EXPECT_FALSE(shopShown());
  dragTo(kWild1, at(card(id(3, 9))));
  h.advance(0.5);
  EXPECT_EQ(stockOfWild(), 0);
  Card* left = wild(kWild0);
  EXPECT_EQ(left->getOpacity(), 180);
  EXPECT_EQ(left->getOverlay()->getOpacity(), Card::kOverlaySpent);
  EXPECT_TRUE(shopShown());
  // Spent: it cannot be picked up.
  dragTo(kWild0, at(wild(kWild1)) + Vec2{0, -35});
  h.advance(1.0);
  EXPECT_EQ(left->getCurStack(), table::kHomeStack);
}

TEST_F(WildTest, WithNoStockAtTheDealTheWildCardsAreGreyAndTheShopIsOffered) {
  deal(3, 2, 2, 7, 0);
  h.advance(7.1);
  for (int k : {kWild0, kWild1}) {
    EXPECT_EQ(wild(k)->getOpacity(), 180);
    EXPECT_EQ(wild(k)->getOverlay()->getOpacity(), Card::kOverlaySpent);
  }
  EXPECT_TRUE(shopShown());
}

// A wild card with an identity on the tableau: one tap places it 0.8 s later on the first pile
// that takes it; a second tap within 0.8 s sends it home instead.
TEST_F(WildTest, ASingleTapPlacesAfterPointEightSecondsAndADoubleTapDoesNot) {
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "double tap" : "single tap");
    s = TableSetup{};
    pile(1, {id(3, 9)});
    pile(3, {id(1, 5)});
    pile(4, {id(4, 9)});
    start();
    dragTo(kWild1, at(card(id(3, 9))));  // a black 8 on pile 1
    h.advance(1.0);
    ASSERT_EQ(wild(kWild1)->getCurStack(), 1);
    const Vec2 placed = wild(kWild1)->getPosition();
    h.tap(at(wild(kWild1)));
    if (twice) {
      h.advance(0.4);
      h.tap(at(wild(kWild1)));
    }
    h.advance(0.7);
    if (!twice) {
      EXPECT_EQ(wild(kWild1)->getPosition(), placed) << "nothing happens before 0.8 s";
    }
    h.advance(0.6);
    if (twice) {
      EXPECT_EQ(wild(kWild1)->getCurStack(), table::kHomeStack);
      EXPECT_EQ(ids(4), (std::vector<int>{id(4, 9)}));
    } else {
      EXPECT_EQ(wild(kWild1)->getCurStack(), 4) << "pile 1 is its own, pile 3 does not take it";
      EXPECT_EQ(wild(kWild1)->getPosition(), card(id(4, 9))->getPosition() - Vec2(0, 35));
      EXPECT_EQ(wild(kWild1)->getLocalZOrder(), card(id(4, 9))->getLocalZOrder() + 1);
      EXPECT_EQ(wild(kWild1)->getCardNum(), 8) << "it keeps its identity";
    }
  }
}

// A first tap waits; touching the stock meanwhile gives the placement up, so a later single tap
// is a first tap again and not taken for the second of a double tap.
TEST_F(WildTest, ATouchElsewhereGivesUpAWaitingTap) {
  pile(1, {id(3, 9)});
  pile(4, {id(4, 9)});
  start();
  dragTo(kWild1, at(card(id(3, 9))));
  h.advance(1.0);
  h.tap(at(wild(kWild1)));
  h.advance(0.1);
  h.tap(game->geometry().stock);
  h.advance(1.0);
  EXPECT_EQ(wild(kWild1)->getCurStack(), 1) << "the waiting placement did not run";
  h.tap(at(wild(kWild1)));
  h.advance(1.0);
  EXPECT_EQ(wild(kWild1)->getCurStack(), 4) << "one tap: placed, not sent home";
}

// A wild card that has cards on it stays where it is: sending it home would take them along.
TEST_F(WildTest, AWildCardCarryingCardsIsNotSentHome) {
  pile(1, {id(3, 9)});
  pile(6, {id(4, 7)});
  start();
  dragTo(kWild1, at(card(id(3, 9))));  // a black 8
  h.advance(1.0);
  dragTo(id(4, 7), at(wild(kWild1)));
  h.advance(1.0);
  ASSERT_EQ(ids(1), (std::vector<int>{id(3, 9), kWild1, id(4, 7)}));
  const Vec2 grip = wild(kWild1)->getPosition() + Vec2{0, 50};
  h.tap(grip);
  h.advance(0.2);
  h.tap(grip);
  h.advance(1.0);
  EXPECT_EQ(ids(1), (std::vector<int>{id(3, 9), kWild1, id(4, 7)}));
  EXPECT_TRUE(game->stackList(table::kHomeStack).size() == 1);
}

// Wild card 1 carrying card 1 (the black 2): moving the wild card moves both, not the 2 alone.
TEST_F(WildTest, AWildCardCarryingTheCardOfItsIndexMovesWithIt) {
  const int black2 = id(1, 2);
  ASSERT_EQ(black2, 1);
  pile(2, {id(2, 4)});
  pile(5, {id(1, 4)});
  pile(6, {black2});
  start();
  dragTo(kWild1, at(card(id(2, 4))));  // a red 3
  h.advance(1.0);
  dragTo(black2, at(wild(kWild1)));
  h.advance(1.0);
  ASSERT_EQ(ids(2), (std::vector<int>{id(2, 4), kWild1, black2}));
  const Vec2 grip = wild(kWild1)->getPosition() + Vec2{0, 50};
  h.drag(grip, card(id(1, 4))->getPosition() - Vec2{0, 35} + Vec2{0, 50});
  h.advance(1.0);
  EXPECT_EQ(ids(2), (std::vector<int>{id(2, 4)}));
  EXPECT_EQ(ids(5), (std::vector<int>{id(1, 4), kWild1, black2}));
  EXPECT_EQ(lastUndo(0), kWild1);
}

// A tap, then within 0.8 s a drag of more than 30 that is still held when the 0.8 s are up: the
// waiting placement is given up, so it does not pull the card from under the finger.
TEST_F(WildTest, ADragAfterATapGivesTheTapUp) {
  pile(1, {id(3, 9)});
  pile(4, {id(4, 9)});
  start();
  dragTo(kWild1, at(card(id(3, 9))));  // a black 8 on pile 1
  h.advance(1.0);
  const Vec2 from = at(wild(kWild1));
  h.tap(from);
  h.advance(0.2);
  h.down(from);
  h.move(from + Vec2{0, -40});
  h.advance(1.0);
  EXPECT_EQ(wild(kWild1)->getCurStack(), 1) << "still held, not placed on pile 4";
  h.up(from + Vec2{0, -40});
  h.advance(1.0);
  EXPECT_EQ(wild(kWild1)->getCurStack(), 1);
  EXPECT_EQ(game->getMoves(), 1);
}

}  // namespace
