#pragma once
// The game rules of the server, free of storage: how an update changes a player's figures and
// which bonuses it earns. (The place bonuses need the leaderboards and live in the store.)
//
// Merge: points, wins and games played are added; the wild-card balance is added to and never
// goes below 0; fewest moves and fastest time keep their minimum, counted only from a body that
// reports a won game (is_game_win above 0) and only when above 0; name and settings replace
// what was stored.
//
// Bonuses of one update (each amount 0 turns its bonus off):
//   day    the points of the server's day reach day_bonus_points
//   week   the points of the week reach week_bonus_points
//   level  lifetime points reach the start of a higher level; level_bonus_wild_cards for each
//          level gained
//   update the first sync with an app version the player never sent before (not the first)

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/settings.h"
#include "server/update_body.h"

namespace qserver {

// What the game shows as "no record" for fewest moves and fastest time.
inline constexpr std::int64_t kNoRecord = 1000000;

struct Stats {
  std::int64_t points = 0;
  std::int64_t wins = 0;
  std::int64_t played = 0;
  std::optional<std::int64_t> lowestMove;
  std::optional<std::int64_t> lowestGameTime;
};

Stats merged(const Stats& before, const UpdateBody& body);
// Wins per game played in percent, 0 without games, never above 100 (wins and games are
// uploaded apart, so wins can run ahead).
double winPercentage(std::int64_t wins, std::int64_t played);
std::int64_t addWildCards(std::int64_t balance, std::int64_t delta);

// 1-based level of a lifetime points total.
int levelOf(std::int64_t points, const std::vector<Level>& levels);
std::string levelName(int level, const std::vector<Level>& levels);

struct Bonus {
  std::string type;
  std::int64_t wildCards = 0;
  std::string countMember;  // "day_points", "week_points", "status_change_points" or empty
  std::int64_t count = 0;
};

struct PointProgress {
  std::int64_t dayBefore = 0, dayAfter = 0;
  std::int64_t weekBefore = 0, weekAfter = 0;
  std::int64_t lifeBefore = 0, lifeAfter = 0;
};
std::vector<Bonus> pointBonuses(const PointProgress& p, const ServerSettings& s);

// The leaderboard kinds, in the game's order, with what ranks them.
enum class Kind { Points, LowestMove, LowestGameTime, WinPercentage };
inline constexpr Kind kKinds[] = {Kind::Points, Kind::LowestMove, Kind::LowestGameTime, Kind::WinPercentage};
const char* kindName(Kind k);  // "normal", "lowest_move", ...
std::optional<Kind> kindFromName(std::string_view name);

// The bonus type of a place on a closed period's board: "top_user_..." for the first place,
// "top_9_user_..." for the others; periodWord is "weekly", "monthly" or "yearly".
std::string placeBonusType(const std::string& periodWord, Kind kind, bool first);

}  // namespace qserver
