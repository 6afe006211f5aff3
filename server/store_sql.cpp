/*
 * Turns result rows into figures and figures into parameters, writes rows in batches, and holds
 * the rules of each board. shapeOf states a board's table, filter and order in SQL, while
 * boardValue and onBoard state its value and membership in C++; the two sides must change
 * together. countAhead joins those pieces with the stored bucket counts to find how many rows beat
 * a value, and falls back to countAheadByRows when the counts do not apply.
 */
#include "server/store_sql.h"

#include "server/board_counts.h"

namespace qserver::store_sql {

std::optional<std::int64_t> optionalInt(const SqlRow& r, size_t i) {
  if (r.isNull(i)) return std::nullopt;
  return r.integer(i);
}

// An empty optional becomes the SqlValue that is bound as NULL.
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

namespace {

// Halves kMaxChunk until it fits, so 300 rows go out as 256, 32, 8 and 4. left must be at least 1:
// for 0 the result is 0 and a caller's loop would not advance.
size_t chunkOf(size_t left) {
  size_t n = kMaxChunk;
  while (n > left) n /= 2;
  return n;
}

// Two rows of three columns give "(?, ?, ?), (?, ?, ?)".
std::string rowMarks(size_t rows, size_t columns) {
  std::string one = "(";
  for (size_t i = 0; i < columns; ++i) one += i ? ", ?" : "?";
  one += ")";
  std::string s;
  s.reserve(rows * (one.size() + 2));
  for (size_t i = 0; i < rows; ++i) {
    if (i) s += ", ";
    s += one;
  }
  return s;
}

}  // namespace

// values holds the rows one after another, so its size must be a multiple of columns, which must
// not be 0. No rows means no statement.
void insertRows(Connection& c, const std::string& head, size_t columns, const std::vector<SqlValue>& values,
                const std::string& tail) {
  const size_t rows = values.size() / columns;
  for (size_t done = 0; done < rows;) {
    const size_t n = chunkOf(rows - done);
    c.defer(head + " VALUES " + rowMarks(n, columns) + tail,
            std::span<const SqlValue>(values.data() + done * columns, n * columns));
    done += n;
  }
}

// Every order ends in unique_id, so that equal rows keep their places from page to page. For the
// win percentage, played orders equal rows but is not part of the comparison, so they still share
// a rank.
BoardShape shapeOf(Kind k) {
  switch (k) {
    case Kind::Points:
      return {"stats", "points", ">", "", "points DESC, unique_id", "points", "b.points DESC, b.unique_id", false};
    case Kind::LowestMove:
      return {"records", "lowest_move", "<", " AND lowest_move IS NOT NULL", "lowest_move, unique_id", "lowest_move",
              "b.lowest_move, b.unique_id", false};
    case Kind::LowestGameTime:
      return {"records", "lowest_game_time", "<", " AND lowest_game_time IS NOT NULL", "lowest_game_time, unique_id",
              "lowest_game_time", "b.lowest_game_time, b.unique_id", false};
    case Kind::WinPercentage:
      return {"stats", "win_pct", ">", " AND played >= ?", "win_pct DESC, played DESC, unique_id", "win_pct, played",
              "b.win_pct DESC, b.played DESC, b.unique_id", true};
  }
  return shapeOf(Kind::Points);
}

// The value a board ranks by, as bound parameter.
SqlValue boardValue(Kind k, const Stats& s) {
  switch (k) {
    case Kind::Points: return s.points;
    case Kind::LowestMove: return nullable(s.lowestMove);
    case Kind::LowestGameTime: return nullable(s.lowestGameTime);
    // Computed afresh, not read from win_pct, so winPercentage must give exactly the stored value;
    // otherwise a player's equals could count as ahead of them.
    case Kind::WinPercentage: return winPercentage(s.wins, s.played);
  }
  return s.points;
}

bool onBoard(Kind k, const Stats& s, const ServerSettings& settings) {
  switch (k) {
    case Kind::Points: return true;
    case Kind::LowestMove: return s.lowestMove.has_value();
    case Kind::LowestGameTime: return s.lowestGameTime.has_value();
    // The first test keeps out a player without games even when the minimum is 0.
    case Kind::WinPercentage: return s.played > 0 && s.played >= settings.winPercentageMinGames;
  }
  return false;
}

std::int64_t countAheadByRows(Connection& c, const ServerSettings& settings, Kind k, const std::string& period,
                              const SqlValue& value) {
  const BoardShape shape = shapeOf(k);
  std::vector<SqlValue> params{period};
  if (shape.filterHasParam) params.emplace_back(settings.winPercentageMinGames);
  params.push_back(value);
  // The comparison is strict, so rows equal to the value are not counted. A NULL value compares
  // true with nothing and gives 0.
  return c
      .run(std::string("SELECT COUNT(*) FROM ") + shape.table + " WHERE period = ?" + shape.filter + " AND " +
               shape.column + " " + shape.better + " ?",
           params)
      .rows.at(0)
      .integer(0);
}

// The buckets ahead of the value's bucket, from the counts, and the rows ahead within it, from
// the board's index: both bounded, whatever the rank.
std::int64_t countAhead(Connection& c, const ServerSettings& settings, Kind k, const std::string& period,
                        const SqlValue& value) {
  const BoardShape shape = shapeOf(k);
  const Bucket bucket = bucketOf(k, value);
  const bool higherFirst = shape.better[0] == '>';
  // One statement reads the basis, the bucket sum and the rows within the bucket, so the three
  // belong to the same state of the data. The cast is for PostgreSQL, where the sum of a BIGINT
  // column is NUMERIC.
  std::string sql =
      std::string("SELECT (SELECT win_percentage_min_games FROM board_count_basis), "
                  "(SELECT CAST(COALESCE(SUM(players), 0) AS BIGINT) FROM board_counts WHERE period = ? AND board = ? "
                  "AND bucket ") +
      (higherFirst ? ">" : "<") + " ?), (SELECT COUNT(*) FROM " + shape.table + " WHERE period = ?" + shape.filter +
      " AND " + shape.column + " " + shape.better + " ? AND " + shape.column;
  // In the order of the question marks; period appears twice, for the counts and for the board's
  // table.
  std::vector<SqlValue> params{period, std::int64_t{static_cast<int>(k)}, bucket.id, period};
  if (shape.filterHasParam) params.emplace_back(settings.winPercentageMinGames);
  params.push_back(value);
  // Within the bucket: up to its far end (a whole number) or short of it (the percentage).
  if (k == Kind::WinPercentage) {
    sql += " < ?)";
    params.push_back(bucket.to);
  } else if (higherFirst) {
    // If 150 points fell in a bucket from 100 to 199, this would count the rows above 150 up to
    // 199; higher buckets are in the sum already.
    sql += " <= ?)";
    params.push_back(bucket.to);
  } else {
    // Lower values lead here, so the rows ahead lie between the bucket's start and the value.
    sql += " >= ?)";
    params.push_back(bucket.from);
  }
  const SqlRow r = c.run(sql, params).rows.at(0);
  // Without a basis row nothing is counted yet. Win-percentage counts hold only for the minimum of
  // games they were built with; the other boards do not depend on it.
  const bool counted = !r.isNull(0) && (k != Kind::WinPercentage || r.integer(0) == settings.winPercentageMinGames);
  if (!counted) return countAheadByRows(c, settings, k, period, value);
  // With 40 players in the buckets ahead and 3 ahead within the value's own, the result is 43,
  // which callers turn into rank 44.
  return r.integer(1) + r.integer(2);
}

}  // namespace qserver::store_sql
