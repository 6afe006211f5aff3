// The server's rules without a process: the body reader, the merge and bonus rules, settings,
// the command line, the calendar and the key comparison.
#include "server/board_counts.h"
#include "server/calendar.h"
#include "server/http_server.h"
#include "server/options.h"
#include "server/rules.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/store_sql.h"
#include "server/update_body.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <tuple>

namespace qserver {
namespace {

// On/off settings may come as a number, a boolean, or a string holding either, and numbered ones
// as a number or a string. The body mixes these forms on purpose.
TEST(UpdateBody, AcceptsTheGameBodiesAndEverySettingForm) {
  const BodyRead r = readUpdateBody(
      R"({"name":"Ada","platform":"Android","points":120,"wild_card":-3,"v_no":"1.0","is_game_win":2,)"
      R"("total_game_played":4,"lowest_move":99,"lowest_game_time":180,"setting_theme":2,"setting_cardback":"7",)"
      R"("setting_3cards":"1","setting_wildcards":"0","setting_2wildcards":true,"setting_sound":0,)"
      R"("setting_autohint":"false","setting_multiusewildcards":1})");
  ASSERT_TRUE(r.ok()) << r.error;
  const UpdateBody& b = r.body;
  EXPECT_EQ(b.name, "Ada");
  EXPECT_EQ(b.platform, "Android");
  EXPECT_EQ(b.version, "1.0");
  EXPECT_EQ(b.points, 120);
  EXPECT_EQ(b.wildCard, -3);
  EXPECT_EQ(b.wins, 2);
  EXPECT_EQ(b.played, 4);
  EXPECT_EQ(b.lowestMove, 99);
  EXPECT_EQ(b.lowestGameTime, 180);
  // In the game's order: 3cards, wildcards, 2wildcards, athome, multiuse, sound, autohint,
  // cardface, cardback, theme.
  const std::array<std::optional<int>, 10> want = {1, 0, 1, std::nullopt, 1, 0, 0, std::nullopt, 7, 2};
  // A setting missing from the body stays nullopt, which is different from 0: here athome and
  // cardface were not sent, while wildcards, sound and autohint were sent as off.
  EXPECT_EQ(b.settings, want);
}

// Unknown members are passed over together with all that is nested in them, and known ones after
// them must still be read. An empty object is a valid body.
TEST(UpdateBody, SkipsWhatItDoesNotKnow) {
  const BodyRead r = readUpdateBody(R"({"future":{"a":[1,{"b":null}],"c":"x"},"points":5,"more":[true]})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.body.points, 5);
  EXPECT_TRUE(readUpdateBody("{}").ok());
  EXPECT_TRUE(readUpdateBody(" \n{ } \n").ok());
}

TEST(UpdateBody, RefusesWithTheReason) {
  struct Case {
    // A std::string, because one row holds a zero byte: 12 visible characters plus the zero, taken
    // with an explicit length of 13. A plain literal would end before it.
    std::string body;
    // A fragment the reason must contain; an empty one marks a body that has to be accepted. Such
    // rows sit beside refused ones to fix a limit from both sides, for example names of 64 and 65
    // characters.
    const char* error;
  } cases[] = {
      {"", "not valid JSON"},
      {"null", "JSON object"},
      {"\"x\"", "JSON object"},
      {"true", "JSON object"},
      {"[{}]", "JSON object"},
      {"{\"points\":1}{}", "not valid JSON"},
      {std::string("{\"points\":1}\0", 13), "zero byte"},
      {"{\"points\":-1}", "'points' must be a whole number from 0 to 2147483647"},
      {"{\"wild_card\":-2147483648}", "'wild_card' must be a whole number from -2147483647"},
      {"{\"wild_card\":2147483647}", ""},
      {"{\"is_game_win\":18446744073709551615}", "'is_game_win'"},
      {"{\"total_game_played\":1.0}", "'total_game_played' must be a whole number"},
      {"{\"lowest_move\":true}", "'lowest_move'"},
      {"{\"lowest_game_time\":[1]}", "'lowest_game_time'"},
      {"{\"v_no\":1}", "'v_no' must be a string"},
      {"{\"platform\":\"" + std::string(33, 'A') + "\"}", "'platform' is longer than 32"},
      {"{\"name\":\"" + std::string(64, 'x') + "\"}", ""},
      {"{\"name\":\"" + std::string(65, 'x') + "\"}", "'name' is longer than 64"},
      {"{\"setting_3cards\":2}", "'setting_3cards' must be 1 or 0"},
      {"{\"setting_3cards\":\"yes\"}", "'setting_3cards' must be 1 or 0"},
      {"{\"setting_3cards\":null}", "'setting_3cards' must be 1 or 0"},
      {"{\"setting_cardface\":1000}", "'setting_cardface' must be a whole number from 0 to 999"},
      {"{\"setting_cardface\":\"-1\"}", "'setting_cardface'"},
      {"{\"setting_cardface\":true}", "'setting_cardface'"},
      {"{\"name\":\"a\",\"name\":\"b\"}", "'name' is given twice"},
      // An escaped half of a surrogate pair decodes to bytes that are not UTF-8 (found by fuzzing).
      {"{\"name\":\"Zo\\udca1\"}", "'name' is not valid UTF-8"},
      {"{\"name\":\"\\ud83c\\udca1\"}", ""},
      {"{\"points\":1,", "not valid JSON"},
      {"{\"country_code\":\"de\"}", ""},
      {"{\"country_code\":\"DEU\"}", "'country_code' must be two letters"},
      {"{\"country_code\":\"../\"}", "'country_code' must be two letters"},
      {"{\"country_code\":\"d1\"}", "'country_code' must be two letters"},
      {"{\"country_code\":\"\"}", "'country_code' must be two letters"},
      {"{\"country_code\":49}", "'country_code'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const BodyRead r = readUpdateBody(c.body);
    // Accepted rows end here, since an empty fragment would be found in any text and prove
    // nothing.
    if (!*c.error) {
      EXPECT_TRUE(r.ok()) << r.error;
      continue;
    }
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(UpdateBody, NamesCountCharactersNotBytes) {
  // Each of these characters takes 4 bytes in UTF-8, so 64 of them make 256 bytes and still fit
  // the limit of 64. One more letter makes 65 and is refused.
  std::string emoji;
  for (int i = 0; i < 64; ++i) emoji += "\xF0\x9F\x83\x8F";
  EXPECT_TRUE(readUpdateBody("{\"name\":\"" + emoji + "\"}").ok());
  EXPECT_FALSE(readUpdateBody("{\"name\":\"" + emoji + "x\"}").ok());
}

TEST(UpdateBody, DeepNestingCostsNoStack) {
  // A reader that called itself for each bracket would need 200000 nested calls. The first body
  // hides the brackets in an unknown member, the second puts them, unclosed, where a number is
  // expected.
  const std::string deep = "{\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_TRUE(readUpdateBody(deep).ok());
  EXPECT_FALSE(readUpdateBody("{\"points\":" + std::string(200000, '[')).ok());
}

TEST(Rules, MergeAddsCountersAndKeepsMinimaOfWins) {
  // The values are points, wins, games played, fewest moves and shortest time, in that order.
  Stats s{100, 2, 5, 120, 300};
  UpdateBody b;
  b.points = 50;
  b.wins = 1;
  b.played = 1;
  b.lowestMove = 90;
  b.lowestGameTime = 400;
  // The sums are 100 + 50, 2 + 1 and 5 + 1. Of the records, 90 moves beat the old 120, but a time
  // of 400 does not beat 300, so each minimum is judged by itself.
  Stats m = merged(s, b);
  EXPECT_EQ(m.points, 150);
  EXPECT_EQ(m.wins, 3);
  EXPECT_EQ(m.played, 6);
  EXPECT_EQ(m.lowestMove, 90);
  EXPECT_EQ(m.lowestGameTime, 300);
  b.wins = 0;
  b.lowestMove = 10;
  EXPECT_EQ(merged(s, b).lowestMove, 120) << "only a won game sets a record";
  b.wins = 1;
  b.lowestMove = 0;
  // Merged into empty Stats, so that no older record can hide a 0 wrongly taken for one.
  EXPECT_EQ(merged(Stats{}, b).lowestMove, std::nullopt) << "0 is no measurement";
}

TEST(Rules, WinPercentageAndWildCards) {
  EXPECT_DOUBLE_EQ(winPercentage(0, 0), 0.0);
  EXPECT_DOUBLE_EQ(winPercentage(1, 4), 25.0);
  // 7 wins in 5 games would be 140 percent; the result is capped at 100. With no games it is 0 and
  // not a division by zero.
  EXPECT_DOUBLE_EQ(winPercentage(7, 5), 100.0) << "wins uploaded ahead of their games";
  // 3 - 5 would be -2, but the number of cards stops at 0.
  EXPECT_EQ(addWildCards(3, -5), 0);
  EXPECT_EQ(addWildCards(3, 5), 8);
}

TEST(Rules, Levels) {
  const ServerSettings s;
  struct Case {
    std::int64_t points;
    int level;
    const char* name;
  } cases[] = {{0, 1, "Beginner"}, {19999, 1, "Beginner"}, {20000, 2, "Copper"}, {99999, 3, "Bronze"},
               {100000, 4, "Silver"}, {2500000, 10, "Diamond"}, {999999999, 10, "Diamond"}};
  // Levels count from 1, and a threshold belongs to the level it opens: 19999 is still level 1,
  // 20000 is level 2. The last level has no upper end.
  for (const Case& c : cases) {
    EXPECT_EQ(levelOf(c.points, s.levels), c.level) << c.points;
    EXPECT_EQ(levelName(levelOf(c.points, s.levels), s.levels), c.name);
  }
}

TEST(Rules, PointBonuses) {
  const ServerSettings s;
  struct Case {
    const char* what;
    // Three pairs of before and after: the day's points, the week's and the lifetime's.
    PointProgress p;
    std::vector<std::string> types;
  } cases[] = {
      {"below", {0, 999, 0, 999, 0, 999}, {}},
      {"day reached", {999, 1000, 999, 1000, 999, 1000}, {"day_points_wild_card"}},
      {"day passed before", {1000, 1500, 1000, 1500, 1000, 1500}, {}},
      {"week reached", {0, 600, 4500, 5100, 4500, 5100}, {"week_points_wild_card"}},
      {"level", {0, 10, 0, 10, 19995, 20005}, {"status_change_wild_card"}},
      {"all three", {0, 30000, 0, 30000, 0, 30000}, {"day_points_wild_card", "week_points_wild_card", "status_change_wild_card"}},
  };
  // A bonus is due when the value before lies below the threshold and the value after reaches it.
  // So 999 to 1000 pays for the day, while 1000 to 1500 does not pay again. When several are due
  // they come in the order day, week, level.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> got;
    for (const Bonus& b : pointBonuses(c.p, s)) got.push_back(b.type);
    EXPECT_EQ(got, c.types);
  }
  ServerSettings off;
  off.dayBonusPoints = 0;
  // With the default threshold, going from 0 to 5000 would earn the day bonus, so the empty result
  // comes from the 0.
  EXPECT_TRUE(pointBonuses({0, 5000, 0, 0, 0, 0}, off).empty()) << "a threshold of 0 is no bonus";
}

TEST(Rules, PlaceBonusTypes) {
  // The flag tells first place (true) from the other rewarded places (false). The points board
  // appears as "normal" in the type.
  EXPECT_EQ(placeBonusType("weekly", Kind::Points, true), "top_user_weekly_normal_leaderboard");
  EXPECT_EQ(placeBonusType("yearly", Kind::WinPercentage, false), "top_9_user_yearly_game_win_percentage_leaderboard");
  EXPECT_EQ(kindFromName("lowest_game_time"), Kind::LowestGameTime);
  // Board names are matched with their case, so a capital letter makes the name unknown.
  EXPECT_EQ(kindFromName("Normal"), std::nullopt);
}

TEST(Settings, SetReadAndRefuse) {
  ServerSettings s;
  // applySetting returns the reason for a refusal, and an empty text means that the value was
  // taken.
  EXPECT_EQ(applySetting(s, "day_bonus_points", "250"), "");
  EXPECT_EQ(s.dayBonusPoints, 250);
  EXPECT_EQ(settingText(s, "day_bonus_points"), "250");
  EXPECT_EQ(settingText(s, "app_version"), "1.10");
  // 24 characters cover the first two levels with their commas, so the test does not depend on the
  // rest of the list.
  EXPECT_EQ(settingText(s, "levels").substr(0, 24), "Beginner:0,Copper:20000,");
  for (const char* bad : {"", "-1", "1.5", "1000000001", "12a"})
    EXPECT_NE(applySetting(s, "day_bonus_points", bad), "") << bad;
  // A refused value must leave the earlier one in place.
  EXPECT_EQ(s.dayBonusPoints, 250);
  // These 11 levels start at 0 and rise properly, so their number is the only ground for refusal.
  EXPECT_NE(applySetting(s, "levels", "A:0,B:1,C:2,D:3,E:4,F:5,G:6,H:7,I:8,J:9,K:10"), "") << "at most 10 medals";
  EXPECT_NE(applySetting(s, "no_such", "1"), "");

  std::vector<std::string> problems;
  // Reading stored settings does not stop at a broken one: the good value is applied, the bad one
  // keeps its default and is reported in problems.
  const ServerSettings stored = settingsFrom({{"week_bonus_points", "7"}, {"levels", "broken"}}, &problems);
  EXPECT_EQ(stored.weekBonusPoints, 7);
  EXPECT_EQ(stored.levels.size(), 10u) << "a broken stored value keeps the default";
  EXPECT_EQ(problems.size(), 1u);
  // Adding or removing a setting means changing this number as well.
  EXPECT_EQ(settingList().size(), 15u);
}

TEST(Options, DefaultsEnvironmentAndCommandLine) {
  std::map<std::string, std::string> env{{"HOME", "/home/ada"}};
  // Stands in for the real environment, so the result does not depend on the machine. The map is
  // captured by reference, so entries added further down are seen by the later calls.
  auto getenv = [&](const char* n) -> const char* {
    auto it = env.find(n);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  OptionsRead r = readOptions({}, getenv);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.host, "127.0.0.1");
  EXPECT_EQ(r.options.port, 8080);
  EXPECT_EQ(r.options.accessKey, "tprxmvazqhondkuyb513");
  EXPECT_EQ(r.options.database, "sqlite:/home/ada/.local/share/quindle/server.db");
  EXPECT_TRUE(r.options.command.empty());

  // XDG_DATA_HOME takes the place of the .local/share folder under HOME, which is still set.
  env["XDG_DATA_HOME"] = "/data";
  env["QUINDLE_SERVER_LISTEN"] = "0.0.0.0:9000";
  env["QUINDLE_ACCESS_KEY"] = "club";
  r = readOptions({}, getenv);
  EXPECT_EQ(r.options.host, "0.0.0.0");
  EXPECT_EQ(r.options.port, 9000);
  EXPECT_EQ(r.options.accessKey, "club");
  EXPECT_EQ(r.options.database, "sqlite:/data/quindle/server.db");

  // The environment from above is still in force, so this shows that the command line wins over
  // it. Values are given both after a space and after an equals sign. The brackets keep the colons
  // of the IPv6 address apart from the one before the port, and are not part of the host.
  r = readOptions({"--listen", "[::1]:0", "--db=postgresql://q@h/db", "--access-key", "k2", "notify", "--all", "T", "X"},
                  getenv);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.host, "::1");
  EXPECT_EQ(r.options.port, 0);
  EXPECT_EQ(r.options.database, "postgresql://q@h/db");
  EXPECT_FALSE(r.options.defaultDatabase);
  EXPECT_EQ(r.options.accessKey, "k2");
  // Everything from the first word that is no option belongs to the command, so --all reaches
  // notify and is not refused as an unknown option.
  EXPECT_EQ(r.options.command, (std::vector<std::string>{"notify", "--all", "T", "X"})) << "options end at the command";

  // In turn: no host, no port, colons without brackets, zero threads, an empty key, a month 13 and
  // an option that does not exist.
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"--listen", "8080"}, {"--listen", "h:"}, {"--listen", "a:b:80"}, {"--threads", "0"},
        {"--access-key", ""}, {"--today", "2026-13-01"}, {"--port", "1"}}) {
    EXPECT_NE(readOptions(bad, getenv).error, "") << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
  }
  EXPECT_TRUE(isLoopback("127.0.0.1"));
  EXPECT_TRUE(isLoopback("localhost"));
  EXPECT_FALSE(isLoopback("0.0.0.0"));
}

TEST(Calendar, WeeksAreTheGamesCalendarRows) {
  // Weeks are rows of a calendar that starts on Monday, and partly filled rows count. 2026 begins
  // on a Thursday: 3 empty places and 365 days are 368, which needs 53 rows. In 2012 it is 6 + 366
  // = 372, hence 54.
  EXPECT_EQ(weekCount(2025), 53);
  EXPECT_EQ(weekCount(2026), 53);
  EXPECT_EQ(weekCount(2024), 53);
  EXPECT_EQ(weekCount(2029), 53);  // starts on a Monday
  EXPECT_EQ(weekCount(2012), 54);  // a leap year from a Sunday spills into a 54th row
  EXPECT_EQ(weekStart(2026, 1), (Date{2025, 12, 29}));
  // The same Monday as week 1 of 2026 above: a week that spans New Year is the last of one year
  // and the first of the next.
  EXPECT_EQ(weekStart(2025, 53), (Date{2025, 12, 29}));
  EXPECT_EQ(weekStart(2026, 7), (Date{2026, 2, 9}));
  EXPECT_EQ(mondayOf({2026, 1, 4}), (Date{2025, 12, 29}));
  // The letters w, m and y keep the keys of the periods apart, and a week is named by its Monday.
  // The date is early in January so that all the previous periods fall into the old year.
  const Periods p = periodsOf({2026, 1, 2});
  EXPECT_EQ(p.day, "2026-01-02");
  EXPECT_EQ(p.week, "w2025-12-29");
  EXPECT_EQ(p.month, "m2026-01");
  EXPECT_EQ(p.year, "y2026");
  EXPECT_EQ(p.previousWeek, "w2025-12-22");
  EXPECT_EQ(p.previousMonth, "m2025-12");
  EXPECT_EQ(p.previousYear, "y2025");
  EXPECT_EQ(parseDate("2024-02-29"), (Date{2024, 2, 29}));
  // Dates must exist and have the exact form with leading zeros and dashes; year 0 and a stray
  // last character are refused as well.
  for (const char* bad : {"2025-02-29", "2026-1-02", "20260102", "0000-01-01", "2026-01-0x"})
    EXPECT_EQ(parseDate(bad), std::nullopt) << bad;
}

TEST(AccessKey, ComparesWholeKeys) {
  EXPECT_TRUE(sameKey("tprxmvazqhondkuyb513", "tprxmvazqhondkuyb513"));
  // The wrong keys cover the empty one, beginnings of the right key, one character too many, and a
  // difference in the first or last place only.
  for (const char* other : {"", "t", "tprxmvazqhondkuyb51", "tprxmvazqhondkuyb5133", "Tprxmvazqhondkuyb513",
                            "tprxmvazqhondkuyb514"})
    EXPECT_FALSE(sameKey(other, "tprxmvazqhondkuyb513")) << other;
  // The view is 21 long and includes the zero byte after the 20 characters, so a comparison that
  // stopped at the zero would wrongly accept it.
  EXPECT_FALSE(sameKey(std::string_view("tprxmvazqhondkuyb513\0", 21), "tprxmvazqhondkuyb513"));
}

TEST(PlayerIds, Checked) {
  EXPECT_TRUE(validPlayerId("VELKOR1234567890"));
  EXPECT_TRUE(validPlayerId("g08123-player.id@x"));
  EXPECT_TRUE(validPlayerId("J\xC3\xBCrgen"));
  EXPECT_TRUE(validPlayerId(std::string(128, 'a')));
  // Refused are the empty id, one over the limit of 128, control characters and bytes that are not
  // valid UTF-8. Letters outside ASCII are allowed, as the id with an umlaut shows.
  for (const std::string& bad : {std::string(), std::string(129, 'a'), std::string("a\nb"), std::string("a\x7f"),
                                 std::string("\xC0\xAF"), std::string("\xED\xA0\x80"), std::string("\xC2\x85")})
    EXPECT_FALSE(validPlayerId(bad));
}

}  // namespace
}  // namespace qserver

namespace qserver {
namespace {

// Several updates of one player in one batch: each sees the ones before it.
TEST(UpdateBatch, JobsOfOnePlayerInOneBatchAddUp) {
  // mkdtemp writes the final name into this array, so it must be writable and not a pointer to a
  // literal.
  char dir[] = "/tmp/quindle-batch-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string error;
  auto db = openDatabase(std::string("sqlite:") + dir + "/b.db", error);
  ASSERT_TRUE(db) << error;
  migrate(*db);
  auto c = db->connect();
  ServerSettings s;
  // Set so that the first job's 200 points stay below it and the 350 after the third job pass it.
  s.dayBonusPoints = 300;
  const Today today{{2026, 3, 11}, 1000};

  // A zero argument leaves the matching fields of the body unset, so such a job carries no points,
  // win or record at all.
  auto job = [](const char* id, std::int64_t points, std::int64_t moves, std::int64_t played) {
    UpdateJob j;
    j.id = id;
    if (points) {
      j.body.points = points;
      j.body.wins = 1;
      j.body.lowestMove = moves;
    }
    if (played) j.body.played = played;
    j.body.version = "1.0";
    return j;
  };
  std::vector<UpdateJob> jobs{job("p", 200, 90, 0), job("q", 0, 0, 1), job("p", 150, 80, 0), job("p", 0, 0, 2)};
  std::vector<UpdateJob*> batch;
  // Pointers are taken only once the vector is complete, because adding jobs later could move
  // them. applyUpdates leaves each answer in the job it belongs to.
  for (auto& j : jobs) batch.push_back(&j);
  // The caller opens and commits the transaction around the whole batch.
  c->beginWrite();
  applyUpdates(*c, s, today, batch);
  c->commit();

  EXPECT_EQ(jobs[0].result.life.points, 200);
  EXPECT_TRUE(jobs[0].result.bonuses.empty());
  EXPECT_EQ(jobs[2].result.life.points, 350);
  // The lower of 90 and 80, although the first record was set earlier in the same batch.
  EXPECT_EQ(jobs[2].result.life.lowestMove, 80);
  ASSERT_EQ(jobs[2].result.bonuses.size(), 1u) << "the day's points reached 300 in the second job";
  EXPECT_EQ(jobs[2].result.wildCard, s.newPlayerWildCards + s.dayBonusWildCards);
  // The first and third jobs each brought a win but no games, so played is 2 from the last job
  // alone and wins is 1 + 1.
  EXPECT_EQ(jobs[3].result.life.played, 2);
  EXPECT_EQ(jobs[3].result.life.wins, 2);
  // q sits between the jobs of p and must not take over any of its numbers.
  EXPECT_EQ(jobs[1].result.life.played, 1);

  // What was written is what the jobs answered.
  c->beginWrite();
  // An empty update through the single-player call reads the stored record back without adding to
  // it.
  const PlayerRecord again = applyUpdate(*c, s, today, "p", UpdateBody{});
  c->commit();
  EXPECT_EQ(again.life.points, 350);
  EXPECT_EQ(again.life.played, 2);
  EXPECT_EQ(again.wildCard, jobs[2].result.wildCard);
  // March 11 falls in the week that begins on Monday the 9th, and the week's row must hold 200 +
  // 150.
  const SqlResult weeks = c->run("SELECT points FROM stats WHERE unique_id = ? AND period = ?",
                                 {std::string("p"), std::string("w2026-03-09")});
  ASSERT_EQ(weeks.rows.size(), 1u);
  EXPECT_EQ(weeks.rows[0].integer(0), 350);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qserver

namespace qserver {
namespace {

// The places from the boards' counts against the rows counted one by one, for values on both
// sides of every bucket's edges, after batches that move rows between buckets (records beaten,
// players reaching the minimum of games); and the counts kept batch by batch against counts
// made afresh.
TEST(BoardCounts, PlacesFromCountsEqualPlacesFromRows) {
  char dir[] = "/tmp/quindle-counts-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string error;
  auto db = openDatabase(std::string("sqlite:") + dir + "/c.db", error);
  ASSERT_TRUE(db) << error;
  migrate(*db);
  auto c = db->connect();
  ServerSettings s;
  // Low enough that players reach it in the middle of the run: 480 jobs over 120 ids are about
  // four each, with 0 to 2 games per job.
  s.winPercentageMinGames = 4;
  const Today today{{2026, 3, 11}, 1000};
  c->beginWrite();
  // The counts must be set up before the first batch, with the same minimum of games as in the
  // settings used later.
  prepareCounts(*c, s.winPercentageMinGames);
  c->commit();

  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937 rng(11);
  // Values spread over many doublings, with ties.
  auto spread = [&](int maxBits) {
    // First a random size, then a value below that power of two. With maxBits 18 the size is 0 to
    // 17, so values stay below 131072 and small ones are common enough to tie.
    const int bits = static_cast<int>(rng() % static_cast<unsigned>(maxBits));
    return static_cast<std::int64_t>(rng() % (std::uint64_t{1} << bits));
  };
  for (int batch = 0; batch < 12; ++batch) {
    std::vector<UpdateJob> jobs(40);
    std::vector<UpdateJob*> ptrs;
    for (UpdateJob& j : jobs) {
      // With 40 draws from 120 ids a player can come up more than once in a batch.
      j.id = "p" + std::to_string(rng() % 120);
      j.body.version = "1.0";
      j.body.played = static_cast<std::int64_t>(rng() % 3);
      if (rng() % 3) {
        j.body.points = spread(18);
        j.body.wins = 1;
        // The 1 keeps moves and times above 0, which would not count as a measurement.
        j.body.lowestMove = 1 + spread(12);
        j.body.lowestGameTime = 1 + spread(14);
      }
      ptrs.push_back(&j);
    }
    c->beginWrite();
    applyUpdates(*c, s, today, ptrs);
    c->commit();
  }

  // Rows with no players are left out, because a bucket emptied by later batches may keep a row
  // with 0 that a fresh count would not have.
  const auto snapshot = [&] {
    std::map<std::tuple<std::string, std::int64_t, std::int64_t>, std::int64_t> m;
    for (const SqlRow& r : c->run("SELECT period, board, bucket, players FROM board_counts WHERE players <> 0").rows)
      m[{r.text(0), r.integer(1), r.integer(2)}] = r.integer(3);
    return m;
  };
  const auto kept = snapshot();
  ASSERT_FALSE(kept.empty());

  int probes = 0;
  for (const std::string period : {"life", "w2026-03-09"}) {
    for (Kind k : kKinds) {
      SCOPED_TRACE(std::string(period) + " " + kindName(k));
      const store_sql::BoardShape shape = store_sql::shapeOf(k);
      std::vector<SqlValue> values;
      for (const SqlRow& r :
           c->run(std::string("SELECT DISTINCT ") + shape.column + " FROM " + shape.table + " WHERE period = ?",
                  {period})
               .rows) {
        // Players without a record on this board have no value to probe with.
        if (r.isNull(0)) continue;
        if (k == Kind::WinPercentage) {
          const double v = r.real(0);
          // The nearest doubles on both sides of a real percentage show whether ties are left out
          // correctly, and the even number below and the value 2 higher reach past its close
          // neighbours.
          for (double d : {v, std::nextafter(v, -1.0), std::nextafter(v, 200.0), std::floor(v / 2) * 2, v + 2})
            values.emplace_back(d);
        } else {
          const std::int64_t v = r.integer(0);
          // One less, equal and one more, so that ties with stored values are tested along with
          // near misses.
          for (std::int64_t d : {v - 1, v, v + 1}) values.emplace_back(d);
        }
      }
      ASSERT_GT(values.size(), 30u) << "too few rows on this board to test it";
      // Every bucket edge up to 2^20: the last value of one bucket and the first of the next.
      for (std::int64_t p = 1; p <= (std::int64_t{1} << 20); p *= 2)
        for (std::int64_t step : {std::int64_t{1}, p / 32, p / 4})
          for (std::int64_t d : {p - 1, p, p + 1, p + step - 1, p + step}) values.emplace_back(d);
      // Each board gets these fractions and the whole numbers above, so whole-number boards are
      // also asked about fractional values.
      for (double d : {0.0, 0.5, 2.0, 49.99, 50.0, 98.0, 99.5, 100.0}) values.emplace_back(d);
      for (const SqlValue& v : values) {
        ++probes;
        // Counting the rows one by one is slow but simple and serves as the reference for the
        // quick answer from the counts.
        const std::int64_t want = store_sql::countAheadByRows(*c, s, k, period, v);
        const std::int64_t got = store_sql::countAhead(*c, s, k, period, v);
        if (got != want) {
          ADD_FAILURE() << "value " << (std::holds_alternative<double>(v) ? std::get<double>(v) : std::get<std::int64_t>(v))
                        << ": " << got << " ahead from the counts, " << want << " row by row";
          // One wrong value is enough to report a board; the next board is still tested.
          break;
        }
      }
    }
  }
  EXPECT_GT(probes, 1000);

  c->beginWrite();
  // Throws the question back to the rows: the counts are made again from the stored records and
  // must equal the snapshot taken after the last batch.
  recountBoards(*c, s.winPercentageMinGames, false);
  c->commit();
  EXPECT_EQ(snapshot(), kept) << "the counts kept batch by batch differ from counts made afresh";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qserver
