#pragma once
// What GamePlay keeps of the clock, the score and the win: the game clock, the score of the game
// and the player's standing on the server, the labels of the win panel (layer 11) and of the
// options' points column that the score writes into. Engine types only.

#include <array>

#include "game/score_rules.h"

namespace engine {
class Label;
}  // namespace engine

// The game clock: it runs from the first touch of a game until the win.
struct GameClock {
  ClockTime time;
  bool started = false;
};

struct ScoreState {
  int gameScore = 0;
  // Taken from the game server's answers.
  int serverPoints = 0, serverRank = 0;
  // What the options are worth, as the new-game options show it.
  PointsTable points;
  // The last win was scored (played with wild cards); an unscored one shows "-" for the rank.
  bool scored = true;
  // The counters the last score report carried, acknowledged when the server answers it.
  WinScore::Report reported;
};

// The win panel's values, filled by the score and by the per-frame refresh.
struct WinPanelLabels {
  engine::Label* totalScore = nullptr;
  engine::Label* gameScore = nullptr;
  engine::Label* moves = nullptr;
  engine::Label* gameTime = nullptr;
  engine::Label* wildCards = nullptr;
  engine::Label* rank = nullptr;
  engine::Label* multiplier = nullptr;
};

// The new-game options' points column: one label per option row and the total.
struct OptionPointsLabels {
  std::array<engine::Label*, 5> rows{};
  engine::Label* total = nullptr;
};
