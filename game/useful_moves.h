#pragma once
// Which moves of a table are useful, on plain facts about its cards (no engine types). One search
// serves the hints (every useful move, in the order the hint button plays them) and the dead-end
// test (is there any move left at all).
//
// A move is useful when it brings a card into play: a king off a pile onto an empty pile, a card
// onto another pile's top (unless it only changes one eight for an equal one), a card from the
// waste onto the tableau, an ace or the next card of its suit onto a foundation.

#include <array>
#include <cstddef>
#include <vector>

struct TableCard {
  int id = -1;  // 0..51, wild card k as 100 + k
  bool open = false;
  int type = 1, num = 1, color = 0;  // num 0: a wild card without identity
  bool wild = false;
  bool wasteTop = false;  // in the stock and waste list: the waste card that can be taken
  bool spent = false;     // a wild card greyed out: it cannot be picked up from home
};

struct TableFacts {
  std::array<std::vector<TableCard>, 7> piles;  // bottom card first
  std::array<bool, 7> pileMarkedEmpty{};        // the pile's placeholder says it is empty
  std::array<std::vector<TableCard>, 4> foundations;
  std::array<bool, 4> foundationMarkedEmpty{};
  std::vector<TableCard> stock;  // the stock and waste list in its order
  std::vector<TableCard> home;   // the wild cards at home
  int drawMode = 3;              // cards per draw
  bool wasteRecycled = false;    // the waste went back to the stock and nothing was taken since
  int wildCardMode = 2;          // 1: no wild cards in play
  int wildStock = 0;             // the stored stock of wild cards
  bool multiUse = true;
};

enum class MoveTarget { PileTop, EmptyPile, FoundationTop, EmptyFoundation };

struct UsefulMove {
  int card = -1;  // the card to move, always a regular one
  MoveTarget target = MoveTarget::PileTop;
  int place = 0;        // pile 1..7 or foundation 1..4
  int targetCard = -1;  // the card on top there, -1 for an empty place
  bool operator==(const UsefulMove&) const = default;
};

// Every useful move of the regular cards whose card can be picked up now (from a pile, or the
// waste's top), in hint order: card id 0 to 51; for each card the first pile (1 to 7) that takes
// it, then the first foundation (1 to 4).
std::vector<UsefulMove> findUsefulMoves(const TableFacts& table);

// Whether any useful move is left: the moves above, with every card of the stock and waste that
// the coming turns reach instead of the waste's top alone, and the wild cards (one waiting usable
// at home, one in play that can be placed).
bool hasUsefulMove(const TableFacts& table);

// Whether the turns of the stock reach the card at `place` of the stock and waste list of
// `count` cards: always when one card is turned at a time; with three, every card unless the
// waste has just been turned back (then only the cards that come up as the waste's top on this
// pass: n - 3, n - 6, ..., and the first card when that walk steps below 0).
bool isReadyForUseMainCard(int drawMode, bool wasteRecycled, size_t place, size_t count);
