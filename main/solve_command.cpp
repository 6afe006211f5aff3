/*
 * Turns a solve request into the text to print. The seed's plan is dealt onto a solver table, the
 * solver searches it within the request's budget, and the result becomes a heading, a verdict and
 * numbered moves. One buffer is reused, so each text is copied out before the next overwrites it.
 */
#include "main/solve_command.h"

#include <cstdio>

#include "game/solver_deal.h"

namespace quindle {

namespace {
// The deal a new player gets: two wild cards of multiple use and a stock of five.
constexpr int kWildCards = 2, kWildStock = 5;

// The counts are spelled out in these words, so they must change together with kWildCards and
// kWildStock.
const char* wildWords(int mode) {
  return mode == 1 ? "no wild cards" : mode == 2 ? "2 wild cards at home, stock 5" : "2 wild cards shuffled in, stock 5";
}
}  // namespace

std::string solveReport(const SolveRequest& request) {
  solver::WildOptions wild;
  wild.mode = request.wildMode;
  // Mode 1 has no wild cards, so both this total and the stock passed to dealTable drop to 0.
  wild.total = request.wildMode == 1 ? 0 : kWildCards;
  const DealPlan plan = planSeededDeal(request.seed, {request.wildMode, kWildCards});
  const solver::Table table = dealTable(plan, request.draw, wild, request.wildMode == 1 ? 0 : kWildStock);
  const solver::Result r = solver::solve(table, request.budget);

  char buf[256];
  std::snprintf(buf, sizeof buf, "seed %ld: %d card%s a turn, %s\n", request.seed, request.draw,
                request.draw == 1 ? "" : "s", wildWords(request.wildMode));
  std::string out = buf;
  const double ms = double(r.elapsed.count()) / 1000.0;
  // Each case must refill buf, which still holds the heading and is appended after the switch.
  switch (r.verdict) {
    case solver::Verdict::Won:
      std::snprintf(buf, sizeof buf, "won in %zu moves (%llu tables, %.1f ms; it reads %d face-down cards)\n",
                    r.line.size(), (unsigned long long)r.states, ms, r.faceDownRead);
      break;
    case solver::Verdict::Lost:
      std::snprintf(buf, sizeof buf, "lost: no line of moves wins (%llu tables, %.1f ms; it reads %d face-down cards)\n",
                    (unsigned long long)r.states, ms, r.faceDownRead);
      break;
    case solver::Verdict::Unknown:
      std::snprintf(buf, sizeof buf, "unknown: the search stopped (%s) after %llu tables, %.1f ms\n",
                    solver::stopName(r.stop), (unsigned long long)r.states, ms);
      break;
  }
  out += buf;
  for (size_t i = 0; i < r.line.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%4zu. ", i + 1);
    out += buf + solver::describe(r.line[i]) + "\n";
  }
  return out;
}

}  // namespace quindle
