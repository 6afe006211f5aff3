#include "game/deal_plan.h"

#include <climits>
#include <cstdint>

#include "game/table_constants.h"
#include "game/table_rules.h"

DealPlan planDeal(const DealOptions& options, const std::function<int(int, int)>& random) {
  DealPlan plan;
  const int wilds = options.totalWildCards;
  const bool shuffledIn = options.wildCardMode == 3;
  for (int k = 0; k < wilds; ++k) {
    plan.wildRanks.push_back(random(2, 13));
    if (!shuffledIn) plan.home.push_back(table::kWildIdBase + k);
  }

  // The 1-in-10 draw and the shuffle use our own generator, seeded from the game's: the high
  // half is drawn first.
  const uint64_t high = uint64_t(random(0, INT_MAX - 1));
  const uint64_t low = uint64_t(random(0, INT_MAX - 1));
  TableRandom rng(high << 32 | low);
  int nextWild = 0;
  auto undealtWild = [&] { return shuffledIn && nextWild < wilds; };

  // The tableau, row by row: pile p gets p cards.
  std::array<bool, 52> dealt{};
  for (int r = 0; r < 7; ++r) {
    for (int p = r + 1; p <= 7; ++p) {
      int id;
      if (undealtWild() && rng.below(10) + 1 == 10) {
        id = table::kWildIdBase + nextWild++;
      } else {
        do id = random(0, 51); while (dealt[size_t(id)]);
        dealt[size_t(id)] = true;
      }
      plan.piles[size_t(p - 1)].push_back(id);
    }
  }

  // The stock: the undealt cards in id order, a left-over wild card after each id; shuffled.
  for (int id = 0; id < 52; ++id) {
    if (!dealt[size_t(id)]) plan.stock.push_back(id);
    if (undealtWild()) plan.stock.push_back(table::kWildIdBase + nextWild++);
  }
  for (size_t i = plan.stock.size(); i > 1; --i) std::swap(plan.stock[i - 1], plan.stock[rng.below(uint32_t(i))]);
  return plan;
}
