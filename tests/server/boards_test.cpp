// Leaderboards: the four kinds with their orderings, the four periods with the game's query
// forms, the caller's own row, paging, refused queries, and the rows a first-schema database
// brings along.
#include <optional>

#include "server/rules.h"
#include "tests/server/api.h"

namespace server_test {
namespace {

struct Row {
  std::string id;
  long long value;
  long long rank;
};

// The rows of an answer: id, the kind's value and the place.
std::vector<Row> rowsOf(const Answer& a, const char* member) {
  std::vector<Row> out;
  const auto& d = a.data();
  if (!d.IsObject() || !d.HasMember("leaderBoardData") || !d["leaderBoardData"].IsArray()) return out;
  for (const auto& r : d["leaderBoardData"].GetArray())
    out.push_back({r["unique_id"].GetString(), static_cast<long long>(r[member].GetDouble()), r["rankNum"].GetInt64()});
  return out;
}

std::string show(const std::vector<Row>& rows) {
  std::string s;
  for (const Row& r : rows) s += r.id + "=" + std::to_string(r.value) + "#" + std::to_string(r.rank) + " ";
  return s;
}

void expectRows(const Answer& a, const char* member, const std::vector<Row>& want) {
  ASSERT_EQ(a.status, 200) << a.body;
  const std::vector<Row> got = rowsOf(a, member);
  EXPECT_EQ(show(got), show(want));
}

class Boards : public ServerTest {
 protected:
  // A player's games as the game reports them: a start (G) for each, a score report (E) for
  // each win.
  void play(const std::string& id, int games, int wins, int pointsPerWin, int moves, int seconds) {
    for (int g = 0; g < games; ++g) ASSERT_EQ(api().update(id, bodyG(1, "1.0")).status, 200);
    for (int w = 0; w < wins; ++w) ASSERT_EQ(api().update(id, bodyE(pointsPerWin, moves, 1, seconds, 0, "1.0")).status, 200);
  }

  // Opens a database of that older schema version with its rows, and checks them.
  void upgradeFrom(int version);

  void fiveSteadyPlayers() {
    play("a", 10, 8, 625, 110, 200);
    play("b", 10, 5, 1800, 95, 250);
    play("c", 10, 10, 500, 140, 180);
    play("d", 2, 1, 100, 80, 600);
    play("e", 3, 0, 0, 0, 0);
  }
};

TEST_F(Boards, EachKindOrdersItsOwnWay) {
  fiveSteadyPlayers();
  // Equal values share a place, and the next place counts them both.
  expectRows(api().leaderboard("a", lifetimeQuery("normal")), "points",
             {{"b", 9000, 1}, {"a", 5000, 2}, {"c", 5000, 2}, {"d", 100, 4}, {"e", 0, 5}});
  // Only players with a won game have fewest moves or fastest time.
  expectRows(api().leaderboard("a", lifetimeQuery("lowest_move")), "lowest_move",
             {{"d", 80, 1}, {"b", 95, 2}, {"a", 110, 3}, {"c", 140, 4}});
  expectRows(api().leaderboard("a", lifetimeQuery("lowest_game_time")), "lowest_game_time",
             {{"c", 180, 1}, {"a", 200, 2}, {"b", 250, 3}, {"d", 600, 4}});
  // Two games are too few for the win-percentage board (win_percentage_min_games 10).
  expectRows(api().leaderboard("a", lifetimeQuery("game_win_percentage")), "game_win_percentage",
             {{"c", 100, 1}, {"a", 80, 2}, {"b", 50, 3}});
  setSetting("win_percentage_min_games", "2");
  expectRows(api().leaderboard("a", lifetimeQuery("game_win_percentage")), "game_win_percentage",
             {{"c", 100, 1}, {"a", 80, 2}, {"b", 50, 3}, {"d", 50, 3}, {"e", 0, 5}});
}

TEST_F(Boards, RowsCarryWhatThePanelShows) {
  fiveSteadyPlayers();
  ASSERT_EQ(api().update("b", bodyH("Bea", "1.0")).status, 200);
  const Answer a = api().leaderboard("e", lifetimeQuery("normal"));
  ASSERT_EQ(a.status, 200) << a.body;
  const auto& top = a.data()["leaderBoardData"][0];
  EXPECT_STREQ(top["unique_id"].GetString(), "b");
  EXPECT_STREQ(top["name"].GetString(), "Bea");
  EXPECT_EQ(top["points"].GetInt(), 9000);
  EXPECT_EQ(top["lowest_move"].GetInt(), 95);
  EXPECT_EQ(top["lowest_game_time"].GetInt(), 250);
  EXPECT_DOUBLE_EQ(top["game_win_percentage"].GetDouble(), 50.0);
  EXPECT_STREQ(top["country_code"].GetString(), "") << "a player whose game never sent a country";
  EXPECT_EQ(top["current_level_number"].GetInt(), 1);
  EXPECT_STREQ(a.data()["leaderBoardData"][1]["name"].GetString(), "Guest") << "a player who never sent a name";
}

// The country an update names is kept (in upper case) until another replaces it, and goes out
// with the player's rows and update answers.
TEST_F(Boards, RowsCarryTheCountryTheGameSent) {
  fiveSteadyPlayers();
  ASSERT_EQ(api().update("b", R"({"country_code":"de"})").text("country_code"), "DE");
  EXPECT_EQ(api().update("b", bodyG(1, "1.0")).text("country_code"), "DE") << "kept when not sent";
  EXPECT_EQ(api().update("b", R"({"country_code":"x"})").status, 400);
  const Answer a = api().leaderboard("b", lifetimeQuery("normal"));
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_STREQ(a.data()["leaderBoardData"][0]["country_code"].GetString(), "DE");
  EXPECT_STREQ(a.data()["user_info"]["country_code"].GetString(), "DE");
  EXPECT_STREQ(a.data()["leaderBoardData"][1]["country_code"].GetString(), "");
}

TEST_F(Boards, TheCallersOwnRowAndPlace) {
  fiveSteadyPlayers();
  struct Case {
    const char* caller;
    const char* kind;
    const char* member;
    long long value;
    long long rank;
  } cases[] = {
      {"c", "normal", "points", 5000, 2},
      {"e", "normal", "points", 0, 5},
      {"e", "lowest_move", "lowest_move", 1000000, -1},  // no won game: not on the board
      {"d", "lowest_move", "lowest_move", 80, 1},
      {"d", "game_win_percentage", "game_win_percentage", 50, -1},  // too few games
      {"a", "game_win_percentage", "game_win_percentage", 80, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caller) + " " + c.kind);
    const Answer a = api().leaderboard(c.caller, lifetimeQuery(c.kind));
    ASSERT_EQ(a.status, 200) << a.body;
    const auto& own = a.data()["user_info"];
    ASSERT_TRUE(own.IsObject()) << a.body;
    EXPECT_STREQ(own["unique_id"].GetString(), c.caller);
    EXPECT_EQ(static_cast<long long>(own[c.member].GetDouble()), c.value);
    EXPECT_EQ(own["rankNum"].GetInt64(), c.rank);
  }
}

TEST_F(Boards, PagesAndRecords) {
  fiveSteadyPlayers();
  expectRows(api().leaderboard("a", "type=normal&sub_type=lifetime&page=2&records=2"), "points",
             {{"c", 5000, 2}, {"d", 100, 4}});
  expectRows(api().leaderboard("a", "type=normal&sub_type=lifetime&page=3&records=2"), "points", {{"e", 0, 5}});
  expectRows(api().leaderboard("a", "type=normal&sub_type=lifetime&page=4&records=2"), "points", {});
  expectRows(api().leaderboard("a", "type=normal&sub_type=lifetime&records=1"), "points", {{"b", 9000, 1}});
}

// Updates on three dates: the last days of 2025 and the first of 2026 share one calendar row,
// which is week 53 of 2025 and week 1 of 2026 alike.
TEST_F(Boards, PeriodsCountWhatWasEarnedInThem) {
  noBonuses();
  restartOn("2025-12-30");
  ASSERT_EQ(api().update("x", bodyE(300, 100, 1, 100, 0, "1.0")).status, 200);
  ASSERT_EQ(api().update("y", bodyE(100, 90, 1, 120, 0, "1.0")).status, 200);
  restartOn("2026-01-02");
  ASSERT_EQ(api().update("x", bodyE(200, 80, 1, 150, 0, "1.0")).status, 200);
  ASSERT_EQ(api().update("z", bodyE(1000, 120, 1, 90, 0, "1.0")).status, 200);
  restartOn("2026-02-10");
  ASSERT_EQ(api().update("y", bodyE(5000, 150, 1, 300, 0, "1.0")).status, 200);

  struct Case {
    const char* what;
    std::string query;
    std::vector<Row> rows;
    const char* member = "points";
  } cases[] = {
      {"lifetime", lifetimeQuery("normal"), {{"y", 5100, 1}, {"z", 1000, 2}, {"x", 500, 3}}},
      {"year 2025", yearQuery("normal", 2025), {{"x", 300, 1}, {"y", 100, 2}}},
      {"year 2026", yearQuery("normal", 2026), {{"y", 5000, 1}, {"z", 1000, 2}, {"x", 200, 3}}},
      {"year 2024", yearQuery("normal", 2024), {}},
      {"December 2025", monthQuery("normal", 2025, 12), {{"x", 300, 1}, {"y", 100, 2}}},
      {"January 2026", monthQuery("normal", 2026, 1), {{"z", 1000, 1}, {"x", 200, 2}}},
      {"February 2026", monthQuery("normal", 2026, 2), {{"y", 5000, 1}}},
      {"week 53 of 2025", weekQuery("normal", 53, 2025), {{"z", 1000, 1}, {"x", 500, 2}, {"y", 100, 3}}},
      {"week 1 of 2026", weekQuery("normal", 1, 2026), {{"z", 1000, 1}, {"x", 500, 2}, {"y", 100, 3}}},
      {"week 7 of 2026", weekQuery("normal", 7, 2026), {{"y", 5000, 1}}},
      {"week 6 of 2026", weekQuery("normal", 6, 2026), {}},
      {"fewest moves in week 1", weekQuery("lowest_move", 1, 2026), {{"x", 80, 1}, {"y", 90, 2}, {"z", 120, 3}}, "lowest_move"},
      {"fastest in January", monthQuery("lowest_game_time", 2026, 1), {{"z", 90, 1}, {"x", 150, 2}}, "lowest_game_time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectRows(api().leaderboard("x", c.query), c.member, c.rows);
  }
  const Answer none = api().leaderboard("z", yearQuery("normal", 2025));
  EXPECT_EQ(none.data()["user_info"]["rankNum"].GetInt(), -1) << "z played nothing in 2025";
  EXPECT_EQ(none.data()["user_info"]["points"].GetInt(), 0);
}

TEST_F(Boards, RefusedQueries) {
  ASSERT_EQ(api().update("p", bodyA(10, 0, "1.0", 0, 0)).status, 200);
  struct Case {
    const char* what;
    std::string id;
    std::string query;
    int status;
    const char* error;
  } cases[] = {
      {"unknown kind", "p", "type=best&sub_type=lifetime", 400, "type must be"},
      {"no kind", "p", "sub_type=lifetime", 400, "type must be"},
      {"unknown period", "p", "type=normal&sub_type=decade", 400, "sub_type must be"},
      {"year missing", "p", "type=normal&sub_type=year", 400, "year is missing"},
      {"year not a number", "p", "type=normal&sub_type=year&year=20x6", 400, "year must be"},
      {"year zero", "p", "type=normal&sub_type=year&year=0", 400, "year must be"},
      {"month 13", "p", "type=normal&sub_type=month&year=2026&month=13", 400, "month must be"},
      {"week past the year", "p", "type=normal&sub_type=week&year=2026&week=54", 400, "week must be"},
      {"week negative", "p", "type=normal&sub_type=week&year=2026&week=-1", 400, "week must be"},
      {"too many records", "p", "type=normal&sub_type=lifetime&records=1000", 400, "records must be"},
      {"page zero", "p", "type=normal&sub_type=lifetime&page=0", 400, "page must be"},
      {"unknown player", "nobody", lifetimeQuery("normal"), 404, "unknown player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = api().leaderboard(c.id, c.query);
    EXPECT_EQ(a.status, c.status) << a.body;
    EXPECT_NE(a.error().find(c.error), std::string::npos) << a.body;
  }
}

// A database as a server of an older schema left it (version 1, or 2 with the players'
// countries): fewest moves and fastest time inside the stats rows, no counts behind the places.
// The rows here are those that server wrote for these games (its update statements, column for
// column).
void writeOlderSchema(qserver::Database& db, int version) {
  makeSchemaVersion(db, version);
  auto c = db.connect();
  struct Player {
    const char* id;
    const char* name;
    std::int64_t wildCard;
  } players[] = {{"a", "Ada", 12}, {"b", "Bo", 3}, {"c", "Cy", 0}};
  for (const Player& p : players)
    c->run("INSERT INTO players (unique_id, name, platform, v_no, wild_card, level, day, day_points, setting_theme, "
           "created, updated, checked_week, checked_month, checked_year) "
           "VALUES (?, ?, 'Android', '1.0', ?, 1, '2026-03-10', 0, 2, 1773000000, 1773100000, 'w2026-03-02', "
           "'m2026-02', 'y2025')",
           {std::string(p.id), std::string(p.name), p.wildCard});
  if (version >= 2) c->run("UPDATE players SET country_code = 'NZ' WHERE unique_id = 'a'");
  struct StatsRow {
    const char* period;
    const char* id;
    std::int64_t points, wins, played;
    std::optional<std::int64_t> moves, seconds;
  } stats[] = {
      {"life", "a", 900, 9, 12, 80, 200},     {"life", "b", 500, 2, 20, 60, 300},
      {"life", "c", 700, 0, 10, {}, {}},      {"w2026-03-09", "a", 300, 1, 2, 85, 210},
      {"w2026-03-09", "b", 400, 1, 1, 70, 320},
  };
  for (const StatsRow& r : stats) {
    auto nullable = [](std::optional<std::int64_t> v) { return v ? qserver::SqlValue{*v} : qserver::SqlValue{}; };
    c->run("INSERT INTO stats (period, unique_id, points, wins, played, lowest_move, lowest_game_time, win_pct) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
           {std::string(r.period), std::string(r.id), r.points, r.wins, r.played, nullable(r.moves),
            nullable(r.seconds), qserver::winPercentage(r.wins, r.played)});
  }
  c->run("INSERT INTO awards (unique_id, award) VALUES ('a', 'update:1.0')");
  c->run("INSERT INTO notifications (unique_id, title, message, created, seen) VALUES ('a', 'Kept', 'Text', 0, 0)");
  c->run("INSERT INTO server_settings (name, value) VALUES ('app_version', '1.2')");
}

TEST_F(Boards, AnOlderSchemaDatabaseKeepsItsRowsAndPlaces) {
  for (int version : {1, 2}) {
    SCOPED_TRACE("from schema version " + std::to_string(version));
    upgradeFrom(version);
  }
}

void Boards::upgradeFrom(int version) {
  ASSERT_EQ(server().stop(), 0);
  std::string error;
  auto db = qserver::openDatabase(server().database(), error);
  ASSERT_TRUE(db) << error;
  writeOlderSchema(*db, version);
  restartOn("2026-03-11");

  EXPECT_EQ(db->connect()->run("SELECT version FROM schema_version").rows.at(0).integer(0), qserver::kSchemaVersion);
  EXPECT_EQ(api().version().text("version"), "1.2");
  ASSERT_EQ(api().notifications("a", false).data().Size(), 1u);
  struct Case {
    const char* what;
    std::string query;
    const char* member;
    std::vector<Row> rows;
  } cases[] = {
      {"points", lifetimeQuery("normal"), "points", {{"a", 900, 1}, {"c", 700, 2}, {"b", 500, 3}}},
      {"fewest moves", lifetimeQuery("lowest_move"), "lowest_move", {{"b", 60, 1}, {"a", 80, 2}}},
      {"fastest", lifetimeQuery("lowest_game_time"), "lowest_game_time", {{"a", 200, 1}, {"b", 300, 2}}},
      {"win percentage", lifetimeQuery("game_win_percentage"), "game_win_percentage",
       {{"a", 75, 1}, {"b", 10, 2}, {"c", 0, 3}}},
      {"week's points", weekQuery("normal", 11, 2026), "points", {{"b", 400, 1}, {"a", 300, 2}}},
      {"week's fewest moves", weekQuery("lowest_move", 11, 2026), "lowest_move", {{"b", 70, 1}, {"a", 85, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectRows(api().leaderboard("c", c.query), c.member, c.rows);
  }
  // The places come from counts the upgrade made of every row (without them each place would
  // be counted row by row, right but slow).
  const qserver::SqlResult counted = db->connect()->run(
      "SELECT board, SUM(players) FROM board_counts WHERE period = 'life' GROUP BY board ORDER BY board");
  std::string perBoard;
  for (const auto& r : counted.rows) perBoard += std::to_string(r.integer(0)) + ":" + std::to_string(r.integer(1)) + " ";
  EXPECT_EQ(perBoard, "0:3 1:2 2:2 3:3 ") << "points, fewest moves, fastest, win percentage";
  const Answer own = api().leaderboard("c", lifetimeQuery("normal"));
  EXPECT_EQ(own.data()["user_info"]["rankNum"].GetInt64(), 2) << own.body;

  noBonuses();
  const Answer a = api().update("a", "{}");
  EXPECT_EQ(a.text("name"), "Ada");
  EXPECT_EQ(a.number("points"), 900);
  EXPECT_EQ(a.number("wild_card"), 12);
  EXPECT_EQ(a.number("rankNum"), 1);
  EXPECT_EQ(a.text("country_code"), version >= 2 ? "NZ" : "");
  // New records of an upgraded player go on the boards beside the old ones.
  const Answer c = api().update("c", bodyE(100, 65, 1, 250, 0, "1.0"));
  EXPECT_EQ(c.number("points"), 800);
  EXPECT_EQ(c.number("rankNum"), 2);
  expectRows(api().leaderboard("c", lifetimeQuery("lowest_move")), "lowest_move",
             {{"b", 60, 1}, {"c", 65, 2}, {"a", 80, 3}});
  expectRows(api().leaderboard("c", lifetimeQuery("lowest_game_time")), "lowest_game_time",
             {{"a", 200, 1}, {"c", 250, 2}, {"b", 300, 3}});
  const Answer week = api().leaderboard("c", weekQuery("normal", 11, 2026));
  expectRows(week, "points", {{"b", 400, 1}, {"a", 300, 2}, {"c", 100, 3}});
  EXPECT_EQ(week.data()["user_info"]["rankNum"].GetInt64(), 3) << week.body;
}

}  // namespace
}  // namespace server_test
