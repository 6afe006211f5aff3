#include "server/store_sql.h"

namespace qserver::store_sql {

std::optional<std::int64_t> optionalInt(const SqlRow& r, size_t i) {
  if (r.isNull(i)) return std::nullopt;
  return r.integer(i);
}

SqlValue nullable(const std::optional<std::int64_t>& v) { return v ? SqlValue{*v} : SqlValue{}; }
SqlValue nullable(const std::optional<int>& v) { return v ? SqlValue{std::int64_t{*v}} : SqlValue{}; }
SqlValue nullable(const std::optional<std::string>& v) { return v ? SqlValue{*v} : SqlValue{}; }

Stats statsFrom(const SqlRow& r, size_t from) {
  Stats s;
  s.points = r.integer(from);
  s.wins = r.integer(from + 1);
  s.played = r.integer(from + 2);
  s.lowestMove = optionalInt(r, from + 3);
  s.lowestGameTime = optionalInt(r, from + 4);
  return s;
}

BoardShape shapeOf(Kind k) {
  switch (k) {
    case Kind::Points:
      return {"points", ">", "", "s.points DESC, s.unique_id", false};
    case Kind::LowestMove:
      return {"lowest_move", "<", " AND s.lowest_move IS NOT NULL", "s.lowest_move, s.unique_id", false};
    case Kind::LowestGameTime:
      return {"lowest_game_time", "<", " AND s.lowest_game_time IS NOT NULL", "s.lowest_game_time, s.unique_id",
              false};
    case Kind::WinPercentage:
      return {"win_pct", ">", " AND s.played >= ?", "s.win_pct DESC, s.played DESC, s.unique_id", true};
  }
  return shapeOf(Kind::Points);
}

// The value a board ranks by, as bound parameter.
SqlValue boardValue(Kind k, const Stats& s) {
  switch (k) {
    case Kind::Points: return s.points;
    case Kind::LowestMove: return nullable(s.lowestMove);
    case Kind::LowestGameTime: return nullable(s.lowestGameTime);
    case Kind::WinPercentage: return winPercentage(s.wins, s.played);
  }
  return s.points;
}

bool onBoard(Kind k, const Stats& s, const ServerSettings& settings) {
  switch (k) {
    case Kind::Points: return true;
    case Kind::LowestMove: return s.lowestMove.has_value();
    case Kind::LowestGameTime: return s.lowestGameTime.has_value();
    case Kind::WinPercentage: return s.played > 0 && s.played >= settings.winPercentageMinGames;
  }
  return false;
}

// How many rows of the board are ahead of value; with limit, counting stops there.
std::int64_t countAhead(Connection& c, const ServerSettings& settings, Kind k, const std::string& period,
                        const SqlValue& value, std::optional<std::int64_t> limit) {
  const BoardShape shape = shapeOf(k);
  std::string inner = std::string("SELECT 1 FROM stats s WHERE s.period = ?") + shape.filter + " AND s." +
                      shape.column + " " + shape.better + " ?";
  std::vector<SqlValue> params{period};
  if (shape.filterHasParam) params.emplace_back(settings.winPercentageMinGames);
  params.push_back(value);
  std::string sql;
  if (limit) {
    sql = "SELECT COUNT(*) FROM (" + inner + " LIMIT ?) AS ahead";
    params.emplace_back(*limit);
  } else {
    sql = "SELECT COUNT(*) FROM stats s WHERE s.period = ?" + std::string(shape.filter) + " AND s." + shape.column +
          " " + shape.better + " ?";
  }
  return c.run(sql, params).rows.at(0).integer(0);
}

}  // namespace qserver::store_sql
