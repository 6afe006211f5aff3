#pragma once
// Which card a new deal puts where, drawn from the game's generator in the deal's own order and
// with no sprite: the deal lays this plan out, and a solver can replay a seeded deal with it.
// Card ids as everywhere: 0 to 51 regular, 100 + k wild card k.

#include <array>
#include <functional>
#include <vector>

struct DealOptions {
  int wildCardMode = 2;    // 1 none, 2 at home, 3 shuffled in
  int totalWildCards = 2;  // wild cards made (also with mode 1, where they stay out of sight)
};

struct DealPlan {
  std::vector<int> wildRanks;             // the rank wild card k is made with (2 to 13)
  std::array<std::vector<int>, 7> piles;  // pile 1 to 7, bottom first
  std::vector<int> stock;                 // after its shuffle; index = z-order, the last turns first
  std::vector<int> home;                  // wild cards waiting at home, in order
};

// random(a, b): the game's generator, a to b inclusive (GameController::getRandom). The plan
// draws exactly what the deal draws, in the same order: the wild ranks, the seed of the table's
// own generator, then the tableau slots.
DealPlan planDeal(const DealOptions& options, const std::function<int(int, int)>& random);
