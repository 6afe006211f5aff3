// The update merge for a batch of requests: read every player and period row the batch needs
// in one statement, apply the jobs in order in memory, write back what changed (deferred, so
// that on PostgreSQL the writes travel with the commit in one round trip).
#include <algorithm>
#include <map>
#include <set>

#include "server/board_counts.h"
#include "server/store.h"
#include "server/store_sql.h"

namespace qserver {

namespace {

using namespace store_sql;

// Runs a query joined to "(VALUES (?), ...) AS v" (or rows of several values) over the keys,
// the chunk padded with repeats of its first key. A join probes the index once per key, which
// on PostgreSQL also retires index entries of dead row versions; an IN list there becomes a
// bitmap scan that visits them all.
template <class Fn>
void selectJoined(Connection& c, const std::string& head, const std::string& tail, const std::vector<SqlValue>& after,
                  const std::vector<std::vector<SqlValue>>& keys, Fn&& onRow) {
  // keys.front() below needs at least one key.
  if (keys.empty()) return;
  const size_t width = keys.front().size();
  for (size_t done = 0; done < keys.size();) {
    // Halves the chunk while half of it still holds the keys that are left, so only a few
    // different statement texts occur. If kMaxChunk were 64 and 5 keys were left, n would go 32,
    // 16, 8 and stop there: five real rows and three repeats.
    size_t n = kMaxChunk;
    while (n / 2 >= keys.size() - done && n > 1) n /= 2;
    const size_t real = std::min(n, keys.size() - done);
    std::vector<SqlValue> params;
    std::string values;
    for (size_t i = 0; i < n; ++i) {
      const std::vector<SqlValue>& key = keys[done + (i < real ? i : 0)];
      params.insert(params.end(), key.begin(), key.end());
      values += i ? ", (" : "(";
      for (size_t k = 0; k < width; ++k) values += k ? ", ?" : "?";
      values += ")";
    }
    // The values for the tail's placeholders follow those of the keys, because parameters bind in
    // the order they appear in the text. The head therefore must not hold a placeholder.
    params.insert(params.end(), after.begin(), after.end());
    // A padded key may match twice; the callers key their maps, so repeats are harmless.
    for (const SqlRow& r : c.run(head + " (VALUES " + values + ") AS v" + tail, params).rows) onRow(r);
    done += real;
  }
}

// The order is a contract: playerFrom reads these columns by position and applyUpdates fills its
// insert rows in the same order. A new column has to be added in all three places, in
// kPlayerColumnCount and in the ON CONFLICT list.
constexpr const char* kPlayerColumns =
    "unique_id, name, platform, v_no, wild_card, level, day, day_points, setting_3cards, setting_wildcards, "
    "setting_2wildcards, setting_wildcardsathome, setting_multiusewildcards, setting_sound, setting_autohint, "
    "setting_cardface, setting_cardback, setting_theme, created, checked_week, checked_month, checked_year, updated, "
    "country_code";
constexpr size_t kPlayerColumnCount = 24;
// Position of setting_3cards, counted from 0. The ten settings take 8 to 17 in the order of
// kGameSettings, so created is column 18.
constexpr size_t kFirstSetting = 8;

struct Player {
  bool known = false;   // in the database, or made by an earlier job of this batch
  bool stored = false;  // in the database before this batch
  std::optional<std::string> name, platform, version, countryCode;
  // Stays as the database had it while version moves on with each job, so a later job of the batch
  // can still be compared with the stored value.
  std::optional<std::string> storedVersion;
  std::int64_t wildCard = 0;
  int level = 1;
  std::string day;
  std::int64_t dayPoints = 0;
  std::array<std::optional<int>, kGameSettings.size()> settings;
  std::int64_t created = 0;
  std::string checkedWeek, checkedMonth, checkedYear;
};

// Nulls become empty optionals. Column 22, updated, is not read because every write sets it anew.
Player playerFrom(const SqlRow& r) {
  Player p;
  p.known = p.stored = true;
  if (!r.isNull(1)) p.name = r.text(1);
  if (!r.isNull(2)) p.platform = r.text(2);
  if (!r.isNull(3)) p.version = p.storedVersion = r.text(3);
  p.wildCard = r.integer(4);
  p.level = static_cast<int>(r.integer(5));
  p.day = r.text(6);
  p.dayPoints = r.integer(7);
  for (size_t i = 0; i < kGameSettings.size(); ++i)
    if (!r.isNull(kFirstSetting + i)) p.settings[i] = static_cast<int>(r.integer(kFirstSetting + i));
  p.created = r.integer(18);
  p.checkedWeek = r.text(19);
  p.checkedMonth = r.text(20);
  p.checkedYear = r.text(21);
  if (!r.isNull(23)) p.countryCode = r.text(23);
  return p;
}

using StatsKey = std::pair<std::string, std::string>;  // period, player

// The place bonuses of one closed period for a player who had figures in it.
void placeBonuses(Connection& c, const ServerSettings& s, const std::string& period, const char* word,
                  std::int64_t amount, const std::string& id, std::vector<Bonus>& out) {
  // A switched-off bonus costs no query.
  if (amount <= 0 || s.placeTopCount <= 0) return;
  // Reads the database directly, although the batch's writes are still to come. That works because
  // the batch changes only the lifetime and the current year, month and week, not a closed period.
  const SqlResult own = c.run(
      "SELECT s.points, s.wins, s.played, r.lowest_move, r.lowest_game_time FROM stats s "
      "LEFT JOIN records r ON r.period = s.period AND r.unique_id = s.unique_id WHERE s.period = ? AND s.unique_id = ?",
      {period, id});
  if (own.rows.empty()) return;
  const Stats st = statsFrom(own.rows[0], 0);
  for (Kind k : kKinds) {
    if (!onBoard(k, st, s)) continue;
    // The number of players ahead serves as a place counted from 0. With placeTopCount 3, the
    // values 0, 1 and 2 earn the bonus and 3 does not; with an amount of 5 and a multiplier of 2,
    // value 0 earns 10 and the others 5.
    const std::int64_t ahead = countAhead(c, s, k, period, boardValue(k, st));
    if (ahead >= s.placeTopCount) continue;
    const bool first = ahead == 0;
    out.push_back({placeBonusType(word, k, first), first ? amount * s.placeFirstMultiplier : amount, "", 0});
  }
}

// The columns of the batch's one read: the player's, then one period row's.
constexpr size_t kFirstStatsColumn = kPlayerColumnCount + 1;

}  // namespace

// Runs inside the caller's transaction and neither begins nor commits one. Jobs for the same
// player build on each other in the order given, and each gets a result showing the state right
// after it. The results are filled in before the rows are written, so they must not be reported as
// done until the caller has committed.
void applyUpdates(Connection& c, const ServerSettings& s, const Today& t, const std::vector<UpdateJob*>& jobs) {
  if (jobs.empty()) return;
  const Periods P = periodsOf(t.date);
  const std::string life(kLifetime);
  // Pointers into life and P, so both must outlive the loop below, which tells the periods apart
  // by address and not by text.
  const std::string* periods[] = {&life, &P.year, &P.month, &P.week};

  std::vector<std::string> ids;
  for (const UpdateJob* j : jobs) ids.push_back(j->id);
  // A player with several jobs must appear once: PostgreSQL refuses an upsert that would touch the
  // same row twice in one statement.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<std::vector<SqlValue>> idKeys;
  for (const std::string& id : ids) idKeys.push_back({id});

  // Each player with their rows of the four periods, as they stand before the batch.
  std::map<std::string, Player> players;
  // Left unchanged after the read. The board counts at the end need the old figures, while the
  // jobs work on the copy in stats.
  std::map<StatsKey, BoardRowValues> before;
  std::string playerColumns;
  // Puts "p." before each name, so "unique_id, name" becomes "p.unique_id, p.name". Without it
  // unique_id would be ambiguous, since the joined tables have that column too.
  for (std::string_view rest = kPlayerColumns; !rest.empty();) {
    const size_t comma = rest.find(", ");
    playerColumns += (playerColumns.empty() ? "p." : ", p.") + std::string(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
  }
  selectJoined(c,
               "SELECT " + playerColumns +
                   ", v.column1, s.period, s.points, s.wins, s.played, s.win_pct, r.lowest_move, r.lowest_game_time FROM",
               " LEFT JOIN players p ON p.unique_id = v.column1"
               " LEFT JOIN stats s ON s.unique_id = v.column1 AND s.period IN (?, ?, ?, ?)"
               " LEFT JOIN records r ON r.period = s.period AND r.unique_id = v.column1",
               {life, P.year, P.month, P.week}, idKeys, [&](const SqlRow& r) {
                 // A player with rows in several periods comes back once per period with the same
                 // player columns; emplace keeps the first. Someone not in the database still
                 // yields a row, with nulls here.
                 if (!r.isNull(0)) players.emplace(r.text(0), playerFrom(r));
                 // No period means the player has no stats row in any of the four. The column just
                 // before this one is v.column1, the id that was asked for.
                 if (r.isNull(kFirstStatsColumn)) return;
                 BoardRowValues row;
                 const size_t at = kFirstStatsColumn + 1;
                 row.stats.points = r.integer(at);
                 row.stats.wins = r.integer(at + 1);
                 row.stats.played = r.integer(at + 2);
                 row.winPct = r.real(at + 3);
                 row.stats.lowestMove = optionalInt(r, at + 4);
                 row.stats.lowestGameTime = optionalInt(r, at + 5);
                 before.emplace(StatsKey{r.text(kFirstStatsColumn), r.text(kFirstStatsColumn - 1)}, row);
               });
  std::map<StatsKey, Stats> stats;
  for (const auto& [key, row] : before) stats.emplace(key, row.stats);

  // The update bonuses that may have been given before: one read for the whole batch.
  std::set<std::pair<std::string, std::string>> givenAwards;
  {
    std::vector<std::vector<SqlValue>> keys;
    for (const UpdateJob* j : jobs) {
      if (!j->body.version) continue;
      const auto p = players.find(j->id);
      // The stored version counts as given without a lookup, which spares most syncs the second
      // query's key.
      if (p != players.end() && p->second.storedVersion == j->body.version) continue;
      keys.push_back({j->id, "update:" + *j->body.version});
    }
    selectJoined(c, "SELECT a.unique_id, a.award FROM",
                 " JOIN awards a ON a.unique_id = v.column1 AND a.award = v.column2", {}, keys,
                 [&](const SqlRow& r) { givenAwards.emplace(r.text(0), r.text(1)); });
  }

  // Sets, so a row touched by several jobs is written once, with its final figures.
  std::set<StatsKey> dirtyStats, dirtyRecords;
  std::set<std::pair<std::string, std::string>> newAwards;

  for (UpdateJob* job : jobs) {
    const std::string& id = job->id;
    const UpdateBody& body = job->body;
    // Creates an empty entry for a new player. A second job of the same batch then finds it known
    // and does not hand out the starting wild cards again.
    Player& p = players[id];
    const bool wasKnown = p.known;
    if (!p.known) {
      p.known = true;
      p.wildCard = s.newPlayerWildCards;
      p.created = t.unixTime;
      // A new player has nothing in the periods already closed.
      p.checkedWeek = P.previousWeek;
      p.checkedMonth = P.previousMonth;
      p.checkedYear = P.previousYear;
    }

    PlayerRecord rec;
    rec.uniqueId = id;
    Stats weekBefore, lifeBefore;
    for (const std::string* period : periods) {
      const StatsKey key{*period, id};
      const auto it = stats.find(key);
      // Includes what earlier jobs of this batch did; a missing row counts as empty figures.
      const Stats was = it == stats.end() ? Stats{} : it->second;
      const Stats now = merged(was, body);
      if (period == &P.week) weekBefore = was;
      if (period == &life) lifeBefore = was;
      const bool counters = was.points != now.points || was.wins != now.wins || was.played != now.played;
      const bool records = was.lowestMove != now.lowestMove || was.lowestGameTime != now.lowestGameTime;
      // A period row appears once the player did something in it; the lifetime row always.
      if (counters || records || (it == stats.end() && period == &life)) {
        stats[key] = now;
        dirtyStats.insert(key);
        if (records) dirtyRecords.insert(key);
      }
    }
    const auto lifeNow = stats.find({life, id});
    rec.life = lifeNow == stats.end() ? Stats{} : lifeNow->second;
    // May be missing, when the player has no row for this week and the job changed nothing in it.
    // Both week figures are then 0.
    const auto weekNow = stats.find({P.week, id});

    PointProgress progress;
    // Points of an earlier day do not carry over. With 40 points stored for yesterday, a job with
    // 15 goes from 0 to 15, and a second one today with 10 goes from 15 to 25. The day is
    // therefore compared before p.day is set below.
    progress.dayBefore = p.day == P.day ? p.dayPoints : 0;
    progress.dayAfter = progress.dayBefore + body.points.value_or(0);
    progress.weekBefore = weekBefore.points;
    progress.weekAfter = weekNow == stats.end() ? 0 : weekNow->second.points;
    progress.lifeBefore = lifeBefore.points;
    progress.lifeAfter = rec.life.points;
    rec.bonuses = pointBonuses(progress, s);
    p.day = P.day;
    p.dayPoints = progress.dayAfter;

    // The first sync with a version never sent before; the very first version earns nothing.
    if (body.version && body.version != p.version) {
      const std::pair<std::string, std::string> award{id, "update:" + *body.version};
      // Three sources are needed to give an award once. With 1.0 stored and jobs sending 1.1, 1.0
      // and 1.1, the first earns it, the second matches storedVersion, and the third is found in
      // newAwards. givenAwards covers earlier batches.
      const bool given = body.version == p.storedVersion || newAwards.count(award) || givenAwards.count(award);
      if (!given) {
        // Recorded even when nothing is paid, so the very first version cannot earn the bonus
        // later.
        newAwards.insert(award);
        if (p.version && s.updateBonusWildCards > 0)
          rec.bonuses.push_back({"update_game_wild_card", s.updateBonusWildCards, "", 0});
      }
      p.version = body.version;
    }

    // Holds pointers to the player's own marks, so that setting a mark in the loop also changes
    // what is written back.
    struct Place {
      std::string* checked;
      const std::string* period;
      const char* word;
      std::int64_t amount;
    } places[] = {{&p.checkedWeek, &P.previousWeek, "weekly", s.placeWeekWildCards},
                  {&p.checkedMonth, &P.previousMonth, "monthly", s.placeMonthWildCards},
                  {&p.checkedYear, &P.previousYear, "yearly", s.placeYearWildCards}};
    for (const Place& place : places) {
      // Each mark names the last closed period already looked at, so the bonuses are worked out
      // once per period. It jumps straight to the latest one: a player away for three weeks is
      // checked for the last closed week only.
      if (*place.checked == *place.period) continue;
      *place.checked = *place.period;
      if (wasKnown) placeBonuses(c, s, *place.period, place.word, place.amount, id, rec.bonuses);
    }

    // The body carries a change, not a balance, and a missing member counts as 0. The bonuses come
    // on top, so the total reported below includes them.
    p.wildCard = addWildCards(p.wildCard, body.wildCard.value_or(0));
    for (const Bonus& b : rec.bonuses) p.wildCard += b.wildCards;
    p.level = levelOf(rec.life.points, s.levels);
    // A missing member keeps the stored value. A name sent as empty text is present and does
    // replace the old one.
    if (body.name) p.name = body.name;
    if (body.platform) p.platform = body.platform;
    if (body.countryCode) p.countryCode = body.countryCode;
    for (size_t i = 0; i < kGameSettings.size(); ++i)
      if (body.settings[i]) p.settings[i] = body.settings[i];

    rec.name = p.name;
    rec.countryCode = p.countryCode.value_or(std::string());
    rec.wildCard = p.wildCard;
    rec.level = p.level;
    rec.status = levelName(p.level, s.levels);
    rec.settings = p.settings;
    job->result = std::move(rec);
  }

  std::vector<SqlValue> rows;
  for (const std::string& id : ids) {
    const Player& p = players[id];
    // Eight values here, ten settings and six more below make the 24 of kPlayerColumnCount, in the
    // order of kPlayerColumns.
    rows.insert(rows.end(), {id, nullable(p.name), nullable(p.platform), nullable(p.version), p.wildCard,
                             std::int64_t{p.level}, p.day, p.dayPoints});
    for (const auto& v : p.settings) rows.push_back(nullable(v));
    rows.insert(rows.end(), {p.created, p.checkedWeek, p.checkedMonth, p.checkedYear, t.unixTime, nullable(p.countryCode)});
  }
  // Every player of the batch is written, even if only the time changed. created is left out of
  // the update list, so an existing player keeps the stored one.
  insertRows(c, std::string("INSERT INTO players (") + kPlayerColumns + ")", kPlayerColumnCount, rows,
             " ON CONFLICT (unique_id) DO UPDATE SET name = excluded.name, platform = excluded.platform, "
             "v_no = excluded.v_no, wild_card = excluded.wild_card, level = excluded.level, day = excluded.day, "
             "day_points = excluded.day_points, setting_3cards = excluded.setting_3cards, "
             "setting_wildcards = excluded.setting_wildcards, setting_2wildcards = excluded.setting_2wildcards, "
             "setting_wildcardsathome = excluded.setting_wildcardsathome, "
             "setting_multiusewildcards = excluded.setting_multiusewildcards, setting_sound = excluded.setting_sound, "
             "setting_autohint = excluded.setting_autohint, setting_cardface = excluded.setting_cardface, "
             "setting_cardback = excluded.setting_cardback, setting_theme = excluded.setting_theme, "
             "checked_week = excluded.checked_week, checked_month = excluded.checked_month, "
             "checked_year = excluded.checked_year, updated = excluded.updated, country_code = excluded.country_code");

  CountChanges counts;
  rows.clear();
  for (const StatsKey& key : dirtyStats) {
    const Stats& st = stats[key];
    const double pct = winPercentage(st.wins, st.played);
    rows.insert(rows.end(), {key.first, key.second, st.points, st.wins, st.played, pct});
    const auto was = before.find(key);
    // One move from the figures before the batch to the final ones, however many jobs touched the
    // row. A row that did not exist has no old place to leave, hence nullopt.
    counts.move(key.first, was == before.end() ? std::nullopt : std::optional(was->second),
                BoardRowValues{st, pct}, s.winPercentageMinGames);
  }
  insertRows(c, "INSERT INTO stats (period, unique_id, points, wins, played, win_pct)", 6, rows,
             " ON CONFLICT (period, unique_id) DO UPDATE SET points = excluded.points, wins = excluded.wins, "
             "played = excluded.played, win_pct = excluded.win_pct");

  rows.clear();
  // Separate from dirtyStats, so a job that only adds points or games leaves the records table
  // alone.
  for (const StatsKey& key : dirtyRecords) {
    const Stats& st = stats[key];
    rows.insert(rows.end(), {key.first, key.second, nullable(st.lowestMove), nullable(st.lowestGameTime)});
  }
  insertRows(c, "INSERT INTO records (period, unique_id, lowest_move, lowest_game_time)", 4, rows,
             " ON CONFLICT (period, unique_id) DO UPDATE SET lowest_move = excluded.lowest_move, "
             "lowest_game_time = excluded.lowest_game_time");
  counts.write(c);

  rows.clear();
  for (const auto& [id, award] : newAwards) rows.insert(rows.end(), {id, award});
  // An award that is already in the table is left as it is instead of failing the batch.
  insertRows(c, "INSERT INTO awards (unique_id, award)", 2, rows, " ON CONFLICT DO NOTHING");
}

// A batch of one, with the same duty on the caller: the record holds only once the transaction is
// committed.
PlayerRecord applyUpdate(Connection& c, const ServerSettings& s, const Today& t, const std::string& id,
                         const UpdateBody& body) {
  UpdateJob job{id, body, {}};
  applyUpdates(c, s, t, {&job});
  return job.result;
}

}  // namespace qserver
