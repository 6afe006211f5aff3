// The update endpoint with the bodies the game sends, its merges, and every refusal, against a
// real quindle-server process.
#include <thread>

#include "tests/server/api.h"

namespace server_test {
namespace {

constexpr int kStartWildCards = 10;  // the default new_player_wild_cards

using Endpoints = ServerTest;

TEST_F(Endpoints, MainMenuSyncCreatesThePlayerAndAnswersEveryMember) {
  GameOptions o;
  o.theme = 3;
  o.cardBack = 2;
  o.cardFace = 4;
  o.twoWild = false;
  o.sound = false;
  const Answer a = api().update("dev-1", bodyC("Ada", 150, -2, "1.0", 1, 3, o));
  ASSERT_EQ(a.status, 200) << a.body;
  const auto& d = a.data();
  ASSERT_TRUE(d.IsObject()) << a.body;
  EXPECT_EQ(a.text("unique_id"), "dev-1");
  EXPECT_EQ(a.text("name"), "Ada");
  EXPECT_EQ(a.number("points"), 150);
  EXPECT_EQ(a.number("wild_card"), kStartWildCards - 2);
  EXPECT_EQ(a.number("total_game_win"), 1);
  EXPECT_EQ(a.number("total_game_played"), 3);
  EXPECT_EQ(a.number("lowest_move"), 1000000) << "no won game reported yet";
  EXPECT_EQ(a.number("lowest_game_time"), 1000000);
  EXPECT_EQ(a.number("rankNum"), 1);
  EXPECT_EQ(a.number("current_level_number"), 1);
  EXPECT_EQ(a.text("status"), "Beginner");
  EXPECT_EQ(a.text("country_code"), "");
  ASSERT_TRUE(d["game_win_percentage"].IsNumber());
  EXPECT_DOUBLE_EQ(d["game_win_percentage"].GetDouble(), 33.33);
  EXPECT_EQ(a.number("setting_theme"), 3);
  EXPECT_EQ(a.number("setting_cardback"), 2);
  EXPECT_EQ(a.number("setting_cardface"), 4);
  // The game sends flags as "1"/"0" and counts only the literal true as on.
  struct Flag {
    const char* member;
    bool on;
  } flags[] = {{"setting_3cards", true},     {"setting_wildcards", true}, {"setting_wildcardsathome", true},
               {"setting_2wildcards", false}, {"setting_autohint", true}, {"setting_sound", false}};
  for (const Flag& f : flags) {
    ASSERT_TRUE(d.HasMember(f.member) && d[f.member].IsBool()) << f.member << " in " << a.body;
    EXPECT_EQ(d[f.member].GetBool(), f.on) << f.member;
  }
  EXPECT_FALSE(d.HasMember("setting_multiusewildcards")) << "never sent, so not answered";
  ASSERT_TRUE(d["wild_card_bonus"].IsArray());
  EXPECT_EQ(d["wild_card_bonus"].Size(), 0u);
}

// One player through a session: each step's body as the game builds it and the record after it.
TEST_F(Endpoints, EveryUpdateBodyMergesIntoTheRecord) {
  noBonuses();
  struct Step {
    const char* what;
    std::string body;
    long long points, wildCard, wins, played, moves, seconds;
    const char* name;
  };
  const Step steps[] = {
      {"main menu (C)", bodyC("Guest", 0, 0, "1.0", 0, 0), 0, 10, 0, 0, 1000000, 1000000, "Guest"},
      {"new game (G)", bodyG(1, "1.0"), 0, 10, 0, 1, 1000000, 1000000, "Guest"},
      {"won game (E)", bodyE(450, 131, 1, 312, -1, "1.0"), 450, 9, 1, 1, 131, 312, "Guest"},
      {"video reward (F)", bodyF("1.0"), 450, 14, 1, 1, 131, 312, "Guest"},
      {"new game (G)", bodyG(1, "1.0"), 450, 14, 1, 2, 131, 312, "Guest"},
      {"slower win (E)", bodyE(6000, 200, 1, 400, -2, "1.0"), 6450, 12, 2, 2, 131, 312, "Guest"},
      {"faster win (E)", bodyE(800, 150, 1, 95, 0, "1.0"), 7250, 12, 3, 2, 131, 95, "Guest"},
      {"nickname (H)", bodyH("Ada", "1.0"), 7250, 12, 3, 2, 131, 95, "Ada"},
      {"setting (D)", bodyD("setting_theme", 4), 7250, 12, 3, 2, 131, 95, "Ada"},
      {"guest upload (A)", bodyA(30, -3, "1.0", 1, 2), 7280, 9, 4, 4, 131, 95, "Ada"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const Answer a = api().update("player-7", s.body);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.number("points"), s.points);
    EXPECT_EQ(a.number("wild_card"), s.wildCard);
    EXPECT_EQ(a.number("total_game_win"), s.wins);
    EXPECT_EQ(a.number("total_game_played"), s.played);
    EXPECT_EQ(a.number("lowest_move"), s.moves);
    EXPECT_EQ(a.number("lowest_game_time"), s.seconds);
    EXPECT_EQ(a.text("name"), s.name);
  }
  const Answer last = api().update("player-7", "{}");
  EXPECT_EQ(last.number("setting_theme"), 4) << "a later body without the setting keeps it";
}

TEST_F(Endpoints, RecordsKeepTheMinimumOnlyFromWonGames) {
  ASSERT_EQ(api().update("p", bodyE(100, 120, 1, 300, 0, "1.0")).status, 200);
  struct Case {
    const char* what;
    std::string body;
    long long moves, seconds;
  } cases[] = {
      {"no win in the body", "{\"lowest_move\":10,\"lowest_game_time\":10,\"is_game_win\":0}", 120, 300},
      {"zero is no measurement", bodyE(0, 0, 1, 0, 0, "1.0"), 120, 300},
      {"worse", bodyE(0, 130, 1, 310, 0, "1.0"), 120, 300},
      {"better moves only", bodyE(0, 90, 1, 320, 0, "1.0"), 90, 300},
      {"absent members", "{\"is_game_win\":1}", 90, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = api().update("p", c.body);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.number("lowest_move"), c.moves);
    EXPECT_EQ(a.number("lowest_game_time"), c.seconds);
  }
}

TEST_F(Endpoints, TheWildCardBalanceNeverGoesBelowZero) {
  EXPECT_EQ(api().update("p", bodyA(0, -25, "1.0", 0, 0)).number("wild_card"), 0);
  EXPECT_EQ(api().update("p", bodyF("1.0")).number("wild_card"), 5);
}

TEST_F(Endpoints, SingleSettingUploadsReplaceTheStoredValue) {
  ASSERT_EQ(api().update("p", bodyC("Ada", 0, 0, "1.0", 0, 0)).status, 200);
  struct Case {
    const char* setting;
    int value;
    bool flag;
  } cases[] = {{"setting_3cards", 0, true},          {"setting_wildcards", 0, true},  {"setting_2wildcards", 0, true},
               {"setting_wildcardsathome", 0, true}, {"setting_multiusewildcards", 1, true},
               {"setting_sound", 0, true},           {"setting_autohint", 0, true},   {"setting_cardface", 3, false},
               {"setting_cardback", 7, false},       {"setting_theme", 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const Answer a = api().update("p", bodyD(c.setting, c.value));
    ASSERT_EQ(a.status, 200) << a.body;
    const auto& v = a.data()[c.setting];
    if (c.flag) {
      ASSERT_TRUE(v.IsBool());
      EXPECT_EQ(v.GetBool(), c.value == 1);
    } else {
      ASSERT_TRUE(v.IsInt());
      EXPECT_EQ(v.GetInt(), c.value);
    }
  }
}

// Login moves the guest's unsynced progress to the guest record, then works on the social id;
// logout uploads under the social id, then under the device id again.
TEST_F(Endpoints, LoginAndLogoutKeepEachIdItsOwnRecord) {
  ASSERT_EQ(api().update("device-1", bodyC("Guest", 200, -1, "1.0", 1, 2)).status, 200);
  const Answer guestUpload = api().update("device-1", bodyA(300, -2, "1.0", 1, 1));
  EXPECT_EQ(guestUpload.number("points"), 500);
  const Answer social = api().update("fb-9001", bodyA(0, 0, "1.0", 0, 0));
  EXPECT_EQ(social.number("points"), 0) << "a new social account starts on its own";
  EXPECT_EQ(social.number("wild_card"), kStartWildCards);
  EXPECT_FALSE(social.has("name")) << "so the game falls back to the provider's display name";
  ASSERT_EQ(api().update("fb-9001", bodyE(450, 100, 1, 200, -1, "1.0")).status, 200);
  const Answer logout = api().update("fb-9001", bodyB("Ada Social", 50, 0, "1.0", 0, 0));
  EXPECT_EQ(logout.number("points"), 500);
  EXPECT_EQ(logout.text("name"), "Ada Social");
  const Answer back = api().update("device-1", bodyB("Ada Social", 0, 0, "1.0", 0, 0));
  EXPECT_EQ(back.number("points"), 500);
  EXPECT_EQ(back.number("wild_card"), kStartWildCards - 3);
  EXPECT_EQ(back.number("total_game_played"), 3);
}

TEST_F(Endpoints, NicknamesRoundTripWhateverTheyHold) {
  const std::string names[] = {
      R"(Ada "the" \ Lovelace)", "\xF0\x9F\x83\x8F Joker \xE2\x99\xA5", std::string("tab\there\nand\x01"), "", "'; DROP TABLE players; --"};
  const std::string escaped[] = {
      R"(Ada \"the\" \\ Lovelace)", "\xF0\x9F\x83\x8F Joker \xE2\x99\xA5", R"(tab\there\nand\u0001)", "",
      "'; DROP TABLE players; --"};
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(i);
    const Answer a = api().update("named", "{\"name\":\"" + escaped[i] + "\",\"platform\":\"Android\",\"points\":0}");
    ASSERT_EQ(a.status, 200) << a.body;
    ASSERT_TRUE(a.data()["name"].IsString());
    EXPECT_EQ(std::string(a.data()["name"].GetString(), a.data()["name"].GetStringLength()), names[i]);
  }
  const Answer board = api().leaderboard("named", lifetimeQuery("normal"));
  EXPECT_EQ(board.status, 200) << "the player table survived the last name";
}

// Each refusal answers with an "error" envelope and changes nothing of the record.
TEST_F(Endpoints, RefusalsAnswerAnErrorAndChangeNothing) {
  ASSERT_EQ(api().update("p", bodyC("Ada", 100, 0, "1.0", 1, 1)).status, 200);
  struct Case {
    const char* what;
    std::string path;
    std::string body;
    int status;
    const char* error;  // part of the message
    const char* key = testing_support::kServerAccessKey;
  } cases[] = {
      {"no key", "/user/update/p", bodyA(5, 0, "1.0", 0, 0), 401, "X-AUTH-KEY", nullptr},
      {"wrong key", "/user/update/p", bodyA(5, 0, "1.0", 0, 0), 401, "wrong", "tprxmvazqhondkuyb514"},
      {"key and more", "/user/update/p", bodyA(5, 0, "1.0", 0, 0), 401, "wrong", "tprxmvazqhondkuyb5133"},
      {"key cut short", "/user/update/p", bodyA(5, 0, "1.0", 0, 0), 401, "wrong", "tprxmvazqhondkuyb51"},
      {"not JSON", "/user/update/p", "{\"points\":5", 400, "not valid JSON"},
      {"trailing text", "/user/update/p", "{\"points\":5} x", 400, "not valid JSON"},
      {"empty body", "/user/update/p", "", 400, "not valid JSON"},
      {"array", "/user/update/p", "[1,2]", 400, "JSON object"},
      {"number", "/user/update/p", "5", 400, "JSON object"},
      {"points as text", "/user/update/p", "{\"points\":\"5\"}", 400, "'points' must be a whole number"},
      {"points fraction", "/user/update/p", "{\"points\":5.5}", 400, "'points'"},
      {"points negative", "/user/update/p", "{\"points\":-5}", 400, "'points'"},
      {"points too big", "/user/update/p", "{\"points\":2147483648}", 400, "'points'"},
      {"points huge", "/user/update/p", "{\"points\":1e400}", 400, "not valid JSON"},
      {"points null", "/user/update/p", "{\"points\":null}", 400, "'points'"},
      {"wild card object", "/user/update/p", "{\"wild_card\":{\"n\":1}}", 400, "'wild_card'"},
      {"name number", "/user/update/p", "{\"name\":7}", 400, "'name' must be a string"},
      {"name too long", "/user/update/p", "{\"name\":\"" + std::string(65, 'x') + "\"}", 400, "longer than 64"},
      {"name with U+0000", "/user/update/p", "{\"name\":\"a\\u0000b\"}", 400, "U+0000"},
      {"bad UTF-8", "/user/update/p", "{\"name\":\"\xC3\x28\"}", 400, "not valid JSON"},
      {"lone surrogate", "/user/update/p", "{\"name\":\"\\ud800\"}", 400, "not valid JSON"},
      {"flag out of range", "/user/update/p", "{\"setting_sound\":\"2\"}", 400, "'setting_sound' must be 1 or 0"},
      {"theme as word", "/user/update/p", "{\"setting_theme\":\"blue\"}", 400, "'setting_theme'"},
      {"member twice", "/user/update/p", "{\"points\":5,\"points\":6}", 400, "twice"},
      {"later member bad", "/user/update/p", "{\"points\":5,\"is_game_win\":\"1\"}", 400, "'is_game_win'"},
      {"v_no control", "/user/update/p", "{\"points\":5,\"v_no\":\"1\\n0\"}", 400, "'v_no'"},
      {"id too long", "/user/update/" + std::string(129, 'a'), bodyA(5, 0, "1.0", 0, 0), 400, "player id"},
      {"id with control", "/user/update/a%01b", bodyA(5, 0, "1.0", 0, 0), 400, "player id"},
      {"no id", "/user/update/", bodyA(5, 0, "1.0", 0, 0), 404, "no such endpoint"},
      {"unknown path", "/user/delete/p", "{}", 404, "no such endpoint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Api api(server());
    if (c.key) {
      api.setKey(c.key);
    } else {
      api.dropKey();
    }
    const Answer a = api.post(c.path, c.body);
    EXPECT_EQ(a.status, c.status) << a.body;
    ASSERT_TRUE(a.refused()) << a.body;
    EXPECT_NE(a.error().find(c.error), std::string::npos) << a.error();
  }
  const Answer after = api().update("p", "{}");
  EXPECT_EQ(after.number("points"), 100);
  EXPECT_EQ(after.number("total_game_win"), 1);
  EXPECT_EQ(after.text("name"), "Ada");
  EXPECT_EQ(after.number("wild_card"), kStartWildCards);
}

TEST_F(Endpoints, BodiesOverTheLimitAreRefusedAndTheServerCarriesOn) {
  ASSERT_EQ(api().update("p", bodyA(100, 0, "1.0", 0, 0)).status, 200);
  // Valid JSON that is too long: a name padded with blanks around the members.
  const std::string padded = "{\"points\":5" + std::string(20000, ' ') + "}";
  const Answer a = api().update("p", padded);
  EXPECT_EQ(a.status, 413) << a.body;
  EXPECT_TRUE(a.refused()) << a.body;

  // Far over the limit the server may close the connection before it has read it all.
  const Answer huge = api().update("p", "{\"points\":5" + std::string(8 << 20, ' ') + "}");
  EXPECT_TRUE(huge.status == 413 || huge.status == 0) << huge.status;

  // A deep nesting is refused as a wrong type, without using the stack.
  const Answer deep = api().update("p", "{\"x\":" + std::string(8000, '[') + std::string(8000, ']') + "}");
  EXPECT_EQ(deep.status, 200) << "an unknown member is skipped, however deep";
  const Answer deepKnown = api().update("p", "{\"points\":" + std::string(8000, '[') + std::string(8000, ']') + "}");
  EXPECT_EQ(deepKnown.status, 400);

  Api fresh(server());
  EXPECT_EQ(fresh.update("p", "{}").number("points"), 100);
}

TEST_F(Endpoints, WrongMethodsAndPathsAreRefused) {
  struct Case {
    const char* what;
    bool post;
    std::string path;
  } cases[] = {{"update by GET", false, "/user/update/p"},
               {"leaderboard by POST", true, "/user/leaderboard/p?type=normal&sub_type=lifetime"},
               {"version by GET", false, "/user/get_AppVersion/Android"},
               {"root", false, "/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = c.post ? api().post(c.path, "{}") : api().get(c.path);
    EXPECT_EQ(a.status, 404) << a.body;
    EXPECT_TRUE(a.refused()) << a.body;
  }
}

// Many clients at once on the same and on different players: every delta is counted once.
TEST_F(Endpoints, ConcurrentUpdatesLoseNothing) {
  noBonuses();
  constexpr int kClients = 12;
  constexpr int kEach = 20;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      Api api(server());
      for (int i = 0; i < kEach; ++i) {
        const std::string id = c % 2 ? "shared" : "own-" + std::to_string(c);
        EXPECT_EQ(api.update(id, bodyE(c + i, 50 + i, 1, 100 + c, -1, "1.0")).status, 200);
        if (i % 5 == 0) {
          EXPECT_EQ(api.leaderboard(id, lifetimeQuery("normal")).status, 200);
        }
      }
    });
  }
  for (auto& t : clients) t.join();
  long long sharedPoints = 0;
  for (int c = 1; c < kClients; c += 2)
    for (int i = 0; i < kEach; ++i) sharedPoints += c + i;
  const Answer shared = api().update("shared", "{}");
  EXPECT_EQ(shared.number("points"), sharedPoints);
  EXPECT_EQ(shared.number("total_game_win"), kClients / 2 * kEach);
  EXPECT_EQ(shared.number("wild_card"), 0) << "10 to start, 120 used";
  EXPECT_EQ(shared.number("lowest_move"), 50);
  EXPECT_EQ(shared.number("lowest_game_time"), 101);
  const Answer own = api().update("own-4", "{}");
  EXPECT_EQ(own.number("points"), 4 * kEach + kEach * (kEach - 1) / 2);
}

}  // namespace
}  // namespace server_test
