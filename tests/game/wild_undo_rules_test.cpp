// The pure rules of wild cards and undo, by tables of cases.
#include <gtest/gtest.h>

#include <vector>

#include "game/table_constants.h"
#include "game/table_rules.h"
#include "game/undo_history.h"
#include "game/undo_rules.h"
#include "game/wild_rules.h"

namespace {

// Calls the rules of wild cards, stacks and undo directly with plain values, so no table is laid
// out and most tests share nothing but their form: a list of cases and one loop. The wild card
// tests settle which identities a drop offers and when a card is spent. The undo tests follow a
// record from its kind to what goes back for a pile move, a stock turn or a recycle. The last test
// is the one with state: its calls on a single history build on each other, so their order
// matters.
TEST(WildRules, WhatADropOnACardOffers) {
  struct Case {
    const char* name;
    int num, color;
    std::vector<WildIdentity> want;
  };
  // An identity is written as rank, type, colour. The rank is one below the target's and the
  // colour the opposite one, with the lower type first.
  const std::vector<Case> cases = {
      {"an ace takes nothing", 1, 1, {}},
      {"a 2 takes nothing (no wild ace)", 2, 0, {}},
      {"a wild card without identity takes nothing", 0, 0, {}},
      {"a red 3 takes a black 2 of either black suit", 3, 1, {{2, 1, 0}, {2, 2, 0}}},
      {"a black 9 takes a red 8 of either red suit", 9, 0, {{8, 3, 1}, {8, 4, 1}}},
      {"a red king takes a black queen", 13, 1, {{12, 1, 0}, {12, 2, 0}}},
  };
  for (const Case& c : cases) {
    const WildCandidates got = candidatesOnCard(c.num, c.color);
    // Only the first count options are compared; whatever the remaining slots hold is no part of
    // the answer.
    EXPECT_EQ(std::vector<WildIdentity>(got.options.begin(), got.options.begin() + std::ptrdiff_t(got.count)), c.want)
        << c.name;
  }
  const WildCandidates kings = candidatesOnEmptyPile();
  // An empty pile offers one king for each colour, not one for each suit.
  ASSERT_EQ(kings.count, 2u);
  EXPECT_EQ(kings.options[0], (WildIdentity{13, 1, 0})) << "the black king is first, the default";
  EXPECT_EQ(kings.options[1], (WildIdentity{13, 3, 1}));
}

TEST(WildRules, SpentAndIdentity) {
  struct Case {
    bool multiUse, hadIdentity;
    int stock;
    bool spent;
  };
  // A card is spent when the stock is 0 or less, whatever else holds, or when it has had an
  // identity and multi-use is off.
  const Case cases[] = {
      {true, true, 5, false},   {false, true, 5, true}, {false, false, 5, false},
      {true, false, 0, true},   {true, true, -2, true}, {true, false, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isSpentWildCard(c.multiUse, c.hadIdentity, c.stock), c.spent)
        << "multi-use " << c.multiUse << ", had identity " << c.hadIdentity << ", stock " << c.stock;
  EXPECT_TRUE(dropGivesIdentity(false, false));
  EXPECT_TRUE(dropGivesIdentity(true, true));
  EXPECT_FALSE(dropGivesIdentity(true, false)) << "one with an identity plays as its card";
  // The argument is the home spot already taken, -1 for none; the answer is the other of the two,
  // or the first when both are free.
  EXPECT_EQ(freeHomeSpot(-1), 0);
  EXPECT_EQ(freeHomeSpot(0), 1);
  EXPECT_EQ(freeHomeSpot(1), 0);
}

TEST(TableRules, WhatAStackTakes) {
  struct Case {
    int to;
    size_t count;
    bool wild, want;
  };
  // Piles take runs of cards, stack 8 a single card, stack 9 a single wild card, and stacks 10 to
  // 13 a single card that is not wild. Numbers outside these, and a count of 0, are refused.
  const Case cases[] = {
      {3, 4, false, true},   {7, 1, true, true},     {8, 1, false, true},   {8, 2, false, false},
      {9, 1, true, true},    {9, 1, false, false},   {9, 2, true, false},   {10, 1, false, true},
      {13, 2, false, false}, {11, 1, true, false},   {0, 1, false, false},  {14, 1, false, false},
      {133, 1, false, false}, {-1, 1, false, false}, {5, 0, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stackTakes(c.to, c.count, c.wild), c.want) << "stack " << c.to << ", " << c.count << " cards";
}

TEST(UndoRules, KindOfRecord) {
  // The arguments are the target stack, the source stack and whether the card is still in the
  // stock. Equal stacks alone do not make a recycle: the last one has to hold too.
  EXPECT_EQ(undoKindOf(133, 133, true), UndoKind::Recycle);
  EXPECT_EQ(undoKindOf(8, 8, true), UndoKind::Draw);
  EXPECT_EQ(undoKindOf(8, 3, false), UndoKind::Move);
  EXPECT_EQ(undoKindOf(133, 133, false), UndoKind::Move) << "a recycle whose card left the stock cannot be one";
  EXPECT_EQ(undoKindOf(9, 2, false), UndoKind::Move);
}

// How a card returns onto a pile: the record's fact decides what goes face down; without it the
// fit decides.
TEST(UndoRules, ReturningOntoAPile) {
  using T = PileReturn::TurnDown;
  // By suit and rank these are 3 * 13 + 7 = 46 and 0 * 13 + 8 = 8.
  const int red8 = 46, black9 = 8;  // ids; the returning card is a black 7 unless said
  struct Case {
    const char* name;
    PileTop top;
    int num, color, turnedUp;
    T want;
    float gap;
  };
  // The gap follows from what the card lands on: 20 over a card that is or goes face down, 35 over
  // a face-up card or on an empty pile. kUnknown means the record holds no fact, which differs
  // from kNothing, the fact that no card was turned up.
  const std::vector<Case> cases = {
      {"the move turned up a red 8 that the 7 fits: it goes down again", {true, red8, true, 8, 1}, 7, 0, red8, T::Top, 20},
      {"the same without the fact stays up (the old rule)", {true, red8, true, 8, 1}, 7, 0, UndoHistory::kUnknown, T::None,
       35},
      {"without the fact a card that does not fit went down", {true, black9, true, 9, 0}, 7, 0, UndoHistory::kUnknown,
       T::AllFaceUp, 20},
      {"without the fact an ace always did", {true, 1, true, 2, 1}, 1, 0, UndoHistory::kUnknown, T::AllFaceUp, 20},
      {"the move turned nothing up: a face-up top stays", {true, black9, true, 9, 0}, 7, 0, UndoHistory::kNothing,
       T::None, 35},
      {"turned nothing up yet (undone at once): lands on the face-down card", {true, red8, false, 8, 1}, 7, 0,
       UndoHistory::kNothing, T::None, 20},
      {"the fact names another card: nothing goes down", {true, red8, true, 8, 1}, 7, 0, black9, T::None, 35},
      {"an empty pile", {}, 13, 0, UndoHistory::kNothing, T::None, 35},
  };
  for (const Case& c : cases) {
    const PileReturn r = pileReturn(c.top, c.num, c.color, c.turnedUp);
    EXPECT_EQ(r.turnDown, c.want) << c.name;
    EXPECT_FLOAT_EQ(r.gap, c.gap) << c.name;
  }
}

// A three-card turn names its top (m) and the last card it turned: only those go back, and the
// waste after them comes back into the fan.
TEST(UndoRules, WhatAStockTurnTakesBack) {
  struct Case {
    const char* name;
    int mode;
    size_t m, turnedUpAt, size;
    size_t first, last, coveredFirst, coveredCount;
  };
  // The recorded place counts only if it lies within one turn of m: for m = 2 in mode 3 the reach
  // ends at 4, so 9 is treated as not recorded. The covered cards start right after last, at most
  // 3 in mode 3 and 2 in mode 1, fewer when the list ends sooner.
  const std::vector<Case> cases = {
      {"three turned, three covered", 3, 5, 7, 12, 5, 7, 8, 3},
      {"three turned, one waste card covered", 3, 5, 7, 9, 5, 7, 8, 1},
      {"the last card alone: the two after it are old waste", 3, 0, 0, 6, 0, 0, 1, 3},
      {"the last two", 3, 0, 1, 6, 0, 1, 2, 3},
      {"not recorded: three assumed", 3, 0, kNoPlace, 6, 0, 2, 3, 3},
      {"not recorded, near the end: as far as the list goes", 3, 4, kNoPlace, 6, 4, 5, 6, 0},
      {"a fact out of reach is not believed", 3, 2, 9, 12, 2, 4, 5, 3},
      {"one-card turn", 1, 3, 3, 10, 3, 3, 4, 2},
      {"one-card turn of the only card", 1, 0, 0, 1, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const DrawTakeBack d = drawTakeBack(c.mode, c.m, c.turnedUpAt, c.size);
    EXPECT_EQ(d.first, c.first) << c.name;
    EXPECT_EQ(d.last, c.last) << c.name;
    EXPECT_EQ(d.coveredFirst, c.coveredFirst) << c.name;
    EXPECT_EQ(d.coveredCount, c.coveredCount) << c.name;
  }
}

TEST(UndoRules, ARecycledWasteFansOutAgain) {
  // Walked from the last card: card 23 of 24 first, 0.1 + 0.15 s; card 0 last.
  EXPECT_FLOAT_EQ(recycleReturn(3, 23, 24).delay, 0.25f);
  // The delay is 0.1 + 0.15 * (count - index), so the first card of the list waits longest, 3.7 s
  // of 24 cards.
  EXPECT_FLOAT_EQ(recycleReturn(3, 0, 24).delay, 0.1f + 0.15f * 24);
  struct Case {
    int mode;
    size_t index;
    int place, z;
  };
  // The fan has three places, and cards from index 2 on share the last. In mode 3 the deeper ones
  // also drop in z, 42 - 3 = 39 and 42 - 10 = 32, while in mode 1 they stay at 45.
  const Case cases[] = {{3, 0, 0, 55}, {3, 1, 1, 50}, {3, 2, 2, 45}, {3, 3, 2, 39}, {3, 10, 2, 32},
                        {1, 0, 0, 55}, {1, 1, 1, 50}, {1, 2, 2, 45}, {1, 10, 2, 45}};
  for (const Case& c : cases) {
    const RecycleReturn r = recycleReturn(c.mode, c.index, 24);
    EXPECT_EQ(r.place, c.place) << "mode " << c.mode << " card " << c.index;
    EXPECT_EQ(r.z, c.z) << "mode " << c.mode << " card " << c.index;
  }
  // Ten cards would need only 0.1 + 1.5 + 0.4 = 2.0 s, so the lower limit applies; 24 cards need
  // 4.1 s and exceed it.
  EXPECT_FLOAT_EQ(recycleUndoBlock(10), 3.0f) << "at least 3 s";
  EXPECT_FLOAT_EQ(recycleUndoBlock(24), 0.1f + 0.15f * 24 + 0.3f + 0.1f) << "until the last card is back";
}

TEST(UndoHistoryFacts, ATurnedUpCardBelongsToTheNewestMoveOffItsPile) {
  UndoHistory u;
  u.append(5, 3, 2);                  // pile 2 to pile 3
  u.append(7, 8, 8, 7);               // a stock turn
  u.append(9, 11, 2);                 // pile 2 to a foundation
  u.append(20, 2, 6);                 // onto pile 2
  // The search runs from the newest record back and matches the pile a card left. Record 3 only
  // came onto pile 2, so record 2 gets the fact, and the older record 0, which also left pile 2,
  // stays as it was.
  u.noteTurnedUp(2, 40);
  EXPECT_EQ(u.UndoTurnedUp[2], 40) << "the move onto pile 2 took nothing off it";
  EXPECT_EQ(u.UndoTurnedUp[0], UndoHistory::kNothing);
  u.noteTurnedUp(2, 41);
  EXPECT_EQ(u.UndoTurnedUp[2], 40) << "a fact once known stays";
  u.noteTurnedUp(6, 42);
  EXPECT_EQ(u.UndoTurnedUp[3], 42);
  u.noteTurnedUp(4, 43);  // no move left pile 4: nothing to note
  for (size_t i = 0; i < u.size(); ++i) EXPECT_NE(u.UndoTurnedUp[i], 43);
  EXPECT_EQ(u.UndoTurnedUp[1], 7) << "a stock turn keeps the last card it turned";
  // The facts are kept in lists parallel to the records, so removing a record has to shorten each
  // of them, or later facts would belong to the wrong move.
  u.popBack();
  EXPECT_EQ(u.size(), 3u);
  EXPECT_EQ(u.UndoTurnedUp.size(), 3u);
  EXPECT_EQ(u.UndoGaveIdentity.size(), 3u);
  // Marks the newest record, which after the removal is the move to the foundation.
  u.setLastGaveIdentity();
  EXPECT_EQ(u.back().gaveIdentity, 1);
}

}  // namespace
