#pragma once
// The counts behind the leaderboards' ranks. A rank is 1 + the number of rows ahead of a value;
// counted one by one that costs as many rows as the rank (73,000 rows for the middle of 100,000
// players). Instead each board (a period and a kind) keeps how many of its rows fall in each
// bucket of values, in board_counts, so that a rank adds up the buckets ahead (a few hundred
// rows at most) and counts only the rows ahead within the value's own bucket.
//
// Buckets are ranges of values, in the order of the values: points by their size (four to each
// doubling, every value its own bucket below 8); fewest moves and fastest time finer (32 to
// each doubling, exact below 64), since they change only with a new record; the win percentage
// in steps of 2. Coarse buckets cost fewer count changes per update, fine ones fewer rows to
// count inside the bucket.
//
// The writer changes the counts in the same transaction as the rows, so a read sees counts and
// rows of one state. The win-percentage counts hold the rows with at least the minimum of games
// they were made for (board_count_basis); when that setting changes they are made again, and
// until then a rank on that board is counted row by row.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "server/rules.h"
#include "server/storage/database.h"

namespace qserver {

// A bucket of one board's values and the values it holds: from and to both included for whole
// numbers (points, moves, time); for the win percentage from included, to not.
struct Bucket {
  std::int64_t id = 0;
  SqlValue from;
  SqlValue to;
};

// The bucket of a value on board k, the value as the board ranks by it: a whole number, or a
// double for the win percentage.
Bucket bucketOf(Kind k, const SqlValue& value);

// One player's row of a period as the boards see it.
struct BoardRowValues {
  Stats stats;
  double winPct = 0;  // as stored beside the row
};

// The changes to the counts of a batch, gathered and then written in a few statements.
class CountChanges {
 public:
  // A row of the period before and after the batch; nullopt: no row. minGames: the
  // win-percentage board's minimum of games.
  void move(const std::string& period, const std::optional<BoardRowValues>& before,
            const std::optional<BoardRowValues>& after, std::int64_t minGames);
  // Deferred statements (Connection::defer).
  void write(Connection& c) const;

 private:
  void add(const std::string& period, Kind k, std::int64_t bucket, std::int64_t n);
  std::map<std::tuple<std::string, int, std::int64_t>, std::int64_t> deltas_;
};

// The minimum of games the counts were made for; nothing when they were never made.
std::optional<std::int64_t> countBasis(Connection& c);

// Inside a write transaction: makes the counts again from the boards' rows, all of them or
// only the win percentage's; returns how many rows were read.
std::int64_t recountBoards(Connection& c, std::int64_t minGames, bool winPercentageOnly);

// Inside a write transaction: makes whatever counts are missing or were made for another
// minimum of games; returns how many rows that read (0 when nothing was to do).
std::int64_t prepareCounts(Connection& c, std::int64_t minGames);

}  // namespace qserver
