#include "server/storage/backends.h"

namespace qserver {

// players: who a player is and what the game keeps for them (settings NULL until sent);
//   checked_* name the last closed week, month and year whose place bonuses were looked at.
// stats: one row per player and period ("life", "y2026", "m2026-03", "w2026-03-09" for the week
//   starting that Monday); win_pct is kept beside wins and played so that the win-percentage
//   board has an index.
// Step 2: players.country_code, the player's country (two letters, upper case) for the flag of
//   their leaderboard rows; NULL until a game sends one.
// records (step 3): fewest moves and fastest time of a player in a period, NULL until a won
//   game reports them. Apart from stats since they seldom change: on PostgreSQL every new row
//   version is written into each index of its table, and the two boards' indexes need not be
//   for every game played.
// board_counts (step 3): how many rows of each board (period, kind) fall in each bucket of
//   values; a rank adds those ahead instead of counting the rows (server/board_counts.h).
//   board_count_basis names the minimum of games the win-percentage counts hold; without its
//   row nothing is counted yet.
// awards: one-time rewards already given ("update:1.2": the first sync with that version).
// notifications: messages for a player; seen once the game fetched them.
// server_settings: the settings an administrator changed; the rest keep their defaults.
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
      R"sql(
CREATE TABLE records (
  period TEXT NOT NULL,
  unique_id TEXT NOT NULL,
  lowest_move BIGINT,
  lowest_game_time BIGINT,
  PRIMARY KEY (period, unique_id)
);
INSERT INTO records (period, unique_id, lowest_move, lowest_game_time)
  SELECT period, unique_id, lowest_move, lowest_game_time FROM stats
  WHERE lowest_move IS NOT NULL OR lowest_game_time IS NOT NULL;
DROP INDEX stats_by_moves;
DROP INDEX stats_by_time;
ALTER TABLE stats DROP COLUMN lowest_move;
ALTER TABLE stats DROP COLUMN lowest_game_time;
CREATE INDEX records_by_moves ON records (period, lowest_move, unique_id) WHERE lowest_move IS NOT NULL;
CREATE INDEX records_by_time ON records (period, lowest_game_time, unique_id) WHERE lowest_game_time IS NOT NULL;
CREATE TABLE board_counts (
  period TEXT NOT NULL,
  board INTEGER NOT NULL,
  bucket BIGINT NOT NULL,
  players BIGINT NOT NULL,
  PRIMARY KEY (period, board, bucket)
);
CREATE TABLE board_count_basis (
  win_percentage_min_games BIGINT NOT NULL
)
)sql",
  };
}

}  // namespace qserver
