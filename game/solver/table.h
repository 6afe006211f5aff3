#pragma once
// A table as the game holds it, in plain values (no engine types), and the moves a player can
// make on it. The solver reads tables in this form and answers with moves in this form, so the
// game can replay them through its own input.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace solver {

// Stack numbers, as the game numbers them.
inline constexpr int kFirstPile = 1, kLastPile = 7;
inline constexpr int kStock = 8;  // stock and waste in one list
inline constexpr int kHome = 9;   // the wild-card home
inline constexpr int kFirstFoundation = 10, kLastFoundation = 13;
inline constexpr int kStackCount = 14;  // index 0 (not dealt) stays empty
inline constexpr int kWildIdBase = 100;  // wild card k has the id 100 + k

struct TableCard {
  int id = 0;  // 0..51 a regular card (suit type id / 13 + 1, rank id % 13 + 1), 100 + k a wild card
  bool faceUp = false;
  // A wild card's identity once it has one: rank 1..13 (0: none yet), suit type 1..4, colour
  // 0 black, 1 red. Regular cards read theirs from the id.
  int num = 0, type = 0, color = 0;
  bool spent = false;  // a wild card drawn greyed: it cannot be picked up from home
  int homeSpot = -1;   // a wild card at home: spot 0 or 1; -1 takes it from its place in the list
  bool operator==(const TableCard&) const = default;
};

struct WildOptions {
  int mode = 1;          // 1 no wild cards, 2 they wait at home, 3 shuffled into the deal
  int total = 0;         // wild cards in the deal, 1 or 2
  bool multiUse = true;  // a wild card sent home after having an identity may be used again
  // A wild card that lies on the table (not at home) may take an identity on an empty stock,
  // driving it below zero, as the game allows; off, every identity must be paid for.
  bool useBeyondStock = true;
};

struct Table {
  // stacks[1..7] piles, bottom card first; stacks[8] the face-down stock (the last one is
  // turned next) followed by the face-up waste, its top first; stacks[9] home; stacks[10..13]
  // foundations, ace first.
  std::array<std::vector<TableCard>, kStackCount> stacks;
  int draw = 1;            // cards turned per stock turn: 1 or 3
  WildOptions wild;
  int wildStock = 0;       // the player's stored stock of wild cards; one per identity given
  bool foundationToTableau = true;  // the game lets a foundation's top card go back onto a pile
};

struct Move {
  enum class Kind : uint8_t {
    Turn,     // turn the stock; card: the new waste top
    Recycle,  // turn the waste back into the stock; card: the first card of the list
    Card,     // move a card (and what lies on it) from one stack to another
    Wild,     // give a wild card an identity by dropping it on a pile; costs one from the stock
    Home,     // send a wild card home (a double tap)
  };
  Kind kind = Kind::Turn;
  int card = -1;
  int from = 0, to = 0;
  int num = 0, type = 0, color = 0;  // Kind::Wild: the identity the card takes
  bool operator==(const Move&) const = default;
};

// Regular card facts from an id.
constexpr int typeOfId(int id) { return id / 13 + 1; }
constexpr int numOfId(int id) { return id % 13 + 1; }
constexpr int colorOfId(int id) { return typeOfId(id) <= 2 ? 0 : 1; }
constexpr int idOf(int type, int num) { return (type - 1) * 13 + num - 1; }
constexpr bool isWildId(int id) { return id >= kWildIdBase; }

// "QH", "TS", "wild 100" ...
std::string cardName(int id);
// "QH 3>5", "turn", "recycle", "wild 100 9>4 as 7 red", "wild 101 4>home".
std::string describe(const Move& move);

}  // namespace solver
