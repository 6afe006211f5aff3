#pragma once
// Speaks to a quindle-server process the way the game does: the two headers of every request,
// the paths of the endpoint catalogue and the bodies built by the game's own templates.

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "server/storage/database.h"
#include "tests/support/server_process.h"

namespace server_test {

struct Answer {
  int status = 0;  // 0: no answer at all
  std::string body;
  rapidjson::Document json;

  // "data" of the answer (Null when there is none).
  const rapidjson::Value& data() const {
    static const rapidjson::Value none;
    return json.IsObject() && json.HasMember("data") ? json["data"] : none;
  }
  bool refused() const { return json.IsObject() && json.HasMember("error") && json["error"].IsString(); }
  std::string error() const { return refused() ? json["error"].GetString() : std::string(); }
  long long number(const char* member) const {
    const auto& d = data();
    return d.IsObject() && d.HasMember(member) && d[member].IsInt64() ? d[member].GetInt64() : -999999;
  }
  std::string text(const char* member) const {
    const auto& d = data();
    return d.IsObject() && d.HasMember(member) && d[member].IsString() ? d[member].GetString() : "<absent>";
  }
  bool has(const char* member) const { return data().IsObject() && data().HasMember(member); }
};

class Api {
 public:
  explicit Api(const testing_support::ServerProcess& server, std::string key = testing_support::kServerAccessKey)
      : http_(server.host(), server.port()), key_(std::move(key)) {
    http_.set_read_timeout(30);
    http_.set_write_timeout(30);
  }

  // POST "/user/update/ID" with the body, as the game sends it.
  Answer update(const std::string& id, const std::string& body) { return post("/user/update/" + id, body); }
  Answer leaderboard(const std::string& id, const std::string& query) { return get("/user/leaderboard/" + id + "?" + query); }
  Answer notifications(const std::string& id, bool old) {
    return get("/user/get_notifications/" + id + "?is_old=" + (old ? "true" : "false"));
  }
  Answer version() { return post("/user/get_AppVersion/Android", ""); }

  Answer post(const std::string& path, const std::string& body, const httplib::Headers& headers = {}) {
    return make(http_.Post(path.c_str(), frame(headers), body, "application/json"));
  }
  Answer get(const std::string& path, const httplib::Headers& headers = {}) { return make(http_.Get(path.c_str(), frame(headers))); }

  // Without the key header, or with another key.
  void setKey(std::string key) { key_ = std::move(key); }
  void dropKey() { sendKey_ = false; }

 private:
  httplib::Headers frame(const httplib::Headers& extra) const {
    httplib::Headers h = extra;
    if (sendKey_) h.emplace("X-AUTH-KEY", key_);
    return h;
  }

  static Answer make(const httplib::Result& r) {
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.body = r->body;
    a.json.Parse(a.body.c_str(), a.body.size());
    return a;
  }

  httplib::Client http_;
  std::string key_;
  bool sendKey_ = true;
};

// The game's body templates, filled as its senders fill them.
inline std::string format(const char* fmt, auto... args) {
  char buf[2048];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// A: guest upload before login and the fetch after it.
inline std::string bodyA(int points, int wildCardDelta, const char* vNo, int wins, int played) {
  return format(
      "{\"platform\":\"%s\",\"points\":%d,\"wild_card\":%d,\"v_no\":\"%s\",\"is_game_win\":%d,\"total_game_played\":%d}",
      "Android", points, wildCardDelta, vNo, wins, played);
}

// B: the two uploads of a logout.
inline std::string bodyB(const char* name, int points, int wildCardDelta, const char* vNo, int wins, int played) {
  return format(
      "{\"name\":\"%s\",\"platform\":\"%s\",\"points\":%d,\"wild_card\":%d,\"v_no\":\"%s\",\"is_game_win\":%d,"
      "\"total_game_played\":%d}",
      name, "Android", points, wildCardDelta, vNo, wins, played);
}

struct GameOptions {
  int theme = 1, cardBack = 1, cardFace = 1;
  bool threeCards = true, wildCards = true, atHome = true, twoWild = true, autoHint = true, sound = true;
};

// C: the main menu's upload with every setting.
inline std::string bodyC(const char* name, int points, int wildCardDelta, const char* vNo, int wins, int played,
                         const GameOptions& o = {}) {
  return format(
      "{\"name\":\"%s\",\"platform\":\"%s\",\"points\":%d,\"wild_card\":%d,\"v_no\":\"%s\",\"is_game_win\":%d,"
      "\"total_game_played\":%d,\"setting_theme\":%d,\"setting_cardback\":%d,\"setting_cardface\":%d,"
      "\"setting_3cards\":\"%d\",\"setting_wildcards\":\"%d\",\"setting_wildcardsathome\":\"%d\","
      "\"setting_2wildcards\":\"%d\",\"setting_autohint\":\"%d\",\"setting_sound\":\"%d\"}",
      name, "Android", points, wildCardDelta, vNo, wins, played, o.theme, o.cardBack, o.cardFace, o.threeCards ? 1 : 0,
      o.wildCards ? 1 : 0, o.atHome ? 1 : 0, o.twoWild ? 1 : 0, o.autoHint ? 1 : 0, o.sound ? 1 : 0);
}

// D: one changed setting.
inline std::string bodyD(const char* settingName, int value) { return format("{\"%s\":\"%d\"}", settingName, value); }

// E: the score report of a won game.
inline std::string bodyE(int points, int moves, int wins, int seconds, int wildCardDelta, const char* vNo) {
  return format("{\"points\":%d,\"lowest_move\":%d,\"is_game_win\":%d,\"lowest_game_time\":%d,\"wild_card\":%d,\"v_no\":\"%s\"}",
                points, moves, wins, seconds, wildCardDelta, vNo);
}

// F: five wild cards from a rewarded video.
inline std::string bodyF(const char* vNo) { return format("{\"wild_card\":%d,\"v_no\":\"%s\"}", 5, vNo); }

// G: a new game started.
inline std::string bodyG(int played, const char* vNo) {
  return format("{\"total_game_played\":%d,\"v_no\":\"%s\"}", played, vNo);
}

// H: a nickname saved on the high-score panel.
inline std::string bodyH(const char* name, const char* vNo) {
  return format("{\"name\":\"%s\",\"platform\":\"Android\",\"points\":0,\"v_no\":\"%s\"}", name, vNo);
}

// The leaderboard queries, by period, as the game fills them.
inline std::string lifetimeQuery(const char* kind) {
  return format("v_no=%s&type=%s&sub_type=%s&page=1&records=10", "1.0", kind, "lifetime");
}
inline std::string yearQuery(const char* kind, int year) {
  return format("v_no=%s&type=%s&sub_type=%s&year=%d&page=1&records=10", "1.0", kind, "year", year);
}
inline std::string monthQuery(const char* kind, int year, int month) {
  return format("v_no=%s&type=%s&sub_type=%s&year=%d&month=%d&page=1&records=10", "1.0", kind, "month", year, month);
}
inline std::string weekQuery(const char* kind, int week, int year) {
  return format("v_no=%s&type=%s&sub_type=%s&week=%d&year=%d&page=1&records=10", "1.0", kind, "week", week, year);
}

// Makes the database empty, as a server of schema `version` made it: every table dropped, then
// that server's steps run (the current server's first `version` steps).
inline void makeSchemaVersion(qserver::Database& db, int version) {
  auto c = db.connect();
  for (const char* table : {"board_count_basis", "board_counts", "records", "notifications", "awards", "stats",
                            "players", "server_settings", "schema_version"})
    c->run(std::string("DROP TABLE IF EXISTS ") + table);
  const std::vector<std::string> steps = db.migrations();
  for (int v = 0; v < version; ++v) {
    const std::string& step = steps.at(static_cast<size_t>(v));
    for (size_t from = 0, end; from < step.size(); from = end + 1) {
      end = std::min(step.find(';', from), step.size());
      if (step.find_first_not_of(" \t\r\n", from) < end) c->run(step.substr(from, end - from));
    }
  }
  c->run("CREATE TABLE schema_version (version INTEGER NOT NULL)");
  c->run("INSERT INTO schema_version (version) VALUES (?)", {std::int64_t{version}});
}

// A server for one test, stopped at its end with a check that it stopped cleanly.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { startServer({}); }
  void TearDown() override {
    if (server_) {
      EXPECT_EQ(server_->stop(), 0) << "quindle-server did not stop cleanly";
    }
  }
  void startServer(testing_support::ServerOptions options) {
    if (server_) server_->stop();
    server_ = std::make_unique<testing_support::ServerProcess>(std::move(options));
    ASSERT_TRUE(server_->ok()) << server_->error();
    api_ = std::make_unique<Api>(*server_);
  }
  // The same database, the server's clock on another day.
  void restartOn(const std::string& day) {
    ASSERT_TRUE(server_->restart({"--today", day})) << server_->error();
    api_ = std::make_unique<Api>(*server_);
  }
  // Through the administrator's command, as on a running server.
  void setSetting(const std::string& name, const std::string& value) {
    const auto run = server_->admin({"set", name, value});
    ASSERT_EQ(run.status, 0) << run.output;
  }
  // For tests of the merge alone.
  void noBonuses() {
    for (const char* s : {"day_bonus_wild_cards", "week_bonus_wild_cards", "level_bonus_wild_cards",
                          "update_bonus_wild_cards", "place_week_wild_cards", "place_month_wild_cards",
                          "place_year_wild_cards"})
      setSetting(s, "0");
  }
  testing_support::ServerProcess& server() { return *server_; }
  Api& api() { return *api_; }

  std::unique_ptr<testing_support::ServerProcess> server_;
  std::unique_ptr<Api> api_;
};

}  // namespace server_test
