#pragma once
// Is this table won, lost, or too hard to tell within a budget? A depth-first search over a
// compact form of the table with a set of seen states; on a win it hands back the line as moves
// the game can replay. Pure: no engine, no threads of its own (runner/solver_runner.h has those).
//
// The verdict is for the table as it truly lies, face-down cards included: the game knows them,
// the player does not. `Result::faceDownRead` says how many hidden cards the answer relied on.
// Seen tables are kept as 64-bit fingerprints: two tables sharing one (odds of about one in a
// million for a search of a few million tables) could hide a win behind a "lost".

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "game/solver/table.h"

namespace solver {

struct Budget {
  uint64_t maxStates = 4'000'000;  // tables searched; each kept in at most about 24 bytes
  std::chrono::milliseconds maxTime{2000};
};

enum class Verdict : uint8_t {
  Won,      // a winning line exists; Result::line holds one
  Lost,     // no sequence of moves wins: the search ran out of tables to try
  Unknown,  // the budget ran out first, the search was cancelled, or the table is not valid
};

enum class Stop : uint8_t { Finished, StateBudget, TimeBudget, Cancelled, BadTable };

struct Result {
  Verdict verdict = Verdict::Unknown;
  Stop stop = Stop::Finished;
  // From the given table to all 52 cards on the foundations, every stock turn and recycle
  // spelled out.
  std::vector<Move> line;
  uint64_t states = 0;  // tables searched (restarts included)
  std::chrono::microseconds elapsed{0};
  int faceDownRead = 0;  // face-down cards (tableau and stock) the answer is based on
  std::string error;     // Stop::BadTable: what is wrong with the table
};

const char* verdictName(Verdict v);
const char* stopName(Stop s);

// Searches until the answer is known, a budget runs out or *cancel turns true (read now and
// then from another thread). The time budget is real compute time (a steady clock), the one
// clock this library reads.
Result solve(const Table& table, const Budget& budget = {}, const std::atomic<bool>* cancel = nullptr);

}  // namespace solver
