// The solver inside the game: the dead-end test asks it, on its own thread, whether a table that
// still has useful moves can be won at all, and says "No useful moves detected." when it cannot;
// with winnable deals on, a new game redeals from the next seed until the solver proves the deal
// won. Its answers come back on the main thread; an action on the table drops the question.
#include <climits>
#include <cstdio>

#include "app/game_controller.h"
#include "engine/core/director.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/solver_deal.h"
#include "game/table_constants.h"

namespace {
// A dead end is worth the same time a benchmarked deal gets; the player plays on meanwhile.
const solver::Budget kDeadEndBudget{};
}  // namespace

solver::SolverRunner& GamePlay::solverRunner() {
  if (!solver_.runner) solver_.runner = std::make_unique<solver::SolverRunner>(*engine::Director::getInstance());
  return *solver_.runner;
}

// --- the dead-end test ---

void GamePlay::askSolverWhetherLost() {
  if (solver_.deadEndAsked || solver_.searchingDeal) return;
  solver_.deadEndAsked = true;
  solver_.asked = solverTable(tableFacts());
  solverRunner().start(solver_.asked, kDeadEndBudget, [this](const solver::Result& r) { onSolverDeadEndAnswer(r); });
}

void GamePlay::onSolverDeadEndAnswer(const solver::Result& result) {
  solver_.deadEndAsked = false;
  // Answers for this very table only (every action drops the question; this is the last guard).
  if (result.verdict != solver::Verdict::Lost || solverTable(tableFacts()).stacks != solver_.asked.stacks) return;
  solver_.provedLost = true;
  // Shown now if the table is at rest, else by the test once it is.
  deadEnd_.pending = true;
  if (isSettled()) checkIsPossibleMoveAvailable(0);
}

void GamePlay::forgetSolverVerdict() {
  solver_.provedLost = false;
  if (solver_.deadEndAsked && solver_.runner) solver_.runner->cancel();
  solver_.deadEndAsked = false;
}

void GamePlay::showNoUsefulMoves() {
  gameState_ = table::kStatePopup;
  destroyAllDummyCards();
  popups_.show(popup::kNoUsefulMoves);
  deadEnd_.shown = true;
}

// --- winnable deals ---

bool GamePlay::winnableDealsOn() { return GameController::getInstance()->isWinnableDeals(); }

void GamePlay::findWinnableDeal() {
  if (solver_.searchingDeal) return;
  GameController* gc = GameController::getInstance();
  if (solver_.tries == 0) {
    solver_.firstSeed = gc->getRandom(0, INT_MAX - 1);
    showLoading();
  }
  solver_.searchingDeal = true;
  const DealPlan plan = planSeededDeal(solver_.firstSeed + solver_.tries, {WildCardMode, TotalWildCard});
  solver::WildOptions wild;
  wild.mode = WildCardMode;
  wild.total = WildCardMode == 1 ? 0 : TotalWildCard;
  wild.multiUse = gc->getBoolForKey("unlimitedwildcard", true);
  const solver::Table table = dealTable(plan, GameMode, wild, gc->getIntegerForKey("totalWildCard", 0));
  solver_.chosen = plan;
  solverRunner().start(table, SolverState::dealBudget, [this](const solver::Result& r) { onWinnableDealAnswer(r); });
}

void GamePlay::onWinnableDealAnswer(const solver::Result& result) {
  solver_.searchingDeal = false;
  const long seed = solver_.firstSeed + solver_.tries;
  ++solver_.tries;
  const bool won = result.verdict == solver::Verdict::Won;
  if (!won && solver_.tries < SolverState::kDealTries) {
    findWinnableDeal();
    return;
  }
  if (won)
    std::fprintf(stderr, "quindle: winnable deal: seed %ld, proved won (try %d)\n", seed, solver_.tries);
  else
    std::fprintf(stderr, "quindle: winnable deal: none proved won in %d tries; dealing seed %ld (%s)\n", SolverState::kDealTries,
                 seed, solver::verdictName(result.verdict));
  hideLoading();
  startGame();
}
