/*
 * Lays out a whole table from one seed: the deck order, any wild cards among the piles and the
 * order of the stock draw in turn from a single generator. Adding, dropping or moving a draw
 * therefore changes the table that a seed gives.
 */
#include "game/solver/random_deal.h"

#include <algorithm>
#include <array>
#include <vector>

namespace solver {
namespace {

// splitmix64, and an unbiased draw below n.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must not be 0. The limit is a multiple of n, and values from it up are drawn again, so each
  // remainder is equally likely: for n = 10 the top six 64-bit values, which would favour 0 to 5,
  // are rejected.
  uint32_t below(uint32_t n) {
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t v;
    do v = next(); while (v >= limit);
    return uint32_t(v % n);
  }
};

template <typename T>
void shuffle(std::vector<T>& v, Random& rng) {
  for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rng.below(uint32_t(i))]);
}

}  // namespace

Table randomDeal(uint64_t seed, const DealOptions& o) {
  Random rng{seed};
  Table t;
  t.draw = o.draw;
  t.wild = o.wild;
  t.wildStock = o.wildStock;
  std::vector<int> deck(52);
  for (int i = 0; i < 52; ++i) deck[size_t(i)] = i;
  shuffle(deck, rng);

  const bool wilds = o.wild.mode != 1 && o.wild.total > 0;
  const int total = wilds ? std::min(o.wild.total, 2) : 0;
  int nextWild = 0;
  if (wilds && o.wild.mode == 2)
    for (int k = 0; k < total; ++k) t.stacks[kHome].push_back({kWildIdBase + k, true, 0, 0, 0, false, k});
  size_t next = 0;
  for (int row = 0; row < 7; ++row) {
    for (int p = row + 1; p <= 7; ++p) {
      int id;
      if (wilds && o.wild.mode == 3 && nextWild < total && rng.below(10) == 9)
        id = kWildIdBase + nextWild++;
      else
        id = deck[next++];
      t.stacks[size_t(p)].push_back({id, row == p - 1});
    }
  }
  std::vector<int> stock(deck.begin() + std::ptrdiff_t(next), deck.end());
  if (wilds && o.wild.mode == 3) {
    while (nextWild < total) stock.push_back(kWildIdBase + nextWild++);
    // Mixes in the leftover wild cards, which would otherwise sit at the end and be turned first.
    shuffle(stock, rng);
  }
  for (int id : stock) t.stacks[kStock].push_back({id, false});
  return t;
}

}  // namespace solver
