#pragma once
// What the game screen keeps of its solver: the search thread, the dead-end question in flight
// or answered, and the winnable deal being looked for.

#include <memory>
#include <optional>

#include "game/deal_plan.h"
#include "game/solver/runner/solver_runner.h"
#include "game/solver/table.h"

struct SolverState {
  // Made on first use: a screen that never asks starts no thread.
  std::unique_ptr<solver::SolverRunner> runner;

  // The dead-end question: the table asked about, and whether the solver proved it lost.
  bool deadEndAsked = false;
  solver::Table asked;
  bool provedLost = false;

  // The winnable deal: the first seed tried, the tries so far, the plan chosen.
  bool searchingDeal = false;
  long firstSeed = 0;
  int tries = 0;
  std::optional<DealPlan> chosen;

  // The budget of each try: the player waits for the deal, so shorter than a benchmark's.
  inline static solver::Budget dealBudget{4'000'000, std::chrono::milliseconds(1000)};
  static constexpr int kDealTries = 5;
};
