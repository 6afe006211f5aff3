#pragma once
// Pieces the store's files share: reading rows into figures and the SQL of the boards.

#include <optional>
#include <string>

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

// The fixed SQL pieces of each board: its ordering value, which rows it holds and its order.
struct BoardShape {
  const char* column;
  const char* better;  // the comparison that places a row ahead
  const char* filter;  // rows on the board; may use one parameter (minimum games)
  const char* order;
  bool filterHasParam;
};
BoardShape shapeOf(Kind k);

// The value a board ranks by, as a bound parameter.
SqlValue boardValue(Kind k, const Stats& s);
bool onBoard(Kind k, const Stats& s, const ServerSettings& settings);

// How many rows of the board are ahead of value; with limit, counting stops there.
std::int64_t countAhead(Connection& c, const ServerSettings& settings, Kind k, const std::string& period,
                        const SqlValue& value, std::optional<std::int64_t> limit = std::nullopt);

}  // namespace qserver::store_sql
