// The game clock, the score of a won game (shown on the win panel, stored, reported to the game
// server) and the points that the new-game options show for each choice.
#include <cstdio>

#include "app/game_controller.h"
#include "engine/nodes/label.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/score_rules.h"

using namespace engine;

namespace {
void setText(Label* label, const std::string& text) {
  if (label) label->setString(text);
}
}  // namespace

void GamePlay::updateGameTimer(float) {
  clock_.time = tickClock(clock_.time);
  showClock(clock_.time);
}

ScoreOptions GamePlay::scoreOptions() const {
  return {GameMode, WildCardMode, TotalWildCard, GameController::getInstance()->getBoolForKey("unlimitedwildcard", true)};
}

void GamePlay::calculateScore(int multiplier) {
  GameController* gc = GameController::getInstance();
  WinInput in;
  in.options = scoreOptions();
  in.multiplier = multiplier;
  in.gameScore = score_.gameScore;
  in.serverPoints = score_.serverPoints;
  in.serverRank = score_.serverRank;
  in.offlinePoints = gc->getIntegerForKey("offlinePoints", 0);
  in.totalWin = gc->getIntegerForKey("totalWin", 0);
  in.usedWildCard = gc->getIntegerForKey("usedWildCard", 0);
  in.moves = moves_;
  in.clock = clock_.time;
  const WinScore s = scoreWin(in);

  // 1, 3. The panel.
  setText(winPanel_.multiplier, s.multiplier);
  setText(winPanel_.gameScore, s.gameScoreText);
  setText(winPanel_.moves, s.moves);
  setText(winPanel_.rank, s.rank);
  setText(winPanel_.totalScore, s.totalScore);
  score_.scored = s.scored;
  if (!s.scored) return;

  // 2, 4, 5, 6. The win counts before the server hears of it, so that a failed report still
  // carries it with the next upload.
  score_.gameScore = s.gameScore;
  gc->setIntegerForKey("totalWin", s.totalWin);
  score_.reported = s.report;
  sendScoreReport(s.report.points, s.report.moves, s.report.totalWin, s.report.seconds, s.report.usedWildCard);
  gc->setIntegerForKey("offlinePoints", s.offlinePoints);
}

void GamePlay::setDefaultPointsVal() {
  score_.points = pointsTable(scoreOptions());
  char text[16];
  for (size_t i = 0; i < optionPoints_.rows.size(); ++i) {
    std::snprintf(text, sizeof text, "+%d", score_.points.rows[i]);
    setText(optionPoints_.rows[i], text);
  }
  std::snprintf(text, sizeof text, "%d", score_.points.sum);
  setText(optionPoints_.total, text);
}
