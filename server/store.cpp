#include "server/store.h"

#include <algorithm>
#include <map>

namespace qserver {

namespace {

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

bool sameStats(const Stats& a, const Stats& b) {
  return a.points == b.points && a.wins == b.wins && a.played == b.played && a.lowestMove == b.lowestMove &&
         a.lowestGameTime == b.lowestGameTime;
}

// The fixed SQL pieces of each board: its ordering value, which rows it holds and its order.
struct BoardShape {
  const char* column;
  const char* better;  // the comparison that places a row ahead
  const char* filter;  // rows on the board; may use one parameter (minimum games)
  const char* order;
  bool filterHasParam;
};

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
                        const SqlValue& value, std::optional<std::int64_t> limit = std::nullopt) {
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

constexpr const char* kPlayerColumns =
    "name, wild_card, level, day, day_points, v_no, platform, setting_3cards, setting_wildcards, setting_2wildcards, "
    "setting_wildcardsathome, setting_multiusewildcards, setting_sound, setting_autohint, setting_cardface, "
    "setting_cardback, setting_theme, created";
constexpr size_t kFirstSettingColumn = 7;

struct PlacePeriod {
  const std::string* period;
  const char* word;
  std::int64_t ServerSettings::*amount;
};

}  // namespace

ServerSettings loadSettings(Connection& c, std::vector<std::string>* problems) {
  std::vector<std::pair<std::string, std::string>> stored;
  for (const SqlRow& r : c.run("SELECT name, value FROM server_settings ORDER BY name").rows)
    stored.emplace_back(r.text(0), r.text(1));
  return settingsFrom(stored, problems);
}

void storeSetting(Connection& c, const std::string& name, const std::string& value) {
  c.run("INSERT INTO server_settings (name, value) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        {name, value});
}

bool playerExists(Connection& c, const std::string& id) {
  return !c.run("SELECT 1 FROM players WHERE unique_id = ?", {id}).rows.empty();
}

PlayerRecord applyUpdate(Connection& c, const ServerSettings& s, const Today& t, const std::string& id,
                         const UpdateBody& body) {
  const Periods P = periodsOf(t.date);
  PlayerRecord rec;
  rec.uniqueId = id;

  const SqlResult player = c.run(std::string("SELECT ") + kPlayerColumns + " FROM players WHERE unique_id = ?", {id});
  const bool isNew = player.rows.empty();
  std::optional<std::string> storedVersion;
  std::optional<std::string> platform;
  std::int64_t dayBefore = 0;
  std::int64_t created = t.unixTime;
  if (isNew) {
    rec.wildCard = s.newPlayerWildCards;
  } else {
    const SqlRow& r = player.rows[0];
    if (!r.isNull(0)) rec.name = r.text(0);
    rec.wildCard = r.integer(1);
    if (r.text(3) == P.day) dayBefore = r.integer(4);
    if (!r.isNull(5)) storedVersion = r.text(5);
    if (!r.isNull(6)) platform = r.text(6);
    for (size_t i = 0; i < kGameSettings.size(); ++i)
      if (!r.isNull(kFirstSettingColumn + i)) rec.settings[i] = static_cast<int>(r.integer(kFirstSettingColumn + i));
    created = r.integer(kFirstSettingColumn + kGameSettings.size());
  }

  // The player's figures in each period this update counts in.
  const std::string* periods[] = {nullptr, &P.year, &P.month, &P.week};
  const std::string life(kLifetime);
  periods[0] = &life;
  std::map<std::string, Stats> before;
  for (const SqlRow& r : c.run("SELECT period, points, wins, played, lowest_move, lowest_game_time FROM stats "
                               "WHERE unique_id = ? AND period IN (?, ?, ?, ?)",
                               {id, life, P.year, P.month, P.week})
                             .rows)
    before[r.text(0)] = statsFrom(r, 1);

  std::vector<const std::string*> changed;
  std::map<std::string, Stats> after;
  auto was = [&](const std::string& p) {
    const auto it = before.find(p);
    return it == before.end() ? Stats{} : it->second;
  };
  for (const std::string* p : periods) {
    after[*p] = merged(was(*p), body);
    // A period row appears once the player did something in it; the lifetime row always.
    if (!sameStats(was(*p), after[*p]) || (p == &life && !before.count(life))) changed.push_back(p);
  }
  rec.life = after[life];

  PointProgress progress;
  progress.dayBefore = dayBefore;
  progress.dayAfter = dayBefore + body.points.value_or(0);
  progress.weekBefore = was(P.week).points;
  progress.weekAfter = after[P.week].points;
  progress.lifeBefore = was(life).points;
  progress.lifeAfter = rec.life.points;
  rec.bonuses = pointBonuses(progress, s);

  // One-time rewards: which of the ones this update could give were given already.
  const std::string updateKey = body.version ? "update:" + *body.version : std::string("update:");
  const PlacePeriod places[] = {{&P.previousWeek, "weekly", &ServerSettings::placeWeekWildCards},
                                {&P.previousMonth, "monthly", &ServerSettings::placeMonthWildCards},
                                {&P.previousYear, "yearly", &ServerSettings::placeYearWildCards}};
  std::vector<std::string> given;
  for (const SqlRow& r : c.run("SELECT award FROM awards WHERE unique_id = ? AND award IN (?, ?, ?, ?)",
                               {id, updateKey, "checked:" + P.previousWeek, "checked:" + P.previousMonth,
                                "checked:" + P.previousYear})
                             .rows)
    given.push_back(r.text(0));
  auto wasGiven = [&](const std::string& key) { return std::find(given.begin(), given.end(), key) != given.end(); };
  std::vector<std::string> newAwards;

  if (body.version && !wasGiven(updateKey)) {
    newAwards.push_back(updateKey);
    if (storedVersion && !storedVersion->empty() && *storedVersion != *body.version && s.updateBonusWildCards > 0)
      rec.bonuses.push_back({"update_game_wild_card", s.updateBonusWildCards, "", 0});
  }

  for (const PlacePeriod& place : places) {
    const std::string marker = "checked:" + *place.period;
    if (wasGiven(marker)) continue;
    newAwards.push_back(marker);
    const std::int64_t amount = s.*place.amount;
    if (isNew || amount <= 0 || s.placeTopCount <= 0) continue;
    const SqlResult own = c.run(
        "SELECT points, wins, played, lowest_move, lowest_game_time FROM stats WHERE period = ? AND unique_id = ?",
        {*place.period, id});
    if (own.rows.empty()) continue;
    const Stats st = statsFrom(own.rows[0], 0);
    for (Kind k : kKinds) {
      if (!onBoard(k, st, s)) continue;
      const std::int64_t ahead = countAhead(c, s, k, *place.period, boardValue(k, st), s.placeTopCount);
      if (ahead >= s.placeTopCount) continue;
      const bool first = ahead == 0;
      rec.bonuses.push_back(
          {placeBonusType(place.word, k, first), first ? amount * s.placeFirstMultiplier : amount, "", 0});
    }
  }

  rec.wildCard = addWildCards(rec.wildCard, body.wildCard.value_or(0));
  for (const Bonus& b : rec.bonuses) rec.wildCard += b.wildCards;
  rec.level = levelOf(rec.life.points, s.levels);
  rec.status = levelName(rec.level, s.levels);
  if (body.name) rec.name = body.name;
  if (body.platform) platform = body.platform;
  for (size_t i = 0; i < kGameSettings.size(); ++i)
    if (body.settings[i]) rec.settings[i] = body.settings[i];

  std::vector<SqlValue> row{id,
                            nullable(rec.name),
                            nullable(platform),
                            nullable(body.version ? body.version : storedVersion),
                            rec.wildCard,
                            std::int64_t{rec.level},
                            P.day,
                            progress.dayAfter};
  for (const auto& v : rec.settings) row.push_back(nullable(v));
  row.emplace_back(created);
  row.emplace_back(t.unixTime);
  c.run(
      "INSERT INTO players (unique_id, name, platform, v_no, wild_card, level, day, day_points, setting_3cards, "
      "setting_wildcards, setting_2wildcards, setting_wildcardsathome, setting_multiusewildcards, setting_sound, "
      "setting_autohint, setting_cardface, setting_cardback, setting_theme, created, updated) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (unique_id) DO UPDATE SET name = excluded.name, platform = excluded.platform, v_no = excluded.v_no, "
      "wild_card = excluded.wild_card, level = excluded.level, day = excluded.day, day_points = excluded.day_points, "
      "setting_3cards = excluded.setting_3cards, setting_wildcards = excluded.setting_wildcards, "
      "setting_2wildcards = excluded.setting_2wildcards, setting_wildcardsathome = excluded.setting_wildcardsathome, "
      "setting_multiusewildcards = excluded.setting_multiusewildcards, setting_sound = excluded.setting_sound, "
      "setting_autohint = excluded.setting_autohint, setting_cardface = excluded.setting_cardface, "
      "setting_cardback = excluded.setting_cardback, setting_theme = excluded.setting_theme, "
      "updated = excluded.updated",
      row);

  if (!changed.empty()) {
    std::string sql =
        "INSERT INTO stats (period, unique_id, points, wins, played, lowest_move, lowest_game_time, win_pct) VALUES ";
    std::vector<SqlValue> params;
    for (size_t i = 0; i < changed.size(); ++i) {
      sql += i ? ", (?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?, ?)";
      const Stats& st = after[*changed[i]];
      params.insert(params.end(), {*changed[i], id, st.points, st.wins, st.played, nullable(st.lowestMove),
                                   nullable(st.lowestGameTime), winPercentage(st.wins, st.played)});
    }
    sql +=
        " ON CONFLICT (period, unique_id) DO UPDATE SET points = excluded.points, wins = excluded.wins, "
        "played = excluded.played, lowest_move = excluded.lowest_move, lowest_game_time = excluded.lowest_game_time, "
        "win_pct = excluded.win_pct";
    c.run(sql, params);
  }
  for (const std::string& award : newAwards)
    c.run("INSERT INTO awards (unique_id, award) VALUES (?, ?) ON CONFLICT DO NOTHING", {id, award});
  return rec;
}

std::int64_t lifetimeRank(Connection& c, const std::string& id) {
  const SqlResult r = c.run("SELECT points FROM stats WHERE period = ? AND unique_id = ?", {std::string(kLifetime), id});
  if (r.rows.empty()) return -1;
  return countAhead(c, ServerSettings{}, Kind::Points, std::string(kLifetime), r.rows[0].integer(0)) + 1;
}

Board readBoard(Connection& c, const ServerSettings& s, const BoardQuery& q, const std::string& id) {
  Board board;
  const BoardShape shape = shapeOf(q.kind);
  std::vector<SqlValue> params{q.period};
  if (shape.filterHasParam) params.emplace_back(s.winPercentageMinGames);
  const std::int64_t offset = static_cast<std::int64_t>(q.page - 1) * q.records;
  params.emplace_back(std::int64_t{q.records});
  params.emplace_back(offset);
  const SqlResult rows = c.run(
      std::string("SELECT s.unique_id, p.name, p.level, s.points, s.wins, s.played, s.lowest_move, s.lowest_game_time "
                  "FROM stats s JOIN players p ON p.unique_id = s.unique_id WHERE s.period = ?") +
          shape.filter + " ORDER BY " + shape.order + " LIMIT ? OFFSET ?",
      params);

  auto fill = [](BoardRow& out, const SqlRow& r, size_t nameAt) {
    out.name = r.isNull(nameAt) ? std::string() : r.text(nameAt);
    out.level = static_cast<int>(r.integer(nameAt + 1));
  };
  for (size_t i = 0; i < rows.rows.size(); ++i) {
    const SqlRow& r = rows.rows[i];
    BoardRow row;
    row.uniqueId = r.text(0);
    fill(row, r, 1);
    row.stats = statsFrom(r, 3);
    row.winPct = winPercentage(row.stats.wins, row.stats.played);
    // Equal values share a place: 1, 2, 2, 4.
    const BoardRow* prev = board.rows.empty() ? nullptr : &board.rows.back();
    const bool tie = prev && boardValue(q.kind, prev->stats) == boardValue(q.kind, row.stats);
    row.rank = tie ? prev->rank
               : i == 0 ? countAhead(c, s, q.kind, q.period, boardValue(q.kind, row.stats)) + 1
                        : offset + static_cast<std::int64_t>(i) + 1;
    board.rows.push_back(std::move(row));
  }

  BoardRow& own = board.own;
  own.uniqueId = id;
  const SqlResult me = c.run("SELECT name, level FROM players WHERE unique_id = ?", {id});
  if (!me.rows.empty()) fill(own, me.rows[0], 0);
  const SqlResult mine =
      c.run("SELECT points, wins, played, lowest_move, lowest_game_time FROM stats WHERE period = ? AND unique_id = ?",
            {q.period, id});
  if (!mine.rows.empty()) {
    own.stats = statsFrom(mine.rows[0], 0);
    own.winPct = winPercentage(own.stats.wins, own.stats.played);
    if (onBoard(q.kind, own.stats, s))
      own.rank = countAhead(c, s, q.kind, q.period, boardValue(q.kind, own.stats)) + 1;
  }
  return board;
}

std::optional<std::vector<Notification>> takeNotifications(Connection& c, const std::string& id, bool all) {
  if (!playerExists(c, id)) return std::nullopt;
  const SqlResult r =
      all ? c.run("SELECT id, title, message FROM notifications WHERE unique_id = ? ORDER BY id DESC LIMIT ?",
                  {id, std::int64_t{kMaxNotificationsAnswered}})
          : c.run("SELECT id, title, message FROM notifications WHERE unique_id = ? AND seen = 0 ORDER BY id DESC LIMIT ?",
                  {id, std::int64_t{kMaxNotificationsAnswered}});
  std::vector<Notification> out;
  for (auto it = r.rows.rbegin(); it != r.rows.rend(); ++it) out.push_back({it->integer(0), it->text(1), it->text(2)});
  if (!out.empty())
    c.run("UPDATE notifications SET seen = 1 WHERE unique_id = ? AND seen = 0 AND id >= ? AND id <= ?",
          {id, out.front().id, out.back().id});
  return out;
}

bool addNotification(Connection& c, const std::string& id, const std::string& title, const std::string& message,
                     std::int64_t unixTime) {
  if (!playerExists(c, id)) return false;
  c.run("INSERT INTO notifications (unique_id, title, message, created, seen) VALUES (?, ?, ?, ?, 0)",
        {id, title, message, unixTime});
  return true;
}

std::int64_t addNotificationToAll(Connection& c, const std::string& title, const std::string& message,
                                  std::int64_t unixTime) {
  return c
      .run("INSERT INTO notifications (unique_id, title, message, created, seen) "
           "SELECT unique_id, ?, ?, ?, 0 FROM players",
           {title, message, unixTime})
      .changes;
}

}  // namespace qserver
