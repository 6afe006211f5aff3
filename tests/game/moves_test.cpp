#include <gtest/gtest.h>

#include "tests/game/table_fixture.h"

using engine::Vec2;

namespace {

// A table built from piles and foundations; every card not named lies face down in the stock.
struct MovesTest : LayoutFixture {
  void start() { table(s); }
  int stackOf(int cardId) const { return card(cardId)->getCurStack(); }
};

TEST_F(MovesTest, TapPrefersTheFoundationThenTheLeftmostPile) {
  struct Case {
    const char* name;
    std::function<void(MovesTest&)> arrange;
    int tapped, wantStack;
    uint8_t wantOpacity;
  };
  const int red7 = id(3, 7);
  const std::vector<Case> cases = {
      {"a red seven goes to its six on a foundation before a black eight on a pile",
       [=](MovesTest& t) { t.foundation(2, 3, 6); t.pile(4, {id(1, 8)}); t.pile(6, {red7}); }, red7, 11, 254},
      {"the leftmost of two piles that take it",
       [=](MovesTest& t) { t.pile(3, {id(1, 8)}); t.pile(5, {id(2, 8)}); t.pile(6, {red7}); }, red7, 3, 254},
      {"an ace goes to the leftmost empty foundation",
       [](MovesTest& t) { t.foundation(1, 2, 3); t.pile(2, {id(4, 1)}); }, id(4, 1), 11, 254},
      {"a king goes to its queen on a foundation",
       [](MovesTest& t) { t.foundation(3, 1, 12); t.pile(2, {id(1, 13)}); }, id(1, 13), 12, 253},
      {"a king without its queen goes to the leftmost empty pile",
       [](MovesTest& t) { t.pile(1, {id(1, 5)}); t.pile(4, {id(3, 13)}, 0); t.pile(5, {id(1, 2)}); }, id(3, 13), 2, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s = TableSetup{};
    c.arrange(*this);
    start();
    tapCard(c.tapped);
    EXPECT_EQ(game->getGameState(), table::kStateBlocked);  // every tap blocks input for 0.7 s
    h.advance(0.8);
    EXPECT_EQ(game->getGameState(), table::kStatePlay);
    EXPECT_EQ(stackOf(c.tapped), c.wantStack);
    EXPECT_EQ(card(c.tapped)->getOpacity(), c.wantOpacity);
    EXPECT_EQ(game->getMoves(), 1);
    EXPECT_EQ(lastUndo(0), c.tapped);
    EXPECT_EQ(lastUndo(1), c.wantStack);
  }
}

TEST_F(MovesTest, ACardWithNowhereToGoShakesAndStays) {
  const int black9 = id(1, 9);
  pile(3, {id(2, 4), black9}, 1);
  start();
  const Vec2 before = card(black9)->getPosition();
  tapCard(black9);
  h.advance(0.05);
  EXPECT_NE(card(black9)->getPositionX(), before.x);  // shaking
  h.advance(0.6);
  EXPECT_EQ(card(black9)->getPosition(), before);
  EXPECT_EQ(stackOf(black9), 3);
  EXPECT_EQ(game->getGameState(), table::kStateBlocked);
  h.advance(0.1);
  EXPECT_EQ(game->getGameState(), table::kStatePlay);
  EXPECT_EQ(game->getMoves(), 0);
  EXPECT_EQ(game->undo().size(), 0u);
}

TEST_F(MovesTest, AKingCarryingCardsStaysWhenItsQueenTopsAFoundation) {
  const int king = id(2, 13), queen = id(3, 12);
  foundation(1, 2, 12);
  pile(4, {king, queen});
  start();
  tapCard(king);
  h.advance(0.05);
  EXPECT_EQ(card(king)->getPosition(), game->geometry().pile(4));  // no shake
  h.advance(1.0);
  EXPECT_EQ(stackOf(king), 4);
  EXPECT_EQ(stackOf(queen), 4);
  EXPECT_EQ(game->getMoves(), 0);
}

TEST_F(MovesTest, DragVersusTapIsDecidedAtTwentyUnits) {
  // A red seven on pile 6 and a black eight on pile 2: a tap places it, a drag to empty felt
  // sends it back.
  for (float distance : {19.0f, 21.0f}) {
    SCOPED_TRACE(distance);
    s = TableSetup{};
    pile(2, {id(1, 8)});
    pile(6, {id(3, 7)});
    start();
    const Vec2 from = at(card(id(3, 7)));
    h.drag(from, from + Vec2{0, -distance});
    h.advance(0.8);
    EXPECT_EQ(stackOf(id(3, 7)), distance < 20 ? 2 : 6);
    EXPECT_EQ(card(id(3, 7))->getPosition(),
              distance < 20 ? game->geometry().pile(2) - Vec2(0, 35) : game->geometry().pile(6));
  }
}

TEST_F(MovesTest, ADragDropsWhereTheCardLandsAndCarriesTheCardsOnIt) {
  const int red7 = id(4, 7), black6 = id(2, 6), red5 = id(3, 5), black8 = id(1, 8);
  pile(1, {id(1, 2), red7, black6, red5}, 1);
  pile(5, {black8});
  start();
  // Held by its visible upper edge, dropped so that it covers the eight's centre.
  const Vec2 grip = card(red7)->getPosition() + Vec2{0, 50};
  h.drag(grip, card(black8)->getPosition() + Vec2{0, 20});
  EXPECT_EQ(game->getGameState(), table::kStatePlay);  // a good drag of a middle rank does not block
  h.advance(0.5);
  EXPECT_EQ(ids(5), (std::vector<int>{black8, red7, black6, red5}));
  const Vec2 eight = card(black8)->getPosition();
  EXPECT_EQ(card(red7)->getPosition(), eight - Vec2(0, 35));
  EXPECT_EQ(card(black6)->getPosition(), eight - Vec2(0, 70));
  EXPECT_EQ(card(red5)->getPosition(), eight - Vec2(0, 105));
  EXPECT_EQ(card(red7)->getLocalZOrder(), card(black8)->getLocalZOrder() + 1);
  EXPECT_EQ(card(red5)->getLocalZOrder(), card(black8)->getLocalZOrder() + 3);
  EXPECT_EQ(card(red7)->getOpacity(), 255);
  EXPECT_EQ(game->getMoves(), 1);  // the carried cards move with it in one move
  EXPECT_EQ(lastUndo(0), red7);
  EXPECT_EQ(lastUndo(2), 1);
  // The card under the old seven is turned up 0.1 s after the move.
  EXPECT_TRUE(card(id(1, 2))->isCardOpen());
}

TEST_F(MovesTest, AFoundationRefusesACardCarryingOthersWithoutAShake) {
  const int five = id(3, 5);
  foundation(2, 3, 4);
  pile(3, {five, id(1, 4), id(4, 3)});
  start();
  const Vec2 start = card(five)->getPosition();
  dragCard(five, at(game->foundationPlaceholder(2)));
  EXPECT_EQ(card(five)->getPosition(), start);  // back at once
  EXPECT_EQ(card(id(1, 4))->getPosition(), start - Vec2(0, 35));
  h.advance(1.0);
  EXPECT_EQ(stackOf(five), 3);
  EXPECT_EQ(game->getMoves(), 0);
}

TEST_F(MovesTest, AnAceDroppedOnAnOccupiedFoundationSlidesBack) {
  const int ace = id(4, 1);
  foundation(1, 1, 2);
  pile(2, {ace});
  start();
  const Vec2 start = card(ace)->getPosition();
  dragCard(ace, game->foundationPlaceholder(1)->getPosition());
  EXPECT_NE(card(ace)->getPosition(), start);
  h.advance(0.2);
  EXPECT_EQ(card(ace)->getPosition(), start);
  EXPECT_EQ(stackOf(ace), 2);
  EXPECT_EQ(game->getGameState(), table::kStateBlocked);
  h.advance(0.6);
  EXPECT_EQ(game->getGameState(), table::kStatePlay);
}

TEST_F(MovesTest, DroppedAcesAndKingsTakeTheirMarks) {
  const int ace = id(2, 1), king = id(4, 13);
  foundation(3, 4, 12);
  pile(1, {ace});
  pile(2, {king});
  start();
  dragCard(ace, game->foundationPlaceholder(1)->getPosition());
  h.advance(0.8);
  dragCard(king, at(card(id(4, 12))));
  h.advance(0.8);
  EXPECT_EQ(stackOf(ace), 10);
  EXPECT_EQ(card(ace)->getOpacity(), table::kAceOnFoundationMark);
  EXPECT_EQ(card(ace)->getLocalZOrder(), 20);
  EXPECT_EQ(stackOf(king), 12);
  EXPECT_EQ(card(king)->getOpacity(), table::kKingOnFoundationMark);
  EXPECT_EQ(card(king)->getLocalZOrder(), 20);
  EXPECT_EQ(card(id(4, 12))->getLocalZOrder(), 19);
  // The foundation sparkles and sounds 0.4 s after each landing.
  int sets = 0;
  for (const auto& snd : engine::AudioEngine::instance().played()) sets += snd == "sfx_card_set.mp3";
  EXPECT_EQ(sets, 2);
}

TEST_F(MovesTest, AnEmptiedPileIsMarkedEmptyATenthOfASecondLaterAndTakesAKing) {
  const int red7 = id(3, 7), king = id(1, 13);
  pile(3, {red7});
  pile(4, {id(2, 8)});
  pile(6, {id(1, 5), king}, 1);
  start();
  tapCard(red7);
  EXPECT_EQ(game->pilePlaceholder(3)->getOpacity(), table::kOccupiedMark);
  h.advance(0.05);
  EXPECT_EQ(game->pilePlaceholder(3)->getOpacity(), table::kOccupiedMark);
  h.advance(0.1);
  EXPECT_EQ(game->pilePlaceholder(3)->getOpacity(), table::kEmptyMark);
  h.advance(0.7);
  // Piles 1, 2, 5 and 7 are empty too: the king takes the leftmost.
  tapCard(king);
  h.advance(0.8);
  EXPECT_EQ(stackOf(king), 1);
  EXPECT_EQ(game->pilePlaceholder(1)->getOpacity(), table::kOccupiedMark);
  EXPECT_EQ(card(king)->getPosition(), game->geometry().pile(1));
  EXPECT_TRUE(card(id(1, 5))->isCardOpen());
}

TEST_F(MovesTest, ASecondFingerIsRefusedWhileACardIsHeld) {
  const int red7 = id(3, 7), black8 = id(1, 8);
  pile(2, {black8});
  pile(6, {red7});
  start();
  h.down(at(card(red7)), 0);
  h.down(at(card(black8)), 1);  // refused: the table holds one touch at a time
  h.move(at(card(black8)) + Vec2{0, -30}, 0);
  h.up(at(card(black8)) + Vec2{0, -30}, 0);
  h.up(at(card(black8)), 1);
  h.advance(0.5);
  EXPECT_EQ(stackOf(red7), 2);
  EXPECT_EQ(stackOf(black8), 2);
  EXPECT_EQ(game->getMoves(), 1);
}

TEST_F(MovesTest, ATouchOnFaceDownCardsPicksTheOpenCardAboveOrNothing) {
  const int top = id(3, 9);
  pile(7, {id(1, 2), id(1, 3), id(1, 4), top}, 3);
  start();
  // The lower edge of the second face-down card, still under the open nine.
  const Vec2 onlyFaceDown = game->geometry().pile(7) + Vec2{0, 60};
  h.down(onlyFaceDown);
  EXPECT_EQ(game->selection().card, nullptr);
  h.up(onlyFaceDown);
  h.down(at(card(top)));
  EXPECT_EQ(game->selection().card, card(top));
  h.up(at(card(top)));
}

// A tapped card takes the first pile whose top is one rank higher and of the other colour; a
// top of its own colour never takes it, however far left it lies.
TEST_F(MovesTest, ATapPlacesOnAPileTopOnlyOfTheOtherColour) {
  struct Case {
    const char* name;
    std::function<void(MovesTest&)> arrange;
    int tapped, wantStack;
  };
  const int red7 = id(3, 7), black6 = id(2, 6);
  const std::vector<Case> cases = {
      {"a red eight on the left is passed over for a black eight",
       [=](MovesTest& t) { t.pile(1, {id(4, 8)}); t.pile(4, {id(1, 8)}); t.pile(6, {red7}); }, red7, 4},
      {"a black seven is passed over for a red one",
       [=](MovesTest& t) { t.pile(2, {id(1, 7)}); t.pile(5, {id(4, 7)}); t.pile(7, {black6}); }, black6, 5},
      {"only red eights: the card shakes and stays",
       [=](MovesTest& t) { t.pile(1, {id(4, 8)}); t.pile(3, {id(3, 8)}); t.pile(6, {red7}); }, red7, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s = TableSetup{};
    c.arrange(*this);
    start();
    ASSERT_TRUE(h.tapNamed("card:" + std::to_string(c.tapped)));
    h.advance(0.8);
    EXPECT_EQ(stackOf(c.tapped), c.wantStack);
    EXPECT_EQ(game->getMoves(), c.wantStack == 6 ? 0 : 1);
  }
}

// The top card of a foundation can be taken back onto a pile, by a tap and by a drag.
TEST_F(MovesTest, AFoundationTopCanBeTakenBackToAPile) {
  const int red5 = id(3, 5), black6 = id(1, 6);
  for (bool tap : {true, false}) {
    SCOPED_TRACE(tap ? "tap" : "drag");
    s = TableSetup{};
    foundation(1, 3, 5);
    pile(2, {black6});
    start();
    if (tap)
      ASSERT_TRUE(h.tapNamed("card:" + std::to_string(red5)));
    else
      ASSERT_TRUE(h.dragNamed("card:" + std::to_string(red5), at(card(black6)) + Vec2{0, -20}));
    h.advance(0.8);
    EXPECT_EQ(ids(2), (std::vector<int>{black6, red5}));
    EXPECT_EQ(card(red5)->getPosition(), card(black6)->getPosition() - Vec2(0, 35));
    EXPECT_EQ(game->getMoves(), 1);
    EXPECT_EQ(lastUndo(0), red5);
    EXPECT_EQ(lastUndo(1), 2);
    EXPECT_EQ(lastUndo(2), 10);
  }
}

// Only a foundation's top card (z-order 20) can be picked up: when the top leaves, the card
// under it becomes the top and can be taken in turn.
TEST_F(MovesTest, TheCardUnderATakenFoundationTopBecomesTheTop) {
  const int red5 = id(3, 5), red4 = id(3, 4), black6 = id(1, 6), black5 = id(2, 5);
  foundation(1, 3, 5);
  pile(2, {black6});
  pile(3, {black5});
  start();
  EXPECT_EQ(card(red4)->getLocalZOrder(), table::kFoundationUnderTopZ);
  ASSERT_TRUE(h.tapNamed("card:" + std::to_string(red5)));
  h.advance(0.8);
  ASSERT_EQ(stackOf(red5), 2);
  EXPECT_EQ(card(red4)->getLocalZOrder(), table::kFoundationTopZ);
  ASSERT_TRUE(h.tapNamed("card:" + std::to_string(red4)));
  h.advance(0.8);
  EXPECT_EQ(stackOf(red4), 3);
  EXPECT_EQ(ids(10), (std::vector<int>{id(3, 1), id(3, 2), id(3, 3)}));
  EXPECT_EQ(card(id(3, 3))->getLocalZOrder(), table::kFoundationTopZ);
  EXPECT_EQ(game->getMoves(), 2);
}

}  // namespace
