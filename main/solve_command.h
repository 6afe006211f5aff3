#pragma once
// quindle --solve SEED: the solver's verdict on the game's deal of a seed, and its winning line.

#include <string>

#include "game/solver/solver.h"

namespace quindle {

struct SolveRequest {
  long seed = 0;
  int draw = 1;      // 1 or 3
  int wildMode = 1;  // 1 none, 2 at home, 3 shuffled in
  solver::Budget budget;
};

// What the command prints: a line naming the deal, the verdict with its figures, and on a win
// the line of moves, one a line, numbered.
std::string solveReport(const SolveRequest& request);

}  // namespace quindle
