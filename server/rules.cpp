/*
 * Turns one update into new totals and the bonuses it earns, without keeping state: callers pass
 * the figures and the settings in and get values back. merged() makes the new totals, while
 * levelOf() finds the level of a lifetime total. pointBonuses() compares the figures before and
 * after the update, so a threshold pays only on the update that crosses it. kindName() is the one
 * source of the kind texts, which kindFromName() and placeBonusType() both use.
 */
#include "server/rules.h"

#include <algorithm>

namespace qserver {

namespace {

// An empty record takes the first positive value. With a record of 12, a value of 15 or 0 changes
// nothing and 9 replaces it.
void keepMinimum(std::optional<std::int64_t>& record, const std::optional<std::int64_t>& value) {
  if (!value || *value <= 0) return;
  if (!record || *value < *record) record = *value;
}

}  // namespace

Stats merged(const Stats& before, const UpdateBody& b) {
  Stats s = before;
  s.points += b.points.value_or(0);
  s.wins += b.wins.value_or(0);
  s.played += b.played.value_or(0);
  if (b.wins.value_or(0) > 0) {
    keepMinimum(s.lowestMove, b.lowestMove);
    keepMinimum(s.lowestGameTime, b.lowestGameTime);
  }
  return s;
}

double winPercentage(std::int64_t wins, std::int64_t played) {
  if (played <= 0) return 0.0;
  if (wins >= played) return 100.0;
  return static_cast<double>(wins) * 100.0 / static_cast<double>(played);
}

std::int64_t addWildCards(std::int64_t balance, std::int64_t delta) { return std::max<std::int64_t>(0, balance + delta); }

// The last level whose start is reached wins, so the list must ascend. With the default levels
// 60000 points pass 20000 and 50000 and give level 3; an empty list gives 1.
int levelOf(std::int64_t points, const std::vector<Level>& levels) {
  int level = 1;
  for (size_t i = 1; i < levels.size(); ++i)
    if (points >= levels[i].points) level = static_cast<int>(i) + 1;
  return level;
}

std::string levelName(int level, const std::vector<Level>& levels) {
  if (level < 1 || static_cast<size_t>(level) > levels.size()) return {};
  return levels[static_cast<size_t>(level) - 1].name;
}

std::vector<Bonus> pointBonuses(const PointProgress& p, const ServerSettings& s) {
  std::vector<Bonus> out;
  // Going from 990 to 1010 reaches 1000; the next update starts at 1010 and does not reach it
  // again.
  auto reached = [](std::int64_t before, std::int64_t after, std::int64_t threshold) {
    return threshold > 0 && before < threshold && after >= threshold;
  };
  if (s.dayBonusWildCards > 0 && reached(p.dayBefore, p.dayAfter, s.dayBonusPoints))
    out.push_back({"day_points_wild_card", s.dayBonusWildCards, "day_points", p.dayAfter});
  if (s.weekBonusWildCards > 0 && reached(p.weekBefore, p.weekAfter, s.weekBonusPoints))
    out.push_back({"week_points_wild_card", s.weekBonusWildCards, "week_points", p.weekAfter});
  const int from = levelOf(p.lifeBefore, s.levels);
  const int to = levelOf(p.lifeAfter, s.levels);
  // With the default settings, going from 10000 to 60000 points climbs from level 1 to 3 and pays
  // 2 * 10 wild cards with the count 49999.
  if (to > from && s.levelBonusWildCards > 0) {
    // The game shows this count plus one, so it names the last point below the level.
    out.push_back({"status_change_wild_card", s.levelBonusWildCards * (to - from), "status_change_points",
                   s.levels[static_cast<size_t>(to) - 1].points - 1});
  }
  return out;
}

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Points: return "normal";
    case Kind::LowestMove: return "lowest_move";
    case Kind::LowestGameTime: return "lowest_game_time";
    case Kind::WinPercentage: return "game_win_percentage";
  }
  return "normal";
}

std::optional<Kind> kindFromName(std::string_view name) {
  for (Kind k : kKinds)
    if (name == kindName(k)) return k;
  return std::nullopt;
}

std::string placeBonusType(const std::string& periodWord, Kind kind, bool first) {
  return std::string(first ? "top_user_" : "top_9_user_") + periodWord + "_" + kindName(kind) + "_leaderboard";
}

}  // namespace qserver
