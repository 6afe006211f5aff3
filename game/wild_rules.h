#pragma once
// The wild cards' own rules on plain values (no engine types): which identities a drop offers,
// when a wild card is spent, where a wild card sent home waits.

#include <array>
#include <cstddef>

struct WildIdentity {
  int num = 0, type = 0, color = 0;
  bool operator==(const WildIdentity&) const = default;
};

// What a wild card dropped on a tableau card may become: one rank lower and the other colour,
// in both suits of that colour (black types 1 and 2, red 3 and 4). `count` is 0 on an ace, a 2 or
// a card without a rank (a wild card without identity): nothing goes there.
struct WildCandidates {
  std::array<WildIdentity, 2> options{};
  size_t count = 0;
};
WildCandidates candidatesOnCard(int targetNum, int targetColor);
// On an empty pile the player picks a king: the black one first (the default), then the red.
WildCandidates candidatesOnEmptyPile();

// A drop gives a new identity only to a wild card that has none yet or that comes from home; one
// with an identity plays as the card it stands for.
bool dropGivesIdentity(bool hasIdentity, bool fromHome);

// Spent (greyed, opacity 180): the multi-use option is off and the card has had an identity, or
// the stock of wild cards is used up (a negative stock is just as empty).
bool isSpentWildCard(bool multiUse, bool hadIdentity, int stock);
// The stock of wild cards is used up.
constexpr bool isStockOut(int stock) { return stock <= 0; }

// The home spot (0 or 1) for a wild card sent home: the first one the other wild card does not
// hold; `otherSpot` is -1 when the other is not at home.
constexpr int freeHomeSpot(int otherSpot) { return otherSpot == 0 ? 1 : 0; }
