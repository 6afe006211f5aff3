// Undo through the HUD's button: moves back from piles, foundations, the waste and home, stock
// turns and recycles taken back with their timings, the wild card that cannot be taken back.
#include <gtest/gtest.h>

#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "tests/game/table_fixture.h"

using engine::Vec2;

namespace {

constexpr int kWild0 = 100, kWild1 = 101;

struct UndoTest : LayoutFixture {
  void start(int gameMode = 3, bool multiUse = true) {
    table(s, gameMode);
    gc->setIntegerForKey("totalWildCard", 5);
    gc->setBoolForKey("unlimitedwildcard", multiUse);
  }
  // The undo button, and time for the undo to settle.
  void undo(double settle = 1.0) {
    ASSERT_TRUE(h.tapNamed("btnUndo"));
    h.advance(settle);
  }
  bool open(int cardId) const { return any(cardId)->isCardOpen(); }
};

// The example of the move that uncovers a card: four cards back to their pile, in order, and
// the card they had uncovered face down again; the emptied pile shows as empty.
TEST_F(UndoTest, AKingWithThreeCardsGoesBackFromAnEmptyPile) {
  const int x = id(1, 4), king = id(3, 13), queen = id(1, 12), jack = id(4, 11), ten = id(2, 10);
  pile(2, {id(1, 2), x, king, queen, jack, ten}, 2);
  pile(1, {id(2, 5)});
  start();
  const Vec2 kingAt = any(king)->getPosition();
  // Held by its visible upper edge.
  h.drag(kingAt + Vec2{0, 50}, game->geometry().pile(5) + Vec2{0, 50});
  h.advance(1.0);
  ASSERT_EQ(ids(5), (std::vector<int>{king, queen, jack, ten}));
  ASSERT_TRUE(open(x));
  ASSERT_EQ(game->getMoves(), 1);
  EXPECT_EQ(game->undo().UndoTurnedUp.back(), x) << "the record knows what its move turned up";
  undo();
  EXPECT_EQ(ids(2), (std::vector<int>{id(1, 2), x, king, queen, jack, ten}));
  EXPECT_FALSE(open(x));
  EXPECT_TRUE(ids(5).empty());
  EXPECT_EQ(game->pilePlaceholder(5)->getOpacity(), table::kEmptyMark);
  EXPECT_EQ(any(king)->getPosition(), kingAt);
  EXPECT_EQ(any(ten)->getPosition(), kingAt - Vec2(0, 105));
  for (int c : {king, queen, jack, ten}) EXPECT_EQ(any(c)->getCurStack(), 2);
  EXPECT_LT(any(x)->getLocalZOrder(), any(king)->getLocalZOrder());
  EXPECT_LT(any(jack)->getLocalZOrder(), any(ten)->getLocalZOrder());
  EXPECT_EQ(game->getMoves(), 0);
  EXPECT_EQ(game->undo().size(), 0u);
}

// The uncovered card goes face down again whether or not the returning card happens to fit on
// it (a red 8 under a black 7 would otherwise stay face up).
TEST_F(UndoTest, TheUncoveredCardGoesDownEvenWhenTheReturningCardFitsIt) {
  for (int uncovered : {id(3, 8), id(1, 3)}) {
    SCOPED_TRACE(uncovered == id(3, 8) ? "a red 8 under the black 7" : "a 3 under it");
    s = TableSetup{};
    const int black7 = id(1, 7);
    pile(3, {id(2, 1), uncovered, black7}, 2);
    pile(5, {id(4, 8)});
    start();
    const Vec2 from = any(black7)->getPosition();
    dragTo(black7, at(any(id(4, 8))) + Vec2{0, -20});
    h.advance(1.0);
    ASSERT_EQ(any(black7)->getCurStack(), 5);
    ASSERT_TRUE(open(uncovered));
    undo();
    EXPECT_FALSE(open(uncovered));
    EXPECT_EQ(any(black7)->getPosition(), from) << "20 below the face-down card, as dealt";
    EXPECT_TRUE(open(black7));
  }
}

// Undone before the follow-up check could turn the uncovered card: it stays face down and the
// card lands on it as dealt.
TEST_F(UndoTest, AMoveUndoneAtOnceLandsOnTheStillFaceDownCard) {
  const int black7 = id(1, 7), under = id(3, 8);
  pile(3, {under, black7}, 1);
  pile(5, {id(4, 8)});
  start();
  const Vec2 from = any(black7)->getPosition();
  dragTo(black7, at(any(id(4, 8))) + Vec2{0, -20});
  ASSERT_TRUE(h.tapNamed("btnUndo"));  // the same frame's follow-up is 0.1 s away
  h.advance(1.0);
  EXPECT_FALSE(open(under));
  EXPECT_EQ(any(black7)->getPosition(), from);
  EXPECT_EQ(ids(3), (std::vector<int>{under, black7}));
}

TEST_F(UndoTest, AFoundationCardGoesBackAndTheNextOneCanBePickedUpAgain) {
  const int four = id(1, 4), three = id(1, 3);
  foundation(1, 1, 3);
  pile(4, {id(2, 9), four}, 1);
  pile(6, {id(3, 5)});
  start();
  tapCard(four);
  h.advance(1.0);
  ASSERT_EQ(any(four)->getCurStack(), 10);
  ASSERT_EQ(any(three)->getLocalZOrder(), table::kFoundationUnderTopZ);
  undo();
  EXPECT_EQ(any(four)->getCurStack(), 4);
  EXPECT_EQ(any(four)->getOpacity(), 255);
  EXPECT_EQ(any(three)->getLocalZOrder(), table::kFoundationTopZ);
  EXPECT_FALSE(open(id(2, 9)));
  // The three is the foundation's top again, and so can be picked up.
  h.down(at(any(three)));
  EXPECT_EQ(game->selection().card, any(three));
  h.up(at(any(three)));
}

TEST_F(UndoTest, AFoundationTopTakenToAPileGoesBackOnTop) {
  const int red5 = id(3, 5), red4 = id(3, 4), black6 = id(1, 6);
  foundation(2, 3, 5);
  pile(2, {black6});
  start();
  tapCard(red5);
  h.advance(1.0);
  ASSERT_EQ(any(red5)->getCurStack(), 2);
  undo();
  EXPECT_EQ(ids(11), (std::vector<int>{id(3, 1), id(3, 2), id(3, 3), red4, red5}));
  EXPECT_EQ(any(red5)->getLocalZOrder(), table::kFoundationTopZ);
  EXPECT_EQ(any(red4)->getLocalZOrder(), table::kFoundationUnderTopZ);
  EXPECT_EQ(any(red5)->getPosition(), game->geometry().foundation(2));
  EXPECT_EQ(any(red5)->getOpacity(), table::kAceOnFoundationMark);
}

// A wild card placed from home comes back home without identity and usable (also with the
// multi-use option off, and looking it); the stock is not given back.
TEST_F(UndoTest, AWildCardBackFromTheTableauIsAtHomeUsableAndUnpaid) {
  for (bool multiUse : {true, false}) {
    SCOPED_TRACE(multiUse ? "multi-use" : "single use");
    s = TableSetup{};
    pile(2, {id(3, 9)});
    start(3, multiUse);
    dragTo(kWild1, at(any(id(3, 9))));
    h.advance(1.0);
    ASSERT_EQ(any(kWild1)->getCurStack(), 2);
    ASSERT_EQ(gc->getIntegerForKey("totalWildCard", 0), 4);
    undo();
    Card* w = any(kWild1);
    EXPECT_EQ(w->getCurStack(), table::kHomeStack);
    EXPECT_EQ(w->getCardNum(), 0);
    EXPECT_FALSE(w->isAssigned());
    EXPECT_EQ(w->getOpacity(), 255);
    EXPECT_EQ(w->getOverlay()->getOpacity(), Card::kOverlayUsable) << "it looks usable";
    EXPECT_FALSE(w->getColorLabel()->isVisible());
    EXPECT_EQ(gc->getIntegerForKey("totalWildCard", 0), 4);
    // As dealt: the upper card at the second spot again, the other at the first.
    EXPECT_EQ(w->getLocalZOrder(), 2);
    EXPECT_EQ(w->getPosition(), game->geometry().homeSpots[1]);
    EXPECT_EQ(any(kWild0)->getLocalZOrder(), 1);
    EXPECT_EQ(any(kWild0)->getPosition(), game->geometry().homeSpots[0]);
    // And it can be used again.
    dragTo(kWild1, at(any(id(3, 9))));
    h.advance(1.0);
    EXPECT_EQ(w->getCurStack(), 2);
  }
}

// Shuffled-in wild cards: placed from the waste or from their own pile, then undone, they are
// back where they were without identity.
TEST_F(UndoTest, AShuffledInWildCardGoesBackWithoutIdentity) {
  for (bool fromWaste : {true, false}) {
    SCOPED_TRACE(fromWaste ? "from the waste" : "from its pile");
    s = TableSetup{};
    pile(2, {id(3, 9)});
    if (fromWaste) {
      s.waste = {kWild0, id(4, 12)};
    } else {
      pile(6, {id(2, 3), kWild0}, 1);
    }
    start();
    const Vec2 was = any(kWild0)->getPosition();
    dragTo(kWild0, at(any(id(3, 9))));
    h.advance(1.0);
    ASSERT_EQ(any(kWild0)->getCurStack(), 2);
    ASSERT_TRUE(any(kWild0)->isAssigned());
    undo();
    Card* w = any(kWild0);
    EXPECT_EQ(w->getCurStack(), fromWaste ? table::kStockStack : 6);
    EXPECT_FALSE(w->isAssigned());
    EXPECT_EQ(w->getCardNum(), 0);
    EXPECT_EQ(w->getOverlay()->getOpacity(), Card::kOverlayUsable);
    EXPECT_EQ(w->getPosition(), was);
    if (fromWaste) {
      EXPECT_EQ(w->getLocalZOrder(), table::kWasteTopZ);
      EXPECT_EQ(any(id(4, 12))->getLocalZOrder(), table::kWasteSecondZ);
    } else {
      EXPECT_FALSE(open(id(2, 3)));
    }
  }
}

TEST_F(UndoTest, AWasteCardGoesBackOnTopOfTheWaste) {
  const int top = id(3, 7), next = id(4, 12), third = id(4, 11), black8 = id(1, 8);
  pile(1, {black8});
  s.waste = {top, next, third, id(4, 10)};
  start();
  tapCard(top);
  h.advance(1.0);
  ASSERT_EQ(any(top)->getCurStack(), 1);
  ASSERT_EQ(any(next)->getLocalZOrder(), 55);
  undo();
  const CardStack& w = game->stack(table::kStockStack);
  EXPECT_EQ(w.placeOf(any(top)) + 1, w.placeOf(any(next)));
  const Vec2 s0 = game->geometry().wastePlace(0), s1 = game->geometry().wastePlace(1), s2 = game->geometry().wastePlace(2);
  EXPECT_EQ(any(top)->getPosition(), s0);
  EXPECT_EQ(any(top)->getLocalZOrder(), 55);
  EXPECT_EQ(any(next)->getPosition(), s1);
  EXPECT_EQ(any(next)->getLocalZOrder(), 50);
  EXPECT_EQ(any(third)->getPosition(), s2);
  EXPECT_EQ(any(third)->getLocalZOrder(), 45);
  EXPECT_TRUE(open(top));
}

// Three cards turned, undone: they go back face down, and the three waste cards they covered
// show again; a short turn (the stock ran out) takes back only what it turned.
TEST_F(UndoTest, AThreeCardTurnGoesBackAndTheCoveredWasteShowsAgain) {
  const int a = id(1, 13), b = id(2, 13), c = id(3, 13), d = id(4, 13);
  const int w1 = id(4, 12), w2 = id(4, 11), w3 = id(4, 10), w4 = id(4, 9);
  struct Case {
    const char* name;
    std::vector<int> stock;
    std::vector<int> turned;
  };
  const std::vector<Case> cases = {
      {"three of four", {a, b, c, d}, {b, c, d}},
      {"the last two", {a, b}, {a, b}},
      {"the last one", {a}, {a}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    s = TableSetup{};
    // Everything else is on the foundations or face down on pile 7.
    std::vector<bool> named(52, false);
    for (int i : k.stock) named[size_t(i)] = true;
    for (int i : {w1, w2, w3, w4}) named[size_t(i)] = true;
    for (int i = 0; i < 52; ++i)
      if (!named[size_t(i)]) s.piles[6].push_back(i);
    s.faceDown[6] = int(s.piles[6].size()) - 1;
    s.stock = k.stock;
    s.waste = {w1, w2, w3, w4};
    start();
    const std::vector<int> before = ids(table::kStockStack);
    h.tap(game->geometry().stock);
    h.advance(1.0);
    for (int t : k.turned) ASSERT_TRUE(open(t));
    undo();
    EXPECT_EQ(ids(table::kStockStack), before);
    for (int t : k.stock) {
      EXPECT_FALSE(open(t)) << t;
      EXPECT_EQ(any(t)->getPosition(), game->geometry().stock);
    }
    const CardStack& list = game->stack(table::kStockStack);
    for (size_t i = 0; i < k.stock.size(); ++i) EXPECT_EQ(list[i]->getLocalZOrder(), int(i));
    for (int w : {w1, w2, w3, w4}) EXPECT_TRUE(open(w)) << "waste card " << w << " stays face up";
    EXPECT_EQ(any(w1)->getPosition(), game->geometry().wastePlace(0));
    EXPECT_EQ(any(w1)->getLocalZOrder(), 55);
    EXPECT_EQ(any(w2)->getPosition(), game->geometry().wastePlace(1));
    EXPECT_EQ(any(w2)->getLocalZOrder(), 50);
    EXPECT_EQ(any(w3)->getPosition(), game->geometry().wastePlace(2));
    EXPECT_EQ(any(w3)->getLocalZOrder(), 45);
    EXPECT_EQ(game->getMoves(), 0);
  }
}

TEST_F(UndoTest, AOneCardTurnGoesBack) {
  const int a = id(1, 13), b = id(2, 13), w1 = id(4, 12), w2 = id(4, 11);
  for (int i = 0; i < 52; ++i)
    if (i != a && i != b && i != w1 && i != w2) s.piles[6].push_back(i);
  s.faceDown[6] = int(s.piles[6].size()) - 1;
  s.stock = {a, b};
  s.waste = {w1, w2};
  start(1);
  h.tap(game->geometry().stock);
  h.advance(1.0);
  ASSERT_TRUE(open(b));
  undo();
  EXPECT_FALSE(open(b));
  EXPECT_EQ(any(b)->getLocalZOrder(), 1);
  EXPECT_EQ(any(b)->getPosition(), game->geometry().stock);
  EXPECT_EQ(any(w1)->getPosition(), game->geometry().wastePlace(0));
  EXPECT_EQ(any(w1)->getLocalZOrder(), 55);
  EXPECT_EQ(any(w2)->getPosition(), game->geometry().wastePlace(1));
  EXPECT_EQ(any(w2)->getLocalZOrder(), 50);
}

// A recycle undone: every card face up in the waste again, in its order; touches stay blocked
// for 3 s, and with a long waste until its last card is back.
TEST_F(UndoTest, ARecycleUndoneFansTheWasteOutAgainWithTouchesBlocked) {
  for (size_t count : {size_t(10), size_t(24)}) {
    SCOPED_TRACE(std::to_string(count) + " cards");
    s = TableSetup{};
    std::vector<int> waste;
    for (int i = 0; i < 52 && waste.size() < count; ++i)
      if (cardNumOfId(i) >= 2) waste.push_back(i);
    std::vector<bool> named(52, false);
    for (int i : waste) named[size_t(i)] = true;
    for (int i = 0; i < 52; ++i)
      if (!named[size_t(i)]) s.piles[6].push_back(i);
    s.faceDown[6] = int(s.piles[6].size()) - 1;
    s.waste = waste;
    start();
    h.tap(game->geometry().stock + Vec2{20, 0});
    h.advance(5.0);
    ASSERT_EQ(game->getGameState(), table::kStatePlay);
    ASSERT_FALSE(open(waste[0]));
    ASSERT_TRUE(h.tapNamed("btnUndo"));
    const double blocked = count == 10 ? 3.0 : 0.1 + 0.15 * 24 + 0.3 + 0.1;
    h.advance(blocked - 0.05);
    EXPECT_EQ(game->getGameState(), table::kStateBlocked);
    h.advance(0.1);
    EXPECT_EQ(game->getGameState(), table::kStatePlay);
    EXPECT_EQ(ids(table::kStockStack), waste);
    for (size_t i = 0; i < waste.size(); ++i) {
      Card* c = any(waste[i]);
      EXPECT_TRUE(c->isCardOpen());
      EXPECT_EQ(c->getPosition(), game->geometry().wastePlace(i < 2 ? int(i) : 2));
    }
    EXPECT_EQ(any(waste[0])->getLocalZOrder(), 55);
    EXPECT_EQ(any(waste[1])->getLocalZOrder(), 50);
    EXPECT_EQ(any(waste[2])->getLocalZOrder(), 45);
    EXPECT_EQ(any(waste[3])->getLocalZOrder(), 39) << "older cards lie under the third";
    EXPECT_EQ(game->getMoves(), 0);
  }
}

// A wild card sent home cannot be taken back: layer 17 says so, the history is gone, and only
// its OK opens the table again; a further undo does nothing.
TEST_F(UndoTest, AWildCardSentHomeCannotBeUndone) {
  pile(2, {id(3, 9)});
  pile(4, {id(1, 6)});
  start();
  dragTo(kWild1, at(any(id(3, 9))));
  h.advance(1.0);
  tapCard(id(1, 6));  // a move in between, which the failed undo also forgets
  h.advance(1.0);
  h.tap(at(any(kWild1)));
  h.advance(0.2);
  h.tap(at(any(kWild1)));
  h.advance(1.0);
  ASSERT_EQ(any(kWild1)->getCurStack(), table::kHomeStack);
  const int moves = game->getMoves();
  undo();
  EXPECT_TRUE(game->popups().isVisible(popup::kWildUndoError));
  EXPECT_EQ(game->undo().size(), 0u);
  EXPECT_EQ(game->getMoves(), moves - 1);
  EXPECT_EQ(any(kWild1)->getCurStack(), table::kHomeStack);
  h.advance(2.0);
  EXPECT_EQ(game->getGameState(), table::kStateBlocked) << "only OK opens the table";
  auto* text = dynamic_cast<engine::Label*>(h.findNamed("wildUndoText"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->getString(), "WILD card couldn't undo");
  EXPECT_EQ(text->getPosition(), game->screenPoint(0, 20));
  EXPECT_EQ(h.findNamed("btnErrorOk")->getPosition(), game->screenPoint(0, -190));
  ASSERT_TRUE(h.tapNamed("btnErrorOk"));
  EXPECT_FALSE(game->popups().isVisible(popup::kWildUndoError));
  EXPECT_EQ(game->getGameState(), table::kStatePlay);
  engine::AudioEngine::instance().clearPlayed();
  undo();
  EXPECT_EQ(game->getMoves(), moves - 1);
  EXPECT_EQ(engine::AudioEngine::instance().played(), std::vector<std::string>{"sfx_btn_click.mp3"});
}

// Each undo takes back one record and one move, newest first, until none is left.
TEST_F(UndoTest, EachUndoTakesOneMoveOff) {
  deal(3, 2, 2, 7);
  h.advance(7.5);
  h.tap(game->geometry().stock);
  h.advance(1.0);
  h.tap(game->geometry().stock);
  h.advance(1.0);
  tapCard(id(2, 1));  // the ace on pile 7 goes to a foundation
  h.advance(1.0);
  ASSERT_EQ(game->getMoves(), 3);
  for (int left = 2; left >= 0; --left) {
    undo();
    EXPECT_EQ(game->getMoves(), left);
    EXPECT_EQ(game->undo().size(), size_t(left));
  }
  undo();
  EXPECT_EQ(game->getMoves(), 0);
}

TEST_F(UndoTest, UndoWaitsWhileTheWildCardPanelIsOpen) {
  pile(1, {id(1, 5)});
  pile(3, {id(2, 6)});
  start();
  h.tap(game->geometry().stock);
  h.advance(1.0);
  ASSERT_EQ(game->getMoves(), 1);
  dragTo(kWild1, game->geometry().pile(5));
  ASSERT_TRUE(game->popups().isVisible(popup::kWildCardPanel));
  ASSERT_TRUE(h.tapNamed("btnUndo"));
  h.advance(1.0);
  EXPECT_EQ(game->getMoves(), 1);
  ASSERT_TRUE(h.tapNamed("btnOk"));
  EXPECT_EQ(any(kWild1)->getCurStack(), 5);
}

// Nothing leaves a stack for a place that cannot take it; a move to the waste puts the card on
// top of it.
TEST_F(UndoTest, SwapCardStackLosesNoCard) {
  const int red7 = id(3, 7), black6 = id(2, 6);
  pile(2, {red7, black6});
  s.waste = {id(4, 12)};
  start();
  for (int to : {0, 9, 14, 133, -3, 8}) {
    SCOPED_TRACE("to " + std::to_string(to));
    game->swapCardStack(red7, 2, to);  // a run of two: the waste takes one card only
    EXPECT_EQ(ids(2), (std::vector<int>{red7, black6}));
    EXPECT_EQ(game->getMoves(), 0);
    EXPECT_EQ(game->undo().size(), 0u);
  }
  game->swapCardStack(black6, 2, 8);
  h.advance(0.5);
  EXPECT_EQ(ids(2), (std::vector<int>{red7}));
  EXPECT_EQ(any(black6)->getCurStack(), table::kStockStack);
  EXPECT_EQ(any(black6)->getLocalZOrder(), 55);
  EXPECT_EQ(any(black6)->getPosition(), game->geometry().wastePlace(0));
  EXPECT_EQ(any(id(4, 12))->getLocalZOrder(), 50);
  EXPECT_EQ(lastUndo(1), table::kStockStack);
  undo();
  EXPECT_EQ(ids(2), (std::vector<int>{red7, black6}));
  EXPECT_EQ(any(id(4, 12))->getLocalZOrder(), 55);
}

}  // namespace
