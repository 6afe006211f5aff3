/*
 * Turns the options, clock and stored counters into a won game's score, keeping no state between
 * calls. scoreWin takes its base from pointsTable and its time from clockSeconds; storing and
 * sending the result is left to the caller.
 */
#include "game/score_rules.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace {
int clamp64(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
std::string number(int v) { return std::to_string(v); }
}  // namespace

int addClamped(int a, int b) { return clamp64(int64_t(a) + int64_t(b)); }

PointsTable pointsTable(const ScoreOptions& o) {
  PointsTable t;
  if (o.wildCardMode == 1) return t;
  // The default options give 250 + 0 + 100 + 50 + 50, a sum of 450.
  t.rows = {o.gameMode == 3 ? 250 : 50, 0, o.totalWildCard == 1 ? 200 : 100, o.wildCardMode == 2 ? 50 : 150,
            o.multiUse ? 50 : 200};
  for (int v : t.rows) t.sum += v;
  return t;
}

ClockTime tickClock(ClockTime t) {
  if (t.seconds >= 59) return {addClamped(t.minutes, 1), 0};
  return {t.minutes, t.seconds + 1};
}

std::string clockText(ClockTime t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", std::max(0, t.minutes), std::clamp(t.seconds, 0, 59));
  return text;
}

// Minutes are widened before multiplying, as they have no upper limit; 2:05 gives 125.
int clockSeconds(ClockTime t) { return clamp64(int64_t(std::max(0, t.minutes)) * 60 + std::clamp(t.seconds, 0, 59)); }

WinScore scoreWin(const WinInput& in) {
  WinScore s;
  s.moves = number(in.moves);
  if (in.options.wildCardMode == 1) {
    s.totalScore = number(addClamped(in.serverPoints, in.offlinePoints));
    s.gameScoreText = s.rank = s.multiplier = "-";
    s.totalWin = in.totalWin;
    s.offlinePoints = in.offlinePoints;
    return s;
  }
  s.scored = true;
  // The product of two ints fits in 64 bits, so clamping afterwards is enough: multiplier 2 on a
  // first score of 450 gives 900.
  s.gameScore = clamp64(int64_t(in.multiplier) * addClamped(in.gameScore, pointsTable(in.options).sum));
  s.gameScoreText = number(s.gameScore);
  s.multiplier = number(in.multiplier);
  s.rank = number(in.serverRank);
  s.totalScore = number(addClamped(addClamped(s.gameScore, in.serverPoints), in.offlinePoints));
  s.totalWin = addClamped(in.totalWin, 1);
  // Points and wins are running totals that include this win, not this win alone.
  s.report = {addClamped(in.offlinePoints, s.gameScore), in.moves, s.totalWin, clockSeconds(in.clock), in.usedWildCard};
  s.offlinePoints = addClamped(in.offlinePoints, s.gameScore);
  return s;
}
