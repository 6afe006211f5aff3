#pragma once
// A seeded deal in the game's layout (pile p holds p cards, its top face up; the rest face down
// in the stock; wild cards at home or shuffled in), shuffled by our own Fisher-Yates so a seed
// deals the same everywhere. It is not the game's own shuffle: a stand-in for benchmarks and
// tests until the game's seeded deal is reachable as a plain function.

#include <cstdint>

#include "game/solver/table.h"

namespace solver {

struct DealOptions {
  int draw = 1;
  WildOptions wild;  // mode 1: none
  int wildStock = 0;
};

Table randomDeal(uint64_t seed, const DealOptions& options);

}  // namespace solver
