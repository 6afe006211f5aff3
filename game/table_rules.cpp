/*
 * Decides from plain values whether a card or run may land somewhere, and supplies repeatable
 * random numbers. The rules keep no state; undo asks stackTakes before it lifts cards off a stack.
 * The generator's state moves with each draw, so results depend on the order of calls.
 */
#include "game/table_rules.h"

#include "game/table_constants.h"

bool isPileTopTarget(const CardFacts& t, const CardFacts& c) {
  if (!t.open || t.color == c.color || t.num != c.num + 1) return false;
  if (t.stack < table::kFirstPile || t.stack > table::kLastPile || t.stack == c.stack) return false;
  if (!t.topOfItsPile) return false;
  if (t.wild && (!t.assigned || t.stack == table::kHomeStack)) return false;
  return true;
}

bool isFoundationTopTarget(const CardFacts& t, const CardFacts& c) {
  if (c.wild || !t.open || t.type != c.type || t.num != c.num - 1) return false;
  return t.stack >= table::kFirstFoundation && t.stack <= table::kLastFoundation && t.stack != c.stack;
}

bool stackTakes(int to, size_t count, bool wildCard) {
  if (count == 0) return false;
  if (to >= table::kFirstPile && to <= table::kLastPile) return true;
  if (to == table::kHomeStack) return count == 1 && wildCard;
  if (to >= table::kFirstFoundation && to <= table::kLastFoundation) return count == 1 && !wildCard;
  if (to == table::kStockStack) return count == 1;
  return false;
}

uint64_t TableRandom::next() {
  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t TableRandom::below(uint32_t n) {
  if (n <= 1) return 0;
  // The largest multiple of n that fits: for n = 10 the remainder is 5, so the top values are
  // drawn again and each result stays equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  uint64_t v;
  do v = next(); while (v >= limit);
  return uint32_t(v % n);
}
