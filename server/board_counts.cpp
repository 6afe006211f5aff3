/*
 * Keeps the number of players in each bucket of values, per period and board, in the table
 * board_counts. CountChanges gathers the effect of changed rows and write() adds it to the table,
 * while recountBoards rebuilds the counts from stats and records. prepareCounts chooses whether a
 * rebuild is needed. All of them, and bucketOf, must put a value in the same bucket, or added
 * changes would drift away from a recount.
 */
#include "server/board_counts.h"

#include <bit>
#include <cmath>
#include <limits>

#include "server/store_sql.h"

namespace qserver {

namespace {

using namespace store_sql;

// Buckets to each doubling, as a power of two: points 4, moves and time 32.
constexpr int kPointsBits = 2;
constexpr int kRecordBits = 5;
constexpr double kWinPctStep = 2.0;
constexpr std::int64_t kTopWinPctBucket = 50;  // 100 %

// Values below 2 * 2^bits are buckets of their own; above, each doubling is split in 2^bits.
// Everything at or below 0 is bucket 0.
std::int64_t logBucket(std::int64_t v, int bits) {
  // With bits 2, 13 has e = 3 and shift 1; the mantissa is 6 - 4 = 2 and the bucket (2 << 2) + 2 =
  // 10, which 12 shares.
  if (v <= 0) return 0;
  const auto u = static_cast<std::uint64_t>(v);
  const int e = std::bit_width(u) - 1;
  // For bits 2 this covers 1 to 7. The first split value, 8, gets bucket 8, so the numbering goes
  // on without a gap.
  if (e <= bits) return v;
  const int shift = e - bits;
  const std::uint64_t mantissa = (u >> shift) - (std::uint64_t{1} << bits);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(shift + 1) << bits) + mantissa);
}

// The values of bucket b, both ends included.
std::pair<std::int64_t, std::int64_t> logRange(std::int64_t b, int bits) {
  if (b <= 0) return {std::numeric_limits<std::int64_t>::min(), 0};
  const std::int64_t size = std::int64_t{1} << bits;
  if (b < 2 * size) return {b, b};
  // Undoes logBucket: bucket 10 with bits 2 gives shift 1 and mantissa 2, so from is (4 + 2) << 1
  // = 12 and to is 13. A change to either function needs the matching change in the other.
  const int shift = static_cast<int>((b >> bits) - 1);
  const auto mantissa = static_cast<std::uint64_t>(b & (size - 1));
  const std::uint64_t from = (static_cast<std::uint64_t>(size) + mantissa) << shift;
  const std::uint64_t to = from + ((std::uint64_t{1} << shift) - 1);
  return {static_cast<std::int64_t>(from), static_cast<std::int64_t>(to)};
}

std::int64_t integerOf(const SqlValue& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  // A value that is neither an integer nor a double counts as 0.
  return 0;
}

double realOf(const SqlValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
  return 0;
}

int bitsOf(Kind k) { return k == Kind::Points ? kPointsBits : kRecordBits; }

std::int64_t winPctBucket(double pct) {
  // 33.3 / 2 is 16.65, so bucket 16. Anything from 100 up shares the top bucket, and 0 or less
  // falls in bucket 0.
  return pct >= 100 ? kTopWinPctBucket : pct > 0 ? static_cast<std::int64_t>(std::floor(pct / kWinPctStep)) : 0;
}

// The bucket of a row on board k; nothing when the row is not on it.
std::optional<std::int64_t> rowBucket(Kind k, const BoardRowValues& r, std::int64_t minGames) {
  switch (k) {
    case Kind::Points: return logBucket(r.stats.points, kPointsBits);
    case Kind::LowestMove:
      if (!r.stats.lowestMove) return std::nullopt;
      return logBucket(*r.stats.lowestMove, kRecordBits);
    case Kind::LowestGameTime:
      if (!r.stats.lowestGameTime) return std::nullopt;
      return logBucket(*r.stats.lowestGameTime, kRecordBits);
    case Kind::WinPercentage:
      // Too few games keep a player off this board, so the counts hold only for the minGames they
      // were made with.
      if (r.stats.played < minGames) return std::nullopt;
      return winPctBucket(r.winPct);
  }
  return std::nullopt;
}

constexpr size_t kRecountPage = 10000;

}  // namespace

Bucket bucketOf(Kind k, const SqlValue& value) {
  Bucket b;
  if (k == Kind::WinPercentage) {
    b.id = winPctBucket(realOf(value));
    b.from = static_cast<double>(b.id) * kWinPctStep;
    // Here the upper end belongs to the next bucket: 33.3 gives 32 to 34, with 34 itself in bucket
    // 17. The integer boards below include both ends.
    b.to = static_cast<double>(b.id + 1) * kWinPctStep;
    return b;
  }
  b.id = logBucket(integerOf(value), bitsOf(k));
  const auto [from, to] = logRange(b.id, bitsOf(k));
  b.from = from;
  b.to = to;
  return b;
}

void CountChanges::add(const std::string& period, Kind k, std::int64_t bucket, std::int64_t n) {
  // A new entry starts at 0, so opposite changes to one bucket cancel out before anything is
  // written.
  deltas_[{period, static_cast<int>(k), bucket}] += n;
}

void CountChanges::move(const std::string& period, const std::optional<BoardRowValues>& before,
                        const std::optional<BoardRowValues>& after, std::int64_t minGames) {
  for (Kind k : kKinds) {
    // An absent before stands for a row that is new, an absent after for one that is gone; either
    // way only one side is counted.
    const std::optional<std::int64_t> from = before ? rowBucket(k, *before, minGames) : std::nullopt;
    const std::optional<std::int64_t> to = after ? rowBucket(k, *after, minGames) : std::nullopt;
    // Also true when the row is on the board neither before nor after. Points going from 12 to 13
    // stay in bucket 10 and change nothing; from 13 to 14 they take one from bucket 10 and add one
    // to bucket 11.
    if (from == to) continue;
    if (from) add(period, k, *from, -1);
    if (to) add(period, k, *to, 1);
  }
}

void CountChanges::write(Connection& c) const {
  std::vector<SqlValue> rows;
  for (const auto& [key, n] : deltas_) {
    if (n == 0) continue;
    const auto& [period, board, bucket] = key;
    // The values lie flat, four to a row, in the order of the columns named in the insert.
    rows.insert(rows.end(), {period, std::int64_t{board}, bucket, n});
  }
  insertRows(c, "INSERT INTO board_counts (period, board, bucket, players)", 4, rows,
             " ON CONFLICT (period, board, bucket) DO UPDATE SET players = board_counts.players + excluded.players");
}

// Gives the minimum of games the stored win percentage counts were made with, or nothing when no
// basis is stored.
std::optional<std::int64_t> countBasis(Connection& c) {
  const SqlResult r = c.run("SELECT win_percentage_min_games FROM board_count_basis");
  if (r.rows.empty()) return std::nullopt;
  return r.rows[0].integer(0);
}

std::int64_t recountBoards(Connection& c, std::int64_t minGames, bool winPercentageOnly) {
  std::map<std::tuple<std::string, int, std::int64_t>, std::int64_t> counts;
  std::int64_t read = 0;
  auto count = [&](const std::string& period, Kind k, std::int64_t bucket) {
    ++counts[{period, static_cast<int>(k), bucket}];
  };
  // Page by page in key order, so that a large database is never held in memory at once.
  auto scan = [&](const char* table, const char* columns, auto&& onRow) {
    std::string period, id;
    for (;;) {
      const SqlResult page =
          c.run(std::string("SELECT period, unique_id, ") + columns + " FROM " + table +
                    " WHERE (period, unique_id) > (?, ?) ORDER BY period, unique_id LIMIT ?",
                {period, id, static_cast<std::int64_t>(kRecountPage)});
      for (const SqlRow& r : page.rows) onRow(r);
      read += static_cast<std::int64_t>(page.rows.size());
      // A short page is the last one. After a page that is exactly full another query is made,
      // which may come back empty and ends here before back() is called.
      if (page.rows.size() < kRecountPage) return;
      // The next page starts after the last key read, so the database need not step over earlier
      // rows again.
      period = page.rows.back().text(0);
      id = page.rows.back().text(1);
    }
  };
  scan("stats", "points, played, win_pct", [&](const SqlRow& r) {
    const std::string period = r.text(0);
    // Columns 0 and 1 are the period and the id that scan adds, so the columns asked for begin at
    // 2.
    if (!winPercentageOnly) count(period, Kind::Points, logBucket(r.integer(2), kPointsBits));
    if (r.integer(3) >= minGames) count(period, Kind::WinPercentage, winPctBucket(r.real(4)));
  });
  if (!winPercentageOnly) {
    scan("records", "lowest_move, lowest_game_time", [&](const SqlRow& r) {
      const std::string period = r.text(0);
      if (!r.isNull(2)) count(period, Kind::LowestMove, logBucket(r.integer(2), kRecordBits));
      if (!r.isNull(3)) count(period, Kind::LowestGameTime, logBucket(r.integer(3), kRecordBits));
    });
  }

  if (winPercentageOnly) {
    // Only this board depends on minGames, so the counts of the others can stay.
    c.defer("DELETE FROM board_counts WHERE board = ?", {std::int64_t{static_cast<int>(Kind::WinPercentage)}});
  } else {
    c.defer("DELETE FROM board_counts");
  }
  std::vector<SqlValue> rows;
  for (const auto& [key, n] : counts) {
    const auto& [period, board, bucket] = key;
    rows.insert(rows.end(), {period, std::int64_t{board}, bucket, n});
  }
  // This insert has no conflict clause, so the old counts have to be deleted ahead of it.
  insertRows(c, "INSERT INTO board_counts (period, board, bucket, players)", 4, rows, "");
  // Delete and insert together leave a single basis row, the one countBasis reads.
  c.defer("DELETE FROM board_count_basis");
  c.defer("INSERT INTO board_count_basis (win_percentage_min_games) VALUES (?)", {minGames});
  // Counts rows read, not players: a full recount adds the rows of both tables.
  return read;
}

std::int64_t prepareCounts(Connection& c, std::int64_t minGames) {
  const std::optional<std::int64_t> basis = countBasis(c);
  if (!basis) return recountBoards(c, minGames, false);
  // A changed minimum, say from 10 to 20 games, alters only who is on the win percentage board, so
  // that board alone is recounted.
  if (*basis != minGames) return recountBoards(c, minGames, true);
  return 0;
}

}  // namespace qserver
