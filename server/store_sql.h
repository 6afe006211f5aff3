#pragma once
// Pieces the store's files share: reading rows into figures, writing many rows, and the SQL of
// the boards.

#include <optional>
#include <string>
#include <vector>

#include "server/rules.h"
#include "server/settings.h"
#include "server/storage/database.h"

namespace qserver::store_sql {

std::optional<std::int64_t> optionalInt(const SqlRow& r, size_t i);
SqlValue nullable(const std::optional<std::int64_t>& v);
SqlValue nullable(const std::optional<int>& v);
SqlValue nullable(const std::optional<std::string>& v);

// Points, wins, played, lowest_move, lowest_game_time from column `from` on.
Stats statsFrom(const SqlRow& r, size_t from);

// "INSERT ... VALUES (...), (...) tail" for rows of `columns` values each, deferred
// (Connection::defer) in chunks whose sizes are powers of two, so that only a few distinct SQL
// texts are ever prepared.
inline constexpr size_t kMaxChunk = 256;
void insertRows(Connection& c, const std::string& head, size_t columns, const std::vector<SqlValue>& values,
                const std::string& tail);

// The fixed SQL pieces of each board: the table that holds its rows (stats, or records for
// fewest moves and fastest time), its ordering value, which rows it holds and its order.
struct BoardShape {
  const char* table;
  const char* column;
  const char* better;   // the comparison that places a row ahead
  const char* filter;   // rows on the board; may use one parameter (minimum games)
  const char* order;    // over the table's columns
  const char* ordered;  // the columns the order needs besides unique_id
  const char* outerOrder;  // the same order over those columns of "b"
  bool filterHasParam;
};
BoardShape shapeOf(Kind k);

// The value a board ranks by, as a bound parameter.
SqlValue boardValue(Kind k, const Stats& s);
bool onBoard(Kind k, const Stats& s, const ServerSettings& settings);

// How many rows of the board are ahead of value: from the board's counts (server/board_counts.h)
// when they hold these settings, else row by row.
std::int64_t countAhead(Connection& c, const ServerSettings& settings, Kind k, const std::string& period,
                        const SqlValue& value);
// The same, always row by row.
std::int64_t countAheadByRows(Connection& c, const ServerSettings& settings, Kind k, const std::string& period,
                              const SqlValue& value);

}  // namespace qserver::store_sql
