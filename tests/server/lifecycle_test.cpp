// The server process itself: restarts, the schema, its access key, its command line.
#include "server/storage/database.h"
#include "tests/server/api.h"

namespace server_test {
namespace {

using Lifecycle = ServerTest;

// What is read after the restart can only come from the database, since the process that took the
// update is gone.
TEST_F(Lifecycle, RecordsOutliveARestart) {
  ASSERT_EQ(api().update("p", bodyC("Ada", 700, -3, "1.0", 2, 5)).status, 200);
  ASSERT_EQ(server().admin({"notify", "p", "Kept", "Text"}).status, 0);
  ASSERT_TRUE(server().restart({})) << server().error();
  Api again(server());
  // An empty body changes no counter, so this update serves as a read of the stored record.
  const Answer a = again.update("p", "{}");
  EXPECT_EQ(a.number("points"), 700);
  // A new player holds 10 wild cards and the first update took 3, which leaves 7.
  EXPECT_EQ(a.number("wild_card"), 7);
  EXPECT_EQ(a.text("name"), "Ada");
  EXPECT_EQ(again.notifications("p", false).data().Size(), 1u);
}

// The test raises the version in the server's own database, expects the restart to be refused,
// then puts the version back. The 700 points at the end show that the refused start left the
// record as it was.
TEST_F(Lifecycle, ADatabaseOfANewerServerIsLeftAlone) {
  ASSERT_EQ(api().update("p", bodyA(700, 0, "1.0", 0, 0)).status, 200);
  std::string error;
  auto db = qserver::openDatabase(server().database(), error);
  ASSERT_TRUE(db) << error;
  db->connect()->run("UPDATE schema_version SET version = 99");
  EXPECT_FALSE(server().restart({}));
  EXPECT_NE(server().error().find("newer quindle-server"), std::string::npos) << server().error();
  // Bound from kSchemaVersion, so the test needs no edit when the schema moves on.
  db->connect()->run("UPDATE schema_version SET version = ?", {std::int64_t{qserver::kSchemaVersion}});
  ASSERT_TRUE(server().restart({})) << server().error();
  EXPECT_EQ(Api(server()).update("p", "{}").number("points"), 700);
}

// A database of the first schema (no countries yet) is brought up to date and keeps its records.
TEST_F(Lifecycle, AnOlderDatabaseIsBroughtUpToDate) {
  // The server has to be down before the tables are rebuilt in the old form.
  ASSERT_EQ(server().stop(), 0);
  std::string error;
  auto db = qserver::openDatabase(server().database(), error);
  ASSERT_TRUE(db) << error;
  makeSchemaVersion(*db, 1);
  // The record is written by plain SQL in the old layout, because a running server would first
  // bring the schema up to date.
  db->connect()->run(
      "INSERT INTO players (unique_id, wild_card, level, day_points, created, updated) VALUES ('p', 10, 1, 0, 0, 0)");
  db->connect()->run(
      "INSERT INTO stats (period, unique_id, points, wins, played, win_pct) VALUES ('life', 'p', 700, 0, 0, 0)");
  ASSERT_TRUE(server().restart({})) << server().error();
  Api again(server());
  // The first update must find the old 700 points and store a country; the second reads it back,
  // in capitals.
  EXPECT_EQ(again.update("p", R"({"country_code":"nz"})").number("points"), 700);
  EXPECT_EQ(again.update("p", "{}").text("country_code"), "NZ");
}

TEST_F(Lifecycle, TheAccessKeyComesFromTheEnvironment) {
  testing_support::ServerOptions o;
  o.accessKey = "club-secret-42";
  // From here api() talks to the new server but still sends the built-in key, hence the 401 below.
  startServer(o);
  EXPECT_EQ(api().update("p", "{}").status, 401) << "the game's built-in key no longer opens it";
  Api club(server(), "club-secret-42");
  EXPECT_EQ(club.update("p", "{}").status, 200);
  EXPECT_EQ(club.version().text("version"), "1.10");
}

TEST_F(Lifecycle, CommandLine) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {"help", {"--help"}, 0, "Usage:"},
      {"unknown option", {"--bogus"}, 2, "unknown option --bogus"},
      {"option without value", {"--listen"}, 2, "--listen needs a value"},
      {"bad listen", {"--listen", "localhost", "settings"}, 2, "HOST:PORT"},
      {"bad port", {"--listen=127.0.0.1:70000", "settings"}, 2, "port from 0 to 65535"},
      {"bad key", {"--access-key", "has space", "settings"}, 2, "access key"},
      {"bad date", {"--today", "2026-02-30", "settings"}, 2, "--today"},
      {"other database", {"--db", "mysql://x", "settings"}, 1, "sqlite:PATH or postgresql"},
      {"unknown command", {"serve-forever"}, 2, "unknown command"},
      {"unknown setting", {"set", "free_wild_cards", "5"}, 1, "no setting is named"},
      {"negative amount", {"set", "day_bonus_wild_cards", "-5"}, 1, "whole number"},
      {"settings", {"settings"}, 0, "win_percentage_min_games = 10"},
  };
  // Exit status 2 goes with arguments that cannot be read, 1 with a database or setting that is
  // refused. The text is checked too, because several mistakes share one status.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = server().admin(c.args);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(Lifecycle, APortInUseIsReported) {
  testing_support::ServerOptions o;
  o.database = server().database();
  o.args = {"--listen", "127.0.0.1:" + std::to_string(server().port())};
  testing_support::ServerProcess second(o);
  EXPECT_FALSE(second.ok());
  EXPECT_NE(second.error().find("cannot listen"), std::string::npos) << second.error();
  // The failed second start must not disturb the server that holds the port.
  EXPECT_EQ(api().version().status, 200);
}

}  // namespace
}  // namespace server_test
