#pragma once
// The search's own form of a table, for speed: a card is one byte, a pile is its count of
// face-down cards (their order is fixed by the deal) and its face-up run, the stock is a bit
// per card of the list as it was given. A board (about 200 bytes, with a cached hash of each
// pile) lives only along the path being searched; the set of seen tables keeps a 64-bit
// fingerprint of each (16 bytes a table with its bookkeeping).
//
// Internal to the solver; tests use it to check the search's moves against the reference rules.

#include <array>
#include <cstdint>
#include <vector>

#include "game/solver/solver.h"
#include "game/solver/table.h"

namespace solver::detail {

// A card in one byte. Regular: rank << 2 | suit (suit = type - 1, so colour = suit >> 1).
// Wild: 0x80 | rank << 2 | colour << 1; rank 0 is a wild card without an identity.
using Code = uint8_t;
inline constexpr Code kWildBit = 0x80;
inline constexpr Code kBareWild = kWildBit;
constexpr int rankOf(Code c) { return (c >> 2) & 15; }
constexpr int colourOf(Code c) { return (c >> 1) & 1; }
constexpr int suitOf(Code c) { return c & 3; }
constexpr bool isWild(Code c) { return (c & kWildBit) != 0; }
constexpr Code regularCode(int suit, int rank) { return Code(rank << 2 | suit); }
constexpr Code codeOfId(int id) { return regularCode(typeOfId(id) - 1, numOfId(id)); }
constexpr Code wildCode(int rank, int colour) { return Code(kWildBit | rank << 2 | colour << 1); }

inline constexpr int kMaxHidden = 24, kMaxRun = 13, kMaxStock = 64;
inline constexpr int kMaxUses = 100;  // more identities than this never matter in one deal

// What stays fixed during a search.
struct Deal {
  int draw = 1;
  bool foundationToTableau = true;
  bool wilds = false, multiUse = true, useBeyondStock = false;
  std::array<std::array<Code, kMaxHidden>, 7> hidden{};  // face-down cards of each pile, bottom first
  std::array<Code, kMaxStock> stock{};                  // the stock-and-waste list as given
  std::array<int, kMaxStock> stockId{};                 // the same cards' ids
  int stockSize = 0;
  std::array<int8_t, 64> stockIndex{};  // regular code -> index in `stock`, or -1
};

struct Board {
  // Face-up cards of each pile, bottom first; zero past the last (so a run hashes as two words).
  std::array<std::array<Code, 16>, 7> run{};
  std::array<uint8_t, 7> len{}, down{};
  std::array<uint8_t, 4> found{};  // cards on the foundation of each suit
  uint64_t stock = 0;              // bit i: Deal::stock[i] is still in the list
  uint8_t cursor = 0;              // index of the waste top, or stockSize: the cards before it are face down
  uint8_t home = 0;                // usable wild cards at home
  int8_t uses = 0;                 // identities the stock still pays for
  uint8_t dirty = 0x7F;            // piles whose pileKey is out of date
  std::array<uint64_t, 7> pileKey{};  // a hash of each pile's run, for fingerprint()
};

enum class Op : uint8_t {
  PileHome,        // a: pile; its top to its foundation
  StockHome,       // a: stock index
  PileToPile,      // a: pile, b: index in its run, c: destination pile
  StockToPile,     // a: stock index, c: pile
  FoundToPile,     // a: suit, c: pile
  HomeWildToPile,  // b: colour of the king (empty pile), c: pile
  PileWildHome,    // a: pile whose top is a wild card
  StockWildHome,   // a: stock index of a wild card
  PileBareToPile,  // a: pile, b: king colour, c: pile (a wild card without identity, on credit)
  StockBareToPile, // a: stock index, b, c as above
};

struct Step {
  Op op;
  uint8_t a = 0, b = 0, c = 0;
  int16_t score = 0;  // tried best first
};

// What a valid table holds beyond what the compact form has room for (a pile with more
// face-down cards than a deal leaves, a stock longer than a deck), or empty.
std::string boardLimitError(const Table& t);

// Fills the deal and the board from a table that checkTable() and boardLimitError() accept.
void buildBoard(const Table& table, Deal& deal, Board& board);

// The moves worth trying, each with a score (higher: try sooner). Leaves out moves that provably never help: a run moved
// off a face-up card that nothing uses next, a king moved from an empty place to another, ...
// Without `prune`, every move the game allows (for tests to check the prunings against).
// `only` narrows the list to the moves that lay a card on some piles.
struct Only {
  uint8_t onto = 0x7F;   // piles a card may be laid on
  bool others = true;    // moves that lay no card on a pile (to a foundation, home)
  uint8_t fromTop = 0;   // piles whose top card may go anywhere
};
void generate(const Deal& d, const Board& b, std::vector<Step>& out, bool prune = true, Only only = {});
void apply(const Deal& d, Board& b, Step s);
// Moves cards to the foundations while that can never hurt; appends what it did.
void applySafeMoves(const Deal& d, Board& b, std::vector<Step>& done);
bool isWon(const Board& b);
// Some card in a pile can never leave it, whatever is played (so the table is lost).
bool someCardStuck(const Deal& d, const Board& b);
// No face-down card and no stock left: the rest goes home one card after another.
bool isSettled(const Board& b);
// Equal for tables that play the same: piles without face-down cards are taken as a set.
// Brings the board's pile hashes up to date on the way.
uint64_t fingerprint(const Deal& d, Board& b);

// The search without its prunings and safe moves: every move the game allows, so that tests can
// hold the real search's verdicts against it.
Result solveWithoutPruning(const Table& table, const Budget& budget);

// Appends the game's moves for one step, making them on `table` (which must stand where the
// board stands); false if the reference rules refuse one.
bool replayStep(const Deal& d, Table& table, Step s, std::vector<Move>& out);
// Finishes a settled table on the reference rules: cards home, wild cards sent out of the way.
bool replayFinish(Table& table, std::vector<Move>& out);

}  // namespace solver::detail
