// From seeded deals, random legal actions through the real input path (stock turns, recycles,
// taps and drags of regular cards, wild cards dropped on cards and on empty piles, single taps of
// wild cards), then undo until nothing is left: after each undo the table is what it was before
// that action, and at the end it is the dealt table exactly (every card's stack, place, face,
// identity, position, z-order and opacity).
//
// A few seeds per option set keep it to seconds under the sanitizers; QUINDLE_UNDO_SEEDS=N runs
// N per option set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/random_play.h"

namespace {

using random_play::Options;

struct UndoProperty : random_play::RandomPlay, ::testing::WithParamInterface<Options> {
  void SetUp() override {
    RandomPlay::SetUp();
    wildMode = GetParam().wildMode;
  }
};

int seedsPerOptions() {
  const char* n = std::getenv("QUINDLE_UNDO_SEEDS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 3;
}

TEST_P(UndoProperty, UndoingEverythingRestoresTheDealtTable) {
  const Options o = GetParam();
  constexpr int kActions = 60;
  for (int k = 0; k < seedsPerOptions(); ++k) {
    const long seed = 101 + 17 * k + o.gameMode * 5 + o.wildMode;
    SCOPED_TRACE("seed " + std::to_string(seed));
    rng = TableRandom(uint64_t(seed));
    deal(o.gameMode, o.wildMode, o.totalWild, seed, 50);
    gc->setBoolForKey("unlimitedwildcard", o.multiUse);
    h.advance(7.2);
    settle();
    const std::string dealt = random_play::snapshot(*game, true);

    std::vector<std::string> before = playRecorded(kActions);
    if (HasFailure()) return;
    ASSERT_GE(before.size(), size_t(kActions / 2)) << "too few actions were possible";
    undoAll(before);
    if (HasFatalFailure()) return;
    const std::string restored = random_play::snapshot(*game, true);
    EXPECT_EQ(restored, dealt) << random_play::firstDifference(dealt, restored);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, UndoProperty,
    ::testing::ValuesIn(random_play::kOptionSets),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
