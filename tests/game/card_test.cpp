/*
 * Checks which pictures of a card show, and with what file, place and tint, after state changes,
 * flips and effects. The globals CardFront and CurCardTheme choose face set and back; a card takes
 * them up when it is built and again in changeCardFront or changeCardTheme, so tests set them
 * first. An open card shows standard parts, a classic face or the joker, and a wild card moves
 * between joker and identity through changeCard and setJoker. Flips and effects run on simulated
 * time and need h.advance, while stateOpenCard and the two texture calls act at once.
 */
#include "game/card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "tests/game/game_fixture.h"
#include "tools/assetgen/manifest/asset_manifest.h"

namespace {

struct CardTest : GameFixture {
  // The card is made wild after create, so the type, number and colour given here stay behind as
  // placeholders in its standard parts. The scene takes ownership, and the returned pointer is
  // good as long as the card stays there.
  Card* make(int type, int num, int color, bool wild = false) {
    auto c = Card::create(type, num, color);
    c->setWildCard(wild);
    return scene->addChild(std::move(c));
  }
  // What a player sees of the face, beside the card's own picture.
  static bool anyFacePartVisible(const Card* c) {
    // The classic face is null until one is built, hence the test before asking it. Joker, glow
    // and overlay are left out, so this is false for a wild card that shows its joker.
    return c->getRankSprite()->isVisible() || c->getCentreSprite()->isVisible() ||
           c->getSmallSuitSprite()->isVisible() || (c->getClassicFace() && c->getClassicFace()->isVisible()) ||
           c->getColorLabel()->isVisible();
  }
  // This asks for the three parts together, while the check above is met by a single one; neither
  // is the opposite of the other.
  static bool standardPartsVisible(const Card* c) {
    return c->getRankSprite()->isVisible() && c->getCentreSprite()->isVisible() &&
           c->getSmallSuitSprite()->isVisible();
  }
  // Needs a card that has a classic face. The tests rely on the order of its children: two rank
  // corners, two suit corners, then the pips or the court picture. A child that is not a sprite
  // would come out as null.
  static std::vector<engine::Sprite*> classicChildren(const Card* c) {
    std::vector<engine::Sprite*> out;
    for (engine::Node* n : c->getClassicFace()->getChildren()) out.push_back(dynamic_cast<engine::Sprite*>(n));
    return out;
  }
};

TEST_F(CardTest, IsBuiltFaceDownWithTheBackOfTheThemeAndTheCardSize) {
  CardFront = 1;
  CurCardTheme = 3;
  Card* c = make(2, 5, 0);
  EXPECT_EQ(c->getTextureName(), "card_3.png");
  EXPECT_EQ(c->getContentSize().width, assets::kCardSize.width);
  EXPECT_EQ(c->getContentSize().height, assets::kCardSize.height);
  EXPECT_FALSE(c->isCardOpen());
  EXPECT_FALSE(c->isWildCard());
  EXPECT_FALSE(anyFacePartVisible(c));
  EXPECT_FALSE(c->getGlow()->isVisible());
  EXPECT_FALSE(c->getOverlay()->isVisible());
  EXPECT_FALSE(c->getJokerFace()->isVisible());
  // Set 1 works with the standard parts, so no classic face is built. It appears with set 4 or
  // when a wild card gets an identity.
  EXPECT_EQ(c->getClassicFace(), nullptr);
  EXPECT_EQ(c->getCardType(), 2);
  EXPECT_EQ(c->getCardNum(), 5);
  EXPECT_EQ(c->getCardColor(), 0);
  c->setCurStack(9);
  EXPECT_EQ(c->getCurStack(), 9);

  // Standard parts: places from the lower left corner, pictures of the set, rank tinted.
  const float w = assets::kCardSize.width, hgt = assets::kCardSize.height;
  EXPECT_EQ(c->getRankSprite()->getPosition(), engine::Vec2(20, 124));
  EXPECT_EQ(c->getRankSprite()->getTextureName(), "theme_1_5.png");
  EXPECT_EQ(c->getRankSprite()->getColor(), engine::Color3B(0, 0, 0));
  EXPECT_EQ(c->getCentreSprite()->getPosition(), engine::Vec2(w / 2, hgt / 2 - 20));
  // Rank files begin with theme_ and suit or court files with thme_. Both spellings are compared
  // exactly.
  EXPECT_EQ(c->getCentreSprite()->getTextureName(), "thme_1_Type_2.png");
  EXPECT_EQ(c->getSmallSuitSprite()->getPosition(), engine::Vec2(w / 2 + 28, hgt / 2 + 52));
  EXPECT_EQ(c->getSmallSuitSprite()->getScaleX(), 0.5f);
  EXPECT_EQ(c->getJokerFace()->getPosition(), engine::Vec2(w / 2, hgt / 2));
  EXPECT_EQ(c->getColorLabel()->getString(), "BLACK");

  // Courts show their picture in the middle; face set 4 draws its standard parts with set 1.
  CardFront = 4;
  Card* king = make(3, 13, 1);
  EXPECT_EQ(king->getFaceSet(), 1);
  // This card has type 3, yet the name says Type_1, so for a court that number is not the card's
  // type. The last number is the rank.
  EXPECT_EQ(king->getCentreSprite()->getTextureName(), "thme_1_Type_1_icon_13.png");
  EXPECT_EQ(king->getRankSprite()->getColor(), engine::Color3B(255, 0, 0));
  ASSERT_NE(king->getClassicFace(), nullptr);
  EXPECT_FALSE(king->getClassicFace()->isVisible());
}

TEST_F(CardTest, WildCardReadsRankZeroUntilItIsGivenAnIdentity) {
  CardFront = 1;
  Card* w = make(1, 9, 0, true);
  // The 9 given at creation is hidden behind the rank 0 of a joker.
  EXPECT_EQ(w->getCardNum(), 0);
  w->stateOpenCard();
  EXPECT_TRUE(w->getJokerFace()->isVisible());
  EXPECT_TRUE(w->getOverlay()->isVisible());
  // The joker is the whole face: the placeholder rank never shows.
  EXPECT_FALSE(anyFacePartVisible(w));

  // changeCard takes number, type and colour, while create takes type, number and colour, so the
  // first two change places. This call means number 7, type 3, red.
  w->changeCard(7, 3, 1);
  EXPECT_EQ(w->getCardNum(), 7);
  EXPECT_EQ(w->getCardType(), 3);
  EXPECT_EQ(w->getCardColor(), 1);
  EXPECT_TRUE(w->isAssigned());
  EXPECT_EQ(w->getOverlay()->getOpacity(), Card::kOverlayAssigned);
  EXPECT_EQ(w->getColorLabel()->getString(), "RED");
  EXPECT_EQ(w->getColorLabel()->getTextColor(), engine::Color4B(255, 0, 0, 255));
  EXPECT_TRUE(w->getColorLabel()->isVisible());
  // An identity is drawn by the classic face and the colour label, so the standard parts have to
  // stay hidden or two faces would lie on top of each other.
  EXPECT_FALSE(w->getCentreSprite()->isVisible());
  EXPECT_FALSE(w->getSmallSuitSprite()->isVisible());
  ASSERT_NE(w->getClassicFace(), nullptr);
  EXPECT_TRUE(w->getClassicFace()->isVisible());

  w->setJoker();
  EXPECT_EQ(w->getCardNum(), 0);
  EXPECT_FALSE(w->isAssigned());
  EXPECT_FALSE(anyFacePartVisible(w));
}

TEST_F(CardTest, AWildCardMadeBlackAndGivenARedIdentityShowsRedWhereBlackWas) {
  Card* w = make(2, 4, 0, true);
  // The label starts at x 56 on a card made black and at 65 on one made red. Changing to red
  // leaves the label where it is, and changing to black puts it at 56, so a card made black shows
  // both words at 56.
  EXPECT_EQ(w->getColorLabel()->getPosition(), engine::Vec2(56, 128));
  w->changeCard(5, 4, 1);
  EXPECT_EQ(w->getColorLabel()->getString(), "RED");
  EXPECT_EQ(w->getColorLabel()->getPosition(), engine::Vec2(56, 128));

  // Made red it stays at the first place.
  Card* red = make(3, 4, 1, true);
  EXPECT_EQ(red->getColorLabel()->getPosition(), engine::Vec2(65, 128));
  red->changeCard(5, 1, 0);
  EXPECT_EQ(red->getColorLabel()->getString(), "BLACK");
  EXPECT_EQ(red->getColorLabel()->getTextColor(), engine::Color4B(0, 0, 0, 255));
  EXPECT_EQ(red->getColorLabel()->getPosition(), engine::Vec2(56, 128));
}

TEST_F(CardTest, SetJokerDimsTheOverlayByTheSpentRule) {
  struct Case {
    bool unlimited;
    int stock;
    bool assigned;
    uint8_t want;
  };
  // The rows add up to this: a stock of 0 or less is spent whatever the other two say. With stock
  // left, only a card that had an identity while wild cards are limited is spent.
  const std::vector<Case> cases = {
      {true, 5, true, Card::kOverlayUsable},   {true, 5, false, Card::kOverlayUsable},
      {false, 5, true, Card::kOverlaySpent},   {false, 5, false, Card::kOverlayUsable},
      {true, 0, false, Card::kOverlaySpent},   {true, 0, true, Card::kOverlaySpent},
      {true, -2, false, Card::kOverlaySpent},  // a stock overdrawn by shuffled-in wild cards
  };
  for (const Case& k : cases) {
    gc->setBoolForKey("unlimitedwildcard", k.unlimited);
    gc->setIntegerForKey("totalWildCard", k.stock);
    Card* w = make(1, 6, 0, true);
    w->stateOpenCard();
    if (k.assigned) w->changeCard(7, 3, 1);
    // setJoker clears the identity, yet the two limited rows with stock 5 differ in nothing else.
    // It therefore has to weigh the assigned state before dropping it.
    w->setJoker();
    EXPECT_EQ(w->getOverlay()->getOpacity(), k.want) << k.unlimited << " " << k.stock << " " << k.assigned;
  }
}

TEST_F(CardTest, ASpentWildCardShowsNoFaceWhenTurnedUpAgain) {
  // With set 4 the card has a classic face from the start, one more part that could show by
  // mistake after the turn.
  CardFront = 4;
  gc->setBoolForKey("unlimitedwildcard", false);
  gc->setIntegerForKey("totalWildCard", 3);
  Card* w = make(2, 8, 0, true);
  w->stateOpenCard();
  w->changeCard(7, 3, 1);
  w->setJoker();
  // The rest of the test means something only for a spent card, so it stops if the setting up did
  // not lead there.
  ASSERT_EQ(w->getOverlay()->getOpacity(), Card::kOverlaySpent);
  w->closeCardTexture();
  w->openCardTexture();
  EXPECT_TRUE(w->isCardOpen());
  EXPECT_TRUE(w->getOverlay()->isVisible());
  EXPECT_FALSE(anyFacePartVisible(w));
}

TEST_F(CardTest, AnAssignedWildCardTurnedDownAndUpKeepsItsIdentityFace) {
  CardFront = 1;
  Card* w = make(1, 12, 0, true);
  w->stateOpenCard();
  w->changeCard(7, 3, 1);
  w->closeCardTexture();
  EXPECT_EQ(w->getTextureName(), "card_" + std::to_string(CurCardTheme) + ".png");
  EXPECT_FALSE(anyFacePartVisible(w));  // no "RED" on the back
  w->openCardTexture();
  ASSERT_NE(w->getClassicFace(), nullptr);
  EXPECT_TRUE(w->getClassicFace()->isVisible());
  EXPECT_TRUE(w->getColorLabel()->isVisible());
  // The standard parts still hold the placeholder queen; they must stay hidden.
  EXPECT_FALSE(w->getRankSprite()->isVisible());
  EXPECT_FALSE(w->getCentreSprite()->isVisible());
}

TEST_F(CardTest, AssignedWildCardUsesTheClassicPicturesWithoutSuits) {
  CardFront = 2;
  Card* w = make(1, 12, 0, true);
  // CardFront is 2, but an identity takes its pictures from set 4 whatever set is chosen.
  w->changeCard(9, 4, 1);
  ASSERT_NE(w->getClassicFace(), nullptr);
  auto parts = classicChildren(w);
  ASSERT_EQ(parts.size(), 4u);  // two rank corners, two hidden suit corners, no pips
  EXPECT_EQ(parts[0]->getTextureName(), "theme_4_9.png");
  EXPECT_EQ(parts[0]->getColor(), engine::Color3B(255, 0, 0));
  EXPECT_TRUE(parts[1]->isFlippedX() && parts[1]->isFlippedY());
  EXPECT_FALSE(parts[2]->isVisible());
  EXPECT_FALSE(parts[3]->isVisible());
  // Given a new identity the face is rebuilt, not stacked.
  w->changeCard(3, 1, 0);
  EXPECT_EQ(classicChildren(w).size(), 4u);
  EXPECT_EQ(classicChildren(w)[0]->getTextureName(), "theme_4_3.png");
}

TEST_F(CardTest, ClassicFaceHasOnePipPerRankOrACourtPicture) {
  CardFront = 4;
  struct Case {
    int rank;
    size_t pips;
    const char* middle;  // picture of the fifth child
  };
  // Up to rank 10 the pips equal the rank. The courts have a single picture in their place and so
  // count as 1.
  const std::vector<Case> cases = {
      {1, 1, "thme_4_Type_3.png"},  {2, 2, "thme_4_Type_3.png"},  {3, 3, "thme_4_Type_3.png"},
      {4, 4, "thme_4_Type_3.png"},  {5, 5, "thme_4_Type_3.png"},  {6, 6, "thme_4_Type_3.png"},
      {7, 7, "thme_4_Type_3.png"},  {8, 8, "thme_4_Type_3.png"},  {9, 9, "thme_4_Type_3.png"},
      {10, 10, "thme_4_Type_3.png"}, {11, 1, "thme_4_Type_1_icon_11.png"},
      {12, 1, "thme_4_Type_1_icon_12.png"}, {13, 1, "thme_4_Type_1_icon_13.png"},
  };
  for (const Case& k : cases) {
    Card* c = make(3, k.rank, 1);
    ASSERT_NE(c->getClassicFace(), nullptr);
    auto parts = classicChildren(c);
    // Four corners come first: a seven has 4 + 7 = 11 children and a king 4 + 1 = 5.
    ASSERT_EQ(parts.size(), 4 + k.pips) << "rank " << k.rank;
    EXPECT_EQ(parts[0]->getTextureName(), "theme_4_" + std::to_string(k.rank) + ".png");
    EXPECT_EQ(parts[2]->getTextureName(), "thme_4_Type_3.png");
    EXPECT_EQ(parts[4]->getTextureName(), k.middle) << "rank " << k.rank;
    const engine::Size face = c->getClassicFace()->getContentSize();
    // A court picture sits in the centre at its own scale and has no entry in the pip table, so
    // the position checks below are skipped.
    if (k.rank > 10) {
      EXPECT_EQ(parts[4]->getPosition(), engine::Vec2(face.width / 2, face.height / 2));
      EXPECT_EQ(parts[4]->getScaleX(), 0.8f);
      continue;
    }
    auto table = Card::pipPoints(k.rank);
    ASSERT_EQ(table.size(), k.pips);
    for (size_t i = 0; i < k.pips; ++i) {
      engine::Sprite* pip = parts[4 + i];
      EXPECT_EQ(pip->getPosition(), table[i]) << "rank " << k.rank << " pip " << i;
      EXPECT_EQ(pip->getScaleX(), 0.9f);
      // Flipping both ways amounts to a half turn, so pips in the lower part stand upside down, as
      // on a printed card. A pip exactly at the limit stays upright.
      const bool low = table[i].y < Card::kPipFlipBelowY;
      EXPECT_EQ(pip->isFlippedX(), low) << "rank " << k.rank << " pip " << i;
      EXPECT_EQ(pip->isFlippedY(), low) << "rank " << k.rank << " pip " << i;
    }
  }
  // The nine's middle pip sits one unit left of the column.
  EXPECT_EQ(Card::pipPoints(9)[8], engine::Vec2(45, 71));
  // Ranks outside 1 to 10 give an empty table and not an error; 0 and 11 are the nearest on either
  // side.
  EXPECT_TRUE(Card::pipPoints(0).empty());
  EXPECT_TRUE(Card::pipPoints(11).empty());
}

TEST_F(CardTest, ClassicCornersSitAroundTheCentreAndTheLowerOnesAreUpsideDown) {
  CardFront = 4;
  Card* c = make(1, 2, 0);
  auto parts = classicChildren(c);
  const engine::Size face = c->getClassicFace()->getContentSize();
  const engine::Vec2 mid{face.width / 2, face.height / 2};
  // Each lower corner mirrors its upper one through the centre: (-36, 57) pairs with (36, -57).
  // The suits sit 57 - 34 = 23 units closer to the middle than the ranks.
  EXPECT_EQ(parts[0]->getPosition(), mid + engine::Vec2(-36, 57));
  EXPECT_EQ(parts[1]->getPosition(), mid + engine::Vec2(36, -57));
  EXPECT_EQ(parts[2]->getPosition(), mid + engine::Vec2(-36, 34));
  EXPECT_EQ(parts[3]->getPosition(), mid + engine::Vec2(36, -34));
  EXPECT_EQ(parts[0]->getScaleX(), 0.7f);
  EXPECT_EQ(parts[2]->getScaleX(), 0.6f);
  EXPECT_FALSE(parts[0]->isFlippedY());
  EXPECT_TRUE(parts[1]->isFlippedX() && parts[1]->isFlippedY());
  EXPECT_TRUE(parts[3]->isFlippedX() && parts[3]->isFlippedY());
  EXPECT_EQ(parts[0]->getColor(), engine::Color3B(0, 0, 0));
}

TEST_F(CardTest, ChangingTheFaceSetFromClassicToTwoOnAnOpenTen) {
  CardFront = 4;
  Card* c = make(3, 10, 1);
  c->stateOpenCard();
  ASSERT_NE(c->getClassicFace(), nullptr);
  EXPECT_TRUE(c->getClassicFace()->isVisible());
  EXPECT_FALSE(c->getRankSprite()->isVisible());

  CardFront = 2;
  c->changeCardFront();
  EXPECT_EQ(c->getClassicFace(), nullptr);
  EXPECT_TRUE(standardPartsVisible(c));
  // Set 2 is the odd one out: its rank sits 3 units lower, its file name has an extra number, and
  // the tint is white, which leaves the picture's colours alone. Moving on to set 3 has to undo
  // all three.
  EXPECT_EQ(c->getRankSprite()->getPosition(), engine::Vec2(20, 121));
  EXPECT_EQ(c->getRankSprite()->getTextureName(), "theme_2_2_10.png");
  EXPECT_EQ(c->getRankSprite()->getColor(), engine::Color3B::white());
  EXPECT_EQ(c->getCentreSprite()->getTextureName(), "thme_2_Type_3.png");
  EXPECT_EQ(c->getSmallSuitSprite()->getTextureName(), "thme_2_Type_3.png");

  CardFront = 3;
  c->changeCardFront();
  EXPECT_EQ(c->getRankSprite()->getPosition(), engine::Vec2(20, 124));
  EXPECT_EQ(c->getRankSprite()->getTextureName(), "theme_3_10.png");
  EXPECT_EQ(c->getRankSprite()->getColor(), engine::Color3B(255, 0, 0));

  CardFront = 4;
  c->changeCardFront();
  ASSERT_NE(c->getClassicFace(), nullptr);
  EXPECT_TRUE(c->getClassicFace()->isVisible());
  EXPECT_FALSE(c->getRankSprite()->isVisible());
  // A ten has 4 + 10 = 14 children, so the rebuilt face did not pile up on the first one.
  EXPECT_EQ(classicChildren(c).size(), 14u);
}

TEST_F(CardTest, ChangingTheFaceSetOnAFaceDownCardKeepsItsFaceHidden) {
  CardFront = 1;
  Card* c = make(1, 3, 0);
  CardFront = 4;
  c->changeCardFront();
  // Building the classic face must not reveal it. The card is still face down, and a visible face
  // would lie on top of the back.
  ASSERT_NE(c->getClassicFace(), nullptr);
  EXPECT_FALSE(c->getClassicFace()->isVisible());
  CardFront = 2;
  c->changeCardFront();
  EXPECT_FALSE(anyFacePartVisible(c));
  c->stateOpenCard();
  EXPECT_TRUE(standardPartsVisible(c));
}

TEST_F(CardTest, ChangingTheFaceSetLeavesAWildCardAlone) {
  CardFront = 1;
  Card* w = make(1, 6, 0, true);
  w->changeCard(8, 2, 0);
  engine::Sprite* face = w->getClassicFace();
  CardFront = 3;
  w->changeCardFront();
  // The same pointer shows that the face was left in place. The standard parts also keep set 1 and
  // the placeholder 6, though the card now reads as an 8.
  EXPECT_EQ(w->getClassicFace(), face);
  EXPECT_EQ(w->getRankSprite()->getTextureName(), "theme_1_6.png");
}

TEST_F(CardTest, ChangingTheThemeShowsTheNewBackOnlyWhenFaceDown) {
  CurCardTheme = 1;
  Card* up = make(1, 3, 0);
  Card* down = make(1, 4, 0);
  up->stateOpenCard();
  CurCardTheme = 7;
  up->changeCardTheme();
  down->changeCardTheme();
  // An open card lies on card_bg.png, so a new theme must not swap the back in while the face
  // shows.
  EXPECT_EQ(up->getTextureName(), "card_bg.png");
  EXPECT_EQ(down->getTextureName(), "card_7.png");
  // Turned down later it shows the new back.
  up->closeCard();
  h.advance(0.5);
  EXPECT_EQ(up->getTextureName(), "card_7.png");
}

TEST_F(CardTest, OpenCardFlipsTheWidthAndShowsTheFaceAtTheMiddle) {
  CardFront = 1;
  Card* c = make(4, 6, 1);
  c->setScale(1.0f);
  c->openCard();
  EXPECT_TRUE(c->isCardOpen());  // at once: the rules read it straight away
  // The flip is sampled at 0.1, 0.25 and 0.45 s. At the first the width is shrinking over the old
  // picture, at the second it grows again over the new one, and at the third it has ended. Changed
  // flip times need new samples.
  h.advance(0.1);
  EXPECT_LT(c->getScaleX(), 1.0f);
  EXPECT_GT(c->getScaleX(), 0.0f);
  EXPECT_EQ(c->getScaleY(), 1.0f);
  EXPECT_EQ(c->getTextureName(), "card_1.png");
  EXPECT_FALSE(anyFacePartVisible(c));
  h.advance(0.15);
  EXPECT_EQ(c->getTextureName(), "card_bg.png");
  EXPECT_TRUE(standardPartsVisible(c));
  EXPECT_LT(c->getScaleX(), 1.0f);
  h.advance(0.2);
  EXPECT_EQ(c->getScaleX(), 1.0f);
  EXPECT_EQ(c->getScaleY(), 1.0f);
  EXPECT_TRUE(c->isCardOpen());
  // A leftover action could still change the width later.
  EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
}

TEST_F(CardTest, CloseCardPlaysThePickSoundAndShowsTheBackAtTheMiddle) {
  CardFront = 4;
  Card* c = make(2, 11, 0);
  c->stateOpenCard();
  ASSERT_TRUE(c->getClassicFace()->isVisible());
  c->closeCard();
  const auto& played = engine::AudioEngine::instance().played();
  EXPECT_EQ(std::count(played.begin(), played.end(), "sfx_card_pick.mp3"), 1);
  h.advance(0.1);
  // Unlike openCard, which switches the state at once, closeCard leaves the card open until the
  // middle of the flip. Code that asks right after closeCard still gets true.
  EXPECT_TRUE(c->isCardOpen());
  EXPECT_TRUE(c->getClassicFace()->isVisible());
  h.advance(0.15);
  EXPECT_FALSE(c->isCardOpen());
  EXPECT_EQ(c->getTextureName(), "card_1.png");
  EXPECT_FALSE(anyFacePartVisible(c));
  h.advance(0.2);
  EXPECT_EQ(c->getScaleX(), 1.0f);
}

TEST_F(CardTest, AFlipStartedDuringAnotherEndsInTheLaterState) {
  CardFront = 1;
  Card* c = make(1, 5, 0);
  c->openCard();
  h.advance(0.1);
  c->closeCard();  // before the open flip reached its middle
  h.advance(1.0);
  EXPECT_FALSE(c->isCardOpen());
  EXPECT_EQ(c->getTextureName(), "card_1.png");
  EXPECT_FALSE(anyFacePartVisible(c));
  // The second flip begins while the card is narrowed. Were that width taken as its normal one,
  // the card would stay narrow for good.
  EXPECT_EQ(c->getScaleX(), 1.0f);
}

TEST_F(CardTest, OpeningAWildCardShowsTheJokerAndTheOverlay) {
  Card* w = make(2, 3, 0, true);
  w->openCard();
  h.advance(0.5);
  EXPECT_TRUE(w->getJokerFace()->isVisible());
  EXPECT_TRUE(w->getOverlay()->isVisible());
  EXPECT_EQ(w->getTextureName(), "card_bg.png");
  w->closeCard();
  h.advance(0.5);
  // Turning down has to hide the joker and the overlay too, because both are children drawn over
  // the back.
  EXPECT_FALSE(w->getJokerFace()->isVisible());
  EXPECT_FALSE(w->getOverlay()->isVisible());
}

TEST_F(CardTest, WrongEffectShakesAndComesBackToTheSameX) {
  Card* c = make(1, 5, 0);
  // Fractions make a drift visible: the end is compared exactly, so the shake has to put the saved
  // x back instead of summing its offsets.
  c->setPosition(160.3f, 860.7f);
  c->wrongEffect();
  h.frame();
  EXPECT_NE(c->getPositionX(), 160.3f);
  EXPECT_EQ(c->getPositionY(), 860.7f);
  // A second shake before the first ended must not take the shaken x as home.
  c->wrongEffect();
  h.advance(0.3);
  EXPECT_EQ(c->getPositionX(), 160.3f);
  EXPECT_EQ(c->getPositionY(), 860.7f);
  EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
}

TEST_F(CardTest, RightEffectPulsesAndSettlesAtScaleOne) {
  Card* c = make(1, 5, 0);
  c->rightEffect();
  h.advance(0.1);
  // The pulse is near its peak after 0.1 s; the tolerance covers the steps between frames.
  EXPECT_NEAR(c->getScaleX(), Card::kPulseScale, 0.02);
  h.advance(0.2);
  EXPECT_EQ(c->getScaleX(), 1.0f);
  EXPECT_EQ(c->getScaleY(), 1.0f);
}

TEST_F(CardTest, BlinkRepeatsUntilTheGlowIsTurnedOff) {
  Card* c = make(1, 5, 0);
  engine::Sprite* glow = c->getGlow();
  c->setGlowOn();
  EXPECT_TRUE(glow->isVisible());
  EXPECT_EQ(glow->getOpacity(), 255);
  c->blinkEffect();
  h.advance(0.3);
  EXPECT_LT(glow->getOpacity(), 10);
  h.advance(0.75);  // past the fade in and into the hold
  EXPECT_EQ(glow->getOpacity(), 255);
  // Time so far is 0.3 + 0.75 = 1.05 s and a round lasts 1.3 s. The sum waits out the remaining
  // 0.25 s and goes 0.15 s into the next round, where the glow is partly faded.
  h.advance(1.3 - 1.05 + 0.15);  // the second round is fading out again
  EXPECT_LT(glow->getOpacity(), 200);
  c->setGlowOff();
  EXPECT_FALSE(glow->isVisible());
  // Turned off in the middle of a fade, the glow has to get its full opacity back, or it would be
  // faint when next switched on.
  EXPECT_EQ(glow->getOpacity(), 255);
  EXPECT_EQ(glow->getNumberOfRunningActions(), 0u);
  // More time passes to show that no part of the blink is left to bring the glow back.
  h.advance(1.0);
  EXPECT_FALSE(glow->isVisible());
  EXPECT_EQ(glow->getOpacity(), 255);
}

TEST_F(CardTest, BlinkShowsAHiddenGlow) {
  Card* c = make(1, 5, 0);
  c->blinkEffect();
  h.advance(0.45);
  // blinkEffect makes the glow visible by itself, so setGlowOn need not come first.
  EXPECT_TRUE(c->getGlow()->isVisible());
}

TEST_F(CardTest, StopGlowEffectResetsOnlyWildCards) {
  Card* plain = make(1, 5, 0);
  Card* w = make(1, 5, 0, true);
  w->changeCard(6, 3, 1);
  plain->stopGlowEffect();
  // On a wild card this call also drops the identity: the 6 is gone and the rank reads 0 again.
  // Callers who want to keep it must not use this just to end the blinking.
  w->stopGlowEffect();
  EXPECT_EQ(plain->getCardNum(), 5);
  EXPECT_EQ(w->getCardNum(), 0);
}

TEST_F(CardTest, EffectsNeverTouchTheCardsOwnOpacityOrZOrder) {
  CardFront = 4;
  Card* c = make(1, 5, 0, true);
  // 254 and 17 are unusual on purpose: an effect that reset the card to full opacity or to a
  // standard order would be caught. Fading belongs to the glow and the overlay, which have an
  // opacity of their own.
  c->setOpacity(254);
  c->setLocalZOrder(17);
  c->openCard();
  c->blinkEffect();
  c->wrongEffect();
  c->rightEffect();
  h.advance(0.5);
  c->changeCard(4, 3, 1);
  c->setJoker();
  c->closeCard();
  h.advance(0.5);
  c->stateOpenCard();
  EXPECT_EQ(c->getOpacity(), 254);
  EXPECT_EQ(c->getLocalZOrder(), 17);
}

TEST_F(CardTest, ChildrenDrawInTheirFixedOrderEvenAfterTheClassicFaceIsRebuilt) {
  CardFront = 1;
  Card* c = make(1, 5, 0);
  CardFront = 4;
  c->changeCardFront();  // the classic face is added last but must draw under glow, label and overlay
  const auto& order = c->getSortedChildren();
  // Gives a child's place in the drawing order, where a smaller index is drawn earlier and so lies
  // lower. A node missing from the list would get the index past the end.
  auto at = [&](const engine::Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
  EXPECT_LT(at(c->getJokerFace()), at(c->getRankSprite()));
  EXPECT_LT(at(c->getRankSprite()), at(c->getCentreSprite()));
  EXPECT_LT(at(c->getCentreSprite()), at(c->getSmallSuitSprite()));
  EXPECT_LT(at(c->getSmallSuitSprite()), at(c->getClassicFace()));
  EXPECT_LT(at(c->getClassicFace()), at(c->getGlow()));
  EXPECT_LT(at(c->getGlow()), at(c->getColorLabel()));
  EXPECT_LT(at(c->getColorLabel()), at(c->getOverlay()));
}

}  // namespace
