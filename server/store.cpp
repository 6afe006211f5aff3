/*
 * Answers leaderboard pages and ranks, hands out notifications and keeps the server settings,
 * through SQL on a connection the caller supplies. Nothing here begins or commits a transaction,
 * so the caller decides which calls belong together. readBoard builds its query from the pieces
 * shapeOf gives for the board, and takes the ranks it cannot derive from a row's position from
 * countAhead. The notification functions for a single player ask playerExists first, to tell an
 * unknown player from one with nothing to report.
 */
#include "server/store.h"

#include "server/store_sql.h"

#include <algorithm>
#include <map>

namespace qserver {

using namespace store_sql;

ServerSettings loadSettings(Connection& c, std::vector<std::string>* problems) {
  std::vector<std::pair<std::string, std::string>> stored;
  for (const SqlRow& r : c.run("SELECT name, value FROM server_settings ORDER BY name").rows)
    stored.emplace_back(r.text(0), r.text(1));
  return settingsFrom(stored, problems);
}

// name is the primary key, so storing a setting again replaces its value.
void storeSetting(Connection& c, const std::string& name, const std::string& value) {
  c.run("INSERT INTO server_settings (name, value) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        {name, value});
}

bool playerExists(Connection& c, const std::string& id) {
  return !c.run("SELECT 1 FROM players WHERE unique_id = ?", {id}).rows.empty();
}

// Default settings will do, since the points board has no minimum of games. Only higher totals
// count as ahead: with three players above 500 points, 500 gives place 4, however many others also
// have 500.
std::int64_t lifetimeRank(Connection& c, std::int64_t points) {
  return countAhead(c, ServerSettings{}, Kind::Points, std::string(kLifetime), points) + 1;
}

std::optional<Board> readBoard(Connection& c, const ServerSettings& s, const BoardQuery& q, const std::string& id) {
  // The caller, with their figures in the period when they have any.
  const SqlResult me = c.run(
      "SELECT p.name, p.level, p.country_code, s.points, s.wins, s.played, r.lowest_move, r.lowest_game_time "
      "FROM players p "
      "LEFT JOIN stats s ON s.unique_id = p.unique_id AND s.period = ? "
      "LEFT JOIN records r ON r.unique_id = p.unique_id AND r.period = ? WHERE p.unique_id = ?",
      {q.period, q.period, id});
  if (me.rows.empty()) return std::nullopt;
  Board board;
  BoardRow& own = board.own;
  // stats.points is NOT NULL, so a null here can only mean that the join found no stats row for
  // the period.
  const bool ownRow = !me.rows[0].isNull(3);
  const BoardShape shape = shapeOf(q.kind);
  // Order must follow the question marks: period, minimum of games if the filter has one, LIMIT,
  // OFFSET, then the period for each of the two joins.
  std::vector<SqlValue> params{q.period};
  if (shape.filterHasParam) params.emplace_back(s.winPercentageMinGames);
  // Pages start at 1: page 3 of 10 records skips 20. Widened before multiplying, so that a large
  // page number cannot overflow int.
  const std::int64_t offset = static_cast<std::int64_t>(q.page - 1) * q.records;
  params.emplace_back(std::int64_t{q.records});
  params.emplace_back(offset);
  // The page of the board alone first, then the figures of its rows: a join planned over the
  // whole period can go wrong on young tables whose statistics say they are nearly empty.
  params.emplace_back(q.period);
  params.emplace_back(q.period);
  const SqlResult rows = c.run(
      std::string("SELECT b.unique_id, p.name, p.level, p.country_code, s.points, s.wins, s.played, r.lowest_move, "
                  "r.lowest_game_time "
                  "FROM (SELECT unique_id, ") +
          shape.ordered + " FROM " + shape.table + " WHERE period = ?" + shape.filter + " ORDER BY " + shape.order +
          " LIMIT ? OFFSET ?) AS b JOIN players p ON p.unique_id = b.unique_id "
          "LEFT JOIN stats s ON s.period = ? AND s.unique_id = b.unique_id "
          "LEFT JOIN records r ON r.period = ? AND r.unique_id = b.unique_id ORDER BY " +
          shape.outerOrder,
      params);

  // nameAt is 0 for the caller's row and 1 for page rows, which start with unique_id; level and
  // country follow the name in both.
  auto fill = [](BoardRow& out, const SqlRow& r, size_t nameAt) {
    out.name = r.isNull(nameAt) ? std::string() : r.text(nameAt);
    out.level = static_cast<int>(r.integer(nameAt + 1));
    out.countryCode = r.isNull(nameAt + 2) ? std::string() : r.text(nameAt + 2);
  };
  fill(own, me.rows[0], 0);
  for (size_t i = 0; i < rows.rows.size(); ++i) {
    const SqlRow& r = rows.rows[i];
    BoardRow row;
    row.uniqueId = r.text(0);
    fill(row, r, 1);
    row.stats = statsFrom(r, 4);
    row.winPct = winPercentage(row.stats.wins, row.stats.played);
    // Equal values share a place: 1, 2, 2, 4.
    const BoardRow* prev = board.rows.empty() ? nullptr : &board.rows.back();
    // An untied later row has only strictly better rows before it, so its position is its rank:
    // offset 10 and i = 2 give 13. The first row of a later page may tie with the page before,
    // which is not loaded, so it is counted: if places 10 and 11 are equal, page 2 starts with
    // rank 10, not 11.
    const bool tie = prev && boardValue(q.kind, prev->stats) == boardValue(q.kind, row.stats);
    // Nothing is ahead of the top row of the first page.
    row.rank = tie       ? prev->rank
               : i != 0  ? offset + static_cast<std::int64_t>(i) + 1
               : offset  ? countAhead(c, s, q.kind, q.period, boardValue(q.kind, row.stats)) + 1
                         : 1;
    board.rows.push_back(std::move(row));
  }

  own.uniqueId = id;
  if (ownRow) own.stats = statsFrom(me.rows[0], 3);
  own.winPct = winPercentage(own.stats.wins, own.stats.played);
  // Ranked whether or not the caller is on this page. ownRow is needed as well, because onBoard
  // accepts anyone for points, even without a row in the period.
  if (ownRow && onBoard(q.kind, own.stats, s)) own.rank = countAhead(c, s, q.kind, q.period, boardValue(q.kind, own.stats)) + 1;
  return board;
}

// Newest first in the query so that LIMIT keeps the latest, then reversed to answer oldest first.
// With 130 unseen, one call returns the newest 100 and the next the other 30. An empty list means
// a known player without messages.
std::optional<std::vector<Notification>> takeNotifications(Connection& c, const std::string& id, bool all) {
  if (!playerExists(c, id)) return std::nullopt;
  const SqlResult r =
      all ? c.run("SELECT id, title, message FROM notifications WHERE unique_id = ? ORDER BY id DESC LIMIT ?",
                  {id, std::int64_t{kMaxNotificationsAnswered}})
          : c.run("SELECT id, title, message FROM notifications WHERE unique_id = ? AND seen = 0 ORDER BY id DESC LIMIT ?",
                  {id, std::int64_t{kMaxNotificationsAnswered}});
  std::vector<Notification> out;
  for (auto it = r.rows.rbegin(); it != r.rows.rend(); ++it) out.push_back({it->integer(0), it->text(1), it->text(2)});
  // After the reversal front() has the lowest id and back() the highest. The id range leaves
  // unseen what was not answered: older messages beyond the limit, and newer ones with higher ids.
  if (!out.empty())
    c.run("UPDATE notifications SET seen = 1 WHERE unique_id = ? AND seen = 0 AND id >= ? AND id <= ?",
          {id, out.front().id, out.back().id});
  return out;
}

bool addNotification(Connection& c, const std::string& id, const std::string& title, const std::string& message,
                     std::int64_t unixTime) {
  // The table has no foreign key to players, so this check is what keeps out messages for unknown
  // ids.
  if (!playerExists(c, id)) return false;
  c.run("INSERT INTO notifications (unique_id, title, message, created, seen) VALUES (?, ?, ?, ?, 0)",
        {id, title, message, unixTime});
  return true;
}

std::int64_t addNotificationToAll(Connection& c, const std::string& title, const std::string& message,
                                  std::int64_t unixTime) {
  // One statement writes a separate row per player, so each has their own seen flag. Players
  // created later do not get the message.
  return c
      .run("INSERT INTO notifications (unique_id, title, message, created, seen) "
           "SELECT unique_id, ?, ?, ?, 0 FROM players",
           {title, message, unixTime})
      .changes;
}

}  // namespace qserver
