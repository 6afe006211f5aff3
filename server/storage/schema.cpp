#include "server/storage/backends.h"

namespace qserver {

// players: who a player is and what the game keeps for them (settings NULL until sent);
//   checked_* name the last closed week, month and year whose place bonuses were looked at.
// stats: one row per player and period ("life", "y2026", "m2026-03", "w2026-03-09" for the week
//   starting that Monday); lowest_* are NULL until a won game reports them; win_pct is kept
//   beside wins and played so that the win-percentage board has an index.
// awards: one-time rewards already given ("update:1.2": the first sync with that version).
// notifications: messages for a player; seen once the game fetched them.
// server_settings: the settings an administrator changed; the rest keep their defaults.
// Step 2: players.country_code, the player's country (two letters, upper case) for the flag of
//   their leaderboard rows; NULL until a game sends one.
std::vector<std::string> schemaSteps(const std::string& idColumn) {
  return {
      R"sql(
CREATE TABLE players (
  unique_id TEXT PRIMARY KEY,
  name TEXT,
  platform TEXT,
  v_no TEXT,
  wild_card BIGINT NOT NULL,
  level INTEGER NOT NULL,
  day TEXT,
  day_points BIGINT NOT NULL,
  setting_3cards INTEGER,
  setting_wildcards INTEGER,
  setting_2wildcards INTEGER,
  setting_wildcardsathome INTEGER,
  setting_multiusewildcards INTEGER,
  setting_sound INTEGER,
  setting_autohint INTEGER,
  setting_cardface INTEGER,
  setting_cardback INTEGER,
  setting_theme INTEGER,
  created BIGINT NOT NULL,
  updated BIGINT NOT NULL,
  checked_week TEXT,
  checked_month TEXT,
  checked_year TEXT
);
CREATE TABLE stats (
  period TEXT NOT NULL,
  unique_id TEXT NOT NULL,
  points BIGINT NOT NULL,
  wins BIGINT NOT NULL,
  played BIGINT NOT NULL,
  lowest_move BIGINT,
  lowest_game_time BIGINT,
  win_pct DOUBLE PRECISION NOT NULL,
  PRIMARY KEY (period, unique_id)
);
CREATE INDEX stats_by_points ON stats (period, points DESC, unique_id);
CREATE INDEX stats_by_moves ON stats (period, lowest_move, unique_id) WHERE lowest_move IS NOT NULL;
CREATE INDEX stats_by_time ON stats (period, lowest_game_time, unique_id) WHERE lowest_game_time IS NOT NULL;
CREATE INDEX stats_by_win_pct ON stats (period, win_pct DESC, played DESC, unique_id);
CREATE TABLE awards (
  unique_id TEXT NOT NULL,
  award TEXT NOT NULL,
  PRIMARY KEY (unique_id, award)
);
CREATE TABLE notifications (
  id )sql" + idColumn + R"sql(,
  unique_id TEXT NOT NULL,
  title TEXT NOT NULL,
  message TEXT NOT NULL,
  created BIGINT NOT NULL,
  seen INTEGER NOT NULL
);
CREATE INDEX notifications_by_player ON notifications (unique_id, seen, id);
CREATE TABLE server_settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
)
)sql",
      "ALTER TABLE players ADD COLUMN country_code TEXT",
  };
}

}  // namespace qserver
