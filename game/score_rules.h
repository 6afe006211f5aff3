#pragma once
// The score of a won game, the points the new-game options show and the game clock, on plain
// values (no engine types), so they can be checked by tables of cases.

#include <array>
#include <string>

// The options a game is played with, as the score reads them.
struct ScoreOptions {
  int gameMode = 3;      // cards per draw: 1 or 3
  int wildCardMode = 2;  // 1 no wild cards, 2 at home, 3 shuffled in
  int totalWildCard = 2;
  bool multiUse = true;  // the stored "unlimitedwildcard"
};

// What each row of the new-game options is worth, in row order: draw count, wild cards on,
// number of wild cards, wild cards at home, multi-use; and their sum, the base of a won game's
// score. Every row is 0 without wild cards: such a game does not score.
struct PointsTable {
  std::array<int, 5> rows{};
  int sum = 0;
  bool operator==(const PointsTable&) const = default;
};
PointsTable pointsTable(const ScoreOptions& options);

// The game clock: minutes (not limited to two digits) and seconds 0 to 59.
struct ClockTime {
  int minutes = 0, seconds = 0;
  bool operator==(const ClockTime&) const = default;
};
// One second later.
ClockTime tickClock(ClockTime t);
// "MM:SS", each part padded to two digits.
std::string clockText(ClockTime t);
// The game time in whole seconds, as the score report sends it.
int clockSeconds(ClockTime t);

// Everything that scoring a won game reads.
struct WinInput {
  ScoreOptions options;
  int multiplier = 1;
  int gameScore = 0;  // the game's score before this call (0 the first time)
  int serverPoints = 0, serverRank = 0;
  // The stored counters not yet acknowledged by the server, before this win.
  int offlinePoints = 0, totalWin = 0, usedWildCard = 0;
  int moves = 0;
  ClockTime clock;
};

// What a won game changes. A game without wild cards does not score: the panel says "-" and
// nothing is stored or sent.
struct WinScore {
  bool scored = false;
  int gameScore = 0;
  // The win panel's values, as text.
  std::string totalScore, gameScoreText, moves, rank, multiplier;
  // Stored after the win.
  int totalWin = 0, offlinePoints = 0;
  // The score report's values.
  struct Report {
    int points = 0, moves = 0, totalWin = 0, seconds = 0, usedWildCard = 0;
    bool operator==(const Report&) const = default;
  } report;
};
WinScore scoreWin(const WinInput& in);

// a + b, held at the ends of int: stored counters come from outside and may be anything.
int addClamped(int a, int b);
