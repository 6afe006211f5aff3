/*
 * Checks the table's rules and layout as plain values, with no game screen. Hand-made card facts
 * go through the two drop-target predicates, while the card id conversions are checked against
 * each other. The random source and the geometry are built directly from a seed or a screen size.
 * The tests share only the card builder, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/table_constants.h"
#include "game/table_geometry.h"
#include "game/table_rules.h"

namespace {

// Types 1 and 2 get colour 0 (black), higher types colour 1 (red). The wild and assigned flags are
// not set here, so a test that needs them sets them on the result.
CardFacts card(int type, int num, int stack, bool open = true, bool top = true) {
  CardFacts f;
  f.open = open;
  f.type = type;
  f.num = num;
  f.color = type <= 2 ? 0 : 1;
  f.stack = stack;
  f.topOfItsPile = top;
  return f;
}

TEST(TableRules, PileTopTargets) {
  const CardFacts red7 = card(3, 7, 2);
  CardFacts wildEight = card(1, 8, 4);
  wildEight.wild = true;
  wildEight.assigned = true;
  CardFacts jokerAtHome = card(1, 8, table::kHomeStack);
  jokerAtHome.wild = true;
  jokerAtHome.assigned = true;
  struct Case {
    const char* name;
    CardFacts target;
    bool want;
  };
  const std::vector<Case> cases = {
      {"black eight on another pile", card(1, 8, 5), true},
      {"red eight", card(4, 8, 5), false},
      {"black nine", card(1, 9, 5), false},
      {"face down", card(1, 8, 5, false), false},
      {"not the top of its pile", card(1, 8, 5, true, false), false},
      {"on the same pile", card(1, 8, 2), false},
      {"on a foundation", card(1, 8, 11), false},
      {"an assigned wild eight", wildEight, true},
      {"a wild card at home", jokerAtHome, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPileTopTarget(c.target, red7), c.want) << c.name;
  // Type and number still say black eight; only the lost assignment makes the answer no.
  CardFacts unassigned = wildEight;
  unassigned.assigned = false;
  EXPECT_FALSE(isPileTopTarget(unassigned, red7));
}

TEST(TableRules, FoundationTopTargets) {
  const CardFacts red7 = card(3, 7, 2);
  CardFacts wild7 = red7;
  wild7.wild = true;
  struct Case {
    const char* name;
    CardFacts target, mover;
    bool want;
  };
  // Each refused row differs from the accepted first one in a single fact, so a failure points at
  // one rule.
  const std::vector<Case> cases = {
      {"its six on a foundation", card(3, 6, 12), red7, true},
      {"another red suit's six", card(4, 6, 12), red7, false},
      {"its five", card(3, 5, 12), red7, false},
      {"its six on a pile", card(3, 6, 5), red7, false},
      {"its six, face down", card(3, 6, 12, false), red7, false},
      {"a wild card never goes home", card(3, 6, 12), wild7, false},
      {"already on that foundation", card(3, 6, 12), card(3, 7, 12), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isFoundationTopTarget(c.target, c.mover), c.want) << c.name;
}

TEST(TableRules, CardIdsMapToSuitsRanksAndColours) {
  EXPECT_EQ(cardIdOf(1, 1), 0);
  // Thirteen ids per type, from 0: (2 - 1) * 13 + (13 - 1) = 25.
  EXPECT_EQ(cardIdOf(2, 13), 25);
  EXPECT_EQ(cardIdOf(4, 13), 51);
  for (int i = 0; i < 52; ++i) {
    EXPECT_EQ(cardIdOf(cardTypeOfId(i), cardNumOfId(i)), i);
    EXPECT_EQ(cardColorOfId(i), i < 26 ? 0 : 1);
  }
}

TEST(TableRandom, BelowIsUniformAndSeeded) {
  TableRandom a(7), b(7);
  std::vector<int> counts(10);
  for (int i = 0; i < 100000; ++i) {
    const uint32_t v = a.below(10);
    ASSERT_EQ(v, b.below(10));
    // Must stop the test on failure, since v indexes counts next.
    ASSERT_LT(v, 10u);
    ++counts[v];
  }
  // The expected count is 100000 / 10; 500 is about five standard deviations (some 95 each).
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(TableGeometry, TheTableStaysCentredOnTallAndWideScreens) {
  const TableGeometry design = TableGeometry::forVisibleSize({720, 1280});
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(design.pile(p), engine::Vec2(60.0f + 100.0f * float(p - 1), 860));
  EXPECT_EQ(design.stock, engine::Vec2(660, 1080));
  EXPECT_EQ(design.foundation(1), engine::Vec2(60, 1080));
  EXPECT_EQ(design.foundation(4), engine::Vec2(360, 1080));
  EXPECT_EQ(design.homeSpots[0], engine::Vec2(60, 200));
  EXPECT_EQ(design.homeSpots[2], engine::Vec2(140, 200));

  // Half of the extra 320 in height raises everything: 860 + 160 = 1020.
  const TableGeometry tall = TableGeometry::forVisibleSize({720, 1600});
  EXPECT_EQ(tall.pile(1), engine::Vec2(60, 1020));
  EXPECT_EQ(tall.stock, engine::Vec2(660, 1240));
  EXPECT_EQ(tall.homeSpots[0].y, 360);

  // Here half of the extra 240 in width moves the piles right: 60 + 120 = 180.
  const TableGeometry wide = TableGeometry::forVisibleSize({960, 1280});
  EXPECT_EQ(wide.pile(1), engine::Vec2(180, 860));
  EXPECT_EQ(wide.pile(7), engine::Vec2(780, 860));
}

}  // namespace
