#pragma once
// The pure move rules of the table, on plain facts about cards (no engine types), so they can
// be checked by tables of cases.

#include <cstddef>
#include <cstdint>

struct CardFacts {
  bool open = false;
  int type = 1, num = 1, color = 0, stack = 0;
  bool wild = false, assigned = false;
  bool topOfItsPile = false;  // the last card of its tableau pile
};

// T can take C on a tableau pile: open, other colour, one rank higher, the top of another pile;
// a wild T must have an identity and not be at home.
bool isPileTopTarget(const CardFacts& target, const CardFacts& card);
// T can take C on a foundation: open, same suit, one rank lower, on another foundation; wild
// cards never go to a foundation.
bool isFoundationTopTarget(const CardFacts& target, const CardFacts& card);

// Whether stack `to` takes `count` cards moved together: a tableau pile any run; the waste, a
// foundation or the home exactly one card; a foundation never a wild card, the home only a wild
// card. No other number is a stack a move can go to.
bool stackTakes(int to, size_t count, bool wildCard);

// Card id of a regular card of suit type 1..4 and rank 1..13, and back.
constexpr int cardIdOf(int type, int num) { return (type - 1) * 13 + (num - 1); }
constexpr int cardTypeOfId(int id) { return id / 13 + 1; }
constexpr int cardNumOfId(int id) { return id % 13 + 1; }
constexpr int cardColorOfId(int id) { return cardTypeOfId(id) <= 2 ? 0 : 1; }

// Our own generator where the table's randomness is ours to choose (the 1-in-10 wild-card draw
// and the stock shuffle): the same seed gives the same deal with every standard library.
class TableRandom {
 public:
  explicit TableRandom(uint64_t seed) : state_(seed) {}
  uint64_t next();
  // Uniform in [0, n), without modulo bias.
  uint32_t below(uint32_t n);

 private:
  uint64_t state_;
};
