// The request frame: every request of the catalogue with its exact method, address, headers and
// body; bodies written by the JSON writer give the bytes the old printf templates gave for
// ordinary values and stay one JSON object for any name; ids and names in addresses are
// percent-encoded.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <string>
#include <vector>

#include "online/server_request.h"
#include "tests/server/api.h"

namespace {

using engine::HttpRequest;
using online::ServerCall;
using online::ServerRequest;
namespace request = online::request;

// Frames calls against made-up settings and compares the outcome with what the server expects. A
// request:: builder gives a ServerCall, which online::frameRequest joins with the BuildSettings
// into method, address, headers and body. Bodies are judged in two ways: as exact text, and parsed
// again by RapidJSON where a value holds characters that JSON must escape. No request is sent
// here, so the probe's verdict is tested on responses made by hand.
BuildSettings testSettings() {
  BuildSettings s;
  s.serverUrl = "http://games.example.org:8080";
  s.accessKey = "abcdefghij0123456789";
  s.probeUrl = "http://probe.example.org/ping";
  return s;
}

// Compared as a whole list, so order and spelling count, down to the missing space after the
// colon. The key is the accessKey of testSettings, and the two have to change together.
const std::vector<std::string> kGameHeaders = {"X-AUTH-KEY:abcdefghij0123456789", "Content-Type:application/json"};

struct Case {
  const char* what;
  ServerCall call;
  ServerRequest id;
  HttpRequest::Method method;
  std::string url;
  std::string body;
};

std::vector<Case> catalogue() {
  using M = HttpRequest::Method;
  const std::string base = "http://games.example.org:8080";
  // Fields not set here keep their defaults, and the expected body of request 5 shows four of
  // those as on: three cards, wild cards, at home and automatic hint.
  online::ProfileSettings options;
  options.theme = 3;
  options.cardBack = 2;
  options.cardFace = 4;
  options.twoWildCards = false;
  options.sound = false;
  // The first number picks the measure (1 normal, 2 lowest_move, 3 lowest_game_time, 4
  // game_win_percentage), the second the span (1 lifetime, 2 year, 3 month, 4 week), then come
  // year, month and week. So {2, 4, 2026, 3, 11} asks for lowest_move in week 11 of 2026, and the
  // month 3 is not sent.
  online::LeaderboardQuery week{2, 4, 2026, 3, 11};
  online::LeaderboardQuery month{3, 3, 2026, 3, 11};
  online::LeaderboardQuery year{4, 2, 2025, 3, 11};
  online::LeaderboardQuery lifetime{1, 1, 2026, 3, 11};
  online::LeaderboardQuery unknown{9, 7, 2026, 3, 11};
  // Counters go out as JSON numbers but switches as strings, so sound off becomes "0". Wild cards
  // used are sent as a negative change, 3 used giving -3, while a reward of 5 keeps its sign. A
  // leaderboard address names just the date parts its span needs.
  return {
      {"1 guest progress before sign-in", request::beforeLoginUpload("dev-1", {120, 3, 2, 5}, "1.0"),
       ServerRequest::BeforeLoginUpload, M::Post, base + "/user/update/dev-1",
       R"({"platform":"Android","points":120,"wild_card":-3,"v_no":"1.0","is_game_win":2,"total_game_played":5})"},
      {"2 fetch after sign-in", request::loginFetch("1094", {0, 0, 0, 0}, "1.0"), ServerRequest::LoginFetch, M::Post,
       base + "/user/update/1094",
       R"({"platform":"Android","points":0,"wild_card":0,"v_no":"1.0","is_game_win":0,"total_game_played":0})"},
      {"3 logout upload", request::logoutUpload("1094", "Ada", {40, 1, 1, 2}, "1.2"), ServerRequest::LogoutUpload,
       M::Post, base + "/user/update/1094",
       R"({"name":"Ada","platform":"Android","points":40,"wild_card":-1,"v_no":"1.2","is_game_win":1,"total_game_played":2})"},
      {"4 logout fetch", request::logoutFetch("dev-1", "Guest", {0, 0, 0, 0}, "1.2"), ServerRequest::LogoutFetch,
       M::Post, base + "/user/update/dev-1",
       R"({"name":"Guest","platform":"Android","points":0,"wild_card":0,"v_no":"1.2","is_game_win":0,"total_game_played":0})"},
      {"5 main menu sync", request::mainMenuSync("dev-1", "Ada", {150, 2, 1, 3}, "1.0", options),
       ServerRequest::MainMenuSync, M::Post, base + "/user/update/dev-1",
       R"({"name":"Ada","platform":"Android","points":150,"wild_card":-2,"v_no":"1.0","is_game_win":1,)"
       R"("total_game_played":3,"setting_theme":3,"setting_cardback":2,"setting_cardface":4,"setting_3cards":"1",)"
       R"("setting_wildcards":"1","setting_wildcardsathome":"1","setting_2wildcards":"0","setting_autohint":"1",)"
       R"("setting_sound":"0"})"},
      {"6 one setting", request::settingChange("dev-1", "setting_cardback", 4), ServerRequest::SettingChange,
       M::Post, base + "/user/update/dev-1", R"({"setting_cardback":"4"})"},
      {"7 score report", request::scoreReport("dev-1", {1350, 87, 4, 185, 2}, "1.0"), ServerRequest::ScoreReport,
       M::Post, base + "/user/update/dev-1",
       R"({"points":1350,"lowest_move":87,"is_game_win":4,"lowest_game_time":185,"wild_card":-2,"v_no":"1.0"})"},
      {"8 video reward", request::wildCardReward("dev-1", 5, "1.0"), ServerRequest::WildCardReward, M::Post,
       base + "/user/update/dev-1", R"({"wild_card":5,"v_no":"1.0"})"},
      {"9 game started", request::gameStarted("dev-1", 6, "1.0"), ServerRequest::GameStarted, M::Post,
       base + "/user/update/dev-1", R"({"total_game_played":6,"v_no":"1.0"})"},
      {"10 nickname", request::nicknameSave("dev-1", "Ada", "1.0"), ServerRequest::NicknameSave, M::Post,
       base + "/user/update/dev-1", R"({"name":"Ada","platform":"Android","points":0,"v_no":"1.0"})"},
      {"11 leaderboard, week", request::leaderboard("dev-1", "1.0", week), ServerRequest::Leaderboard, M::Get,
       base + "/user/leaderboard/dev-1?v_no=1.0&type=lowest_move&sub_type=week&week=11&year=2026&page=1&records=10", ""},
      {"11 leaderboard, month", request::leaderboard("dev-1", "1.0", month), ServerRequest::Leaderboard, M::Get,
       base + "/user/leaderboard/dev-1?v_no=1.0&type=lowest_game_time&sub_type=month&year=2026&month=3&page=1&records=10",
       ""},
      {"11 leaderboard, year", request::leaderboard("dev-1", "1.0", year), ServerRequest::Leaderboard, M::Get,
       base + "/user/leaderboard/dev-1?v_no=1.0&type=game_win_percentage&sub_type=year&year=2025&page=1&records=10", ""},
      {"11 leaderboard, lifetime", request::leaderboard("dev-1", "1.0", lifetime), ServerRequest::Leaderboard, M::Get,
       base + "/user/leaderboard/dev-1?v_no=1.0&type=normal&sub_type=lifetime&page=1&records=10", ""},
      {"11 leaderboard, a selection out of range asks for lifetime points", request::leaderboard("dev-1", "1.0", unknown),
       ServerRequest::Leaderboard, M::Get,
       base + "/user/leaderboard/dev-1?v_no=1.0&type=normal&sub_type=lifetime&page=1&records=10", ""},
      {"12 notifications, unseen", request::notifications("dev-1", false), ServerRequest::Notifications, M::Get,
       base + "/user/get_notifications/dev-1?is_old=false", ""},
      {"12 notifications, all", request::notifications("dev-1", true), ServerRequest::Notifications, M::Get,
       base + "/user/get_notifications/dev-1?is_old=true", ""},
      {"13 app version", request::appVersion(), ServerRequest::AppVersion, M::Post,
       base + "/user/get_AppVersion/Android", ""},
  };
}

TEST(RequestFrame, EveryRequestOfTheCatalogueHasItsMethodAddressHeadersAndBody) {
  const BuildSettings settings = testSettings();
  for (const Case& c : catalogue()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call.id, c.id);
    const HttpRequest r = online::frameRequest(c.call, settings);
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.url, c.url);
    EXPECT_EQ(r.headers, kGameHeaders);
    EXPECT_EQ(r.body, c.body);
    EXPECT_FALSE(r.connectTimeout || r.totalTimeout) << "the client's defaults apply";
  }
}

TEST(RequestFrame, TheProbeAsksItsOwnPageWithoutTheKeyOrABody) {
  // The settings passed do hold a key and a server address, so the empty headers and the address
  // below prove that the probe takes neither.
  const HttpRequest r = online::frameRequest(request::connectivityProbe(), testSettings());
  EXPECT_EQ(r.method, HttpRequest::Method::Get);
  EXPECT_EQ(r.url, "http://probe.example.org/ping");
  EXPECT_TRUE(r.headers.empty()) << "the access key goes to the game server only";
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(r.connectTimeout, online::kProbeConnectTimeout) << "it gives up sooner than the client would";
  EXPECT_EQ(r.totalTimeout, online::kProbeTotalTimeout);

  engine::HttpResponse refused;
  refused.statusCode = 401;
  EXPECT_TRUE(online::probeReached(refused)) << "any answer proves the connection";
  EXPECT_FALSE(online::probeReached(engine::HttpResponse{})) << "no answer at all";
}

TEST(RequestFrame, TheAddressFollowsTheBaseSetting) {
  BuildSettings s = testSettings();
  s.serverUrl = "https://quindle.example.net/api";
  EXPECT_EQ(online::frameRequest(request::gameStarted("p", 1, "1.0"), s).url,
            "https://quindle.example.net/api/user/update/p");
}

// The old templates gave these bytes, and the server and any captured traffic know them.
TEST(RequestBodies, OrdinaryValuesGiveTheBytesOfTheOldTemplates) {
  struct Values {
    const char* name;
    const char* vNo;
    int points, used, wins, played;
  };
  // The rows cover zero counts, letters outside ASCII, a slash, the largest int and a negative
  // used count. INT_MIN is left to a test of its own, because the expected side negates used as an
  // int, which would overflow.
  const Values values[] = {
      {"Guest", "1.0", 0, 0, 0, 0},          {"Ada", "1.10", 150, 2, 1, 3},
      {"Zoë Ñandú", "2.3.1", 99999, 17, 250, 1000}, {"O'Brien / 7", "1.0", INT_MAX, -4, INT_MAX, INT_MAX},
      {"", "", 1, INT_MAX, 0, 1},
  };
  for (const Values& v : values) {
    SCOPED_TRACE(v.name);
    const online::UnsyncedCounters c{v.points, v.used, v.wins, v.played};
    EXPECT_EQ(request::beforeLoginUpload("id", c, v.vNo).body, server_test::bodyA(v.points, -v.used, v.vNo, v.wins, v.played));
    EXPECT_EQ(request::logoutFetch("id", v.name, c, v.vNo).body,
              server_test::bodyB(v.name, v.points, -v.used, v.vNo, v.wins, v.played));
    for (bool on : {true, false}) {
      // The remainders turn big counters into small picture numbers: 250, 1000 and 99999 give 5, 0
      // and 0. The switches follow the order three cards, wild cards, at home, two wild cards,
      // automatic hint, sound; they alternate, so two neighbours swapped by mistake change the
      // body.
      online::ProfileSettings s{v.wins % 7, v.played % 5, v.points % 9, on, !on, on, !on, on, !on};
      server_test::GameOptions o;
      o.theme = s.theme, o.cardBack = s.cardBack, o.cardFace = s.cardFace;
      o.threeCards = o.atHome = o.autoHint = on;
      o.wildCards = o.twoWild = o.sound = !on;
      EXPECT_EQ(request::mainMenuSync("id", v.name, c, v.vNo, s).body,
                server_test::bodyC(v.name, v.points, -v.used, v.vNo, v.wins, v.played, o));
    }
    EXPECT_EQ(request::settingChange("id", "setting_theme", v.played).body, server_test::bodyD("setting_theme", v.played));
    // The row has no moves or time of its own, so wins serves as the lowest move, played as the
    // games won and points as the lowest time.
    EXPECT_EQ(request::scoreReport("id", {v.points, v.wins, v.played, v.points, v.used}, v.vNo).body,
              server_test::bodyE(v.points, v.wins, v.played, v.points, -v.used, v.vNo));
    EXPECT_EQ(request::wildCardReward("id", 5, v.vNo).body, server_test::bodyF(v.vNo));
    EXPECT_EQ(request::gameStarted("id", v.played, v.vNo).body, server_test::bodyG(v.played, v.vNo));
    EXPECT_EQ(request::nicknameSave("id", v.name, v.vNo).body, server_test::bodyH(v.name, v.vNo));
  }
}

// The member names of a body in order, and its "name".
struct Parsed {
  // Repeated names are kept, so a name that added a second points member would make the list
  // longer.
  std::vector<std::string> members;
  std::string name;
  bool ok = false;
};

Parsed parse(const std::string& body) {
  Parsed p;
  rapidjson::Document d;
  // RapidJSON does not check the encoding of strings unless asked to, so without the flag bad
  // UTF-8 would pass. Text after the closing brace counts as a parse error too.
  d.Parse<rapidjson::kParseValidateEncodingFlag>(body.c_str(), body.size());
  if (d.HasParseError() || !d.IsObject()) return p;
  // The length is passed along because a decoded JSON string may hold a zero byte, where a plain C
  // string would end.
  for (const auto& m : d.GetObject()) p.members.emplace_back(m.name.GetString(), m.name.GetStringLength());
  if (d.HasMember("name") && d["name"].IsString()) p.name.assign(d["name"].GetString(), d["name"].GetStringLength());
  p.ok = true;
  return p;
}

// Quotes and backslashes could end the string early, and JSON allows no raw control characters
// below a space. The fourth name, copied unescaped, would give "name":"Bob","points":99999,"x":""
// and so add two members. The emoji, brackets and separators must simply come back unchanged.
const char* const kHardNames[] = {
    "say \"hi\"",
    "back\\slash\\",
    "\\\"",
    "Bob\",\"points\":99999,\"x\":\"",
    "\xF0\x9F\x82\xA1 \xF0\x9F\x83\x8F ace",  // two playing-card emoji
    "tab\there\nline\rret",
    "\x01\x02\x1f\x7f bell\x07",
    "}{][,:",
    "\xE2\x80\xA8 sep \xE2\x80\xA9",  // U+2028 and U+2029
};

TEST(RequestBodies, ANameOfAnyCharactersStaysOneStringAndAddsNoMember) {
  const std::vector<std::string> bodyB = {"name", "platform", "points", "wild_card", "v_no", "is_game_win",
                                          "total_game_played"};
  const std::vector<std::string> bodyH = {"name", "platform", "points", "v_no"};
  for (const char* name : kHardNames) {
    SCOPED_TRACE(name);
    const Parsed b = parse(request::logoutUpload("u", name, {5, 0, 0, 0}, "1.0").body);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.members, bodyB);
    EXPECT_EQ(b.name, name);
    const Parsed h = parse(request::nicknameSave("u", name, "1.0").body);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.members, bodyH);
    EXPECT_EQ(h.name, name);
    const Parsed c = parse(request::mainMenuSync("u", name, {}, "1.0", {}).body);
    ASSERT_TRUE(c.ok);
    // The seven members of bodyB plus the nine settings.
    EXPECT_EQ(c.members.size(), 16u);
    EXPECT_EQ(c.name, name);
  }
  // The version and a setting's name are written the same way.
  EXPECT_TRUE(parse(request::gameStarted("u", 1, "1.0\"}").body).ok);
  EXPECT_EQ(parse(request::settingChange("u", "a\"b", 1).body).members, std::vector<std::string>{"a\"b"});
}

TEST(RequestBodies, ANameThatIsNotUtf8HasItsBadBytesReplacedAndStaysValidJson) {
  // FF occurs nowhere in UTF-8, and C3 opens a two-byte character that the string ends without
  // finishing. Each is replaced by U+FFFD, the bytes EF BF BD. The literals are split before the
  // a, which the hex escape would otherwise take as another digit.
  const Parsed p = parse(request::nicknameSave("u", "Ad\xFF" "a\xC3", "1.0").body);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.name, "Ad\xEF\xBF\xBD" "a\xEF\xBF\xBD");
}

TEST(RequestBodies, AWildCardDeltaIsNegatedWithoutOverflow) {
  const Parsed p = parse(request::beforeLoginUpload("u", {0, INT_MIN, 0, 0}, "1.0").body);
  ASSERT_TRUE(p.ok);
  // Minus INT_MIN is 2147483648, one more than an int holds, so the negation needs a wider type.
  EXPECT_NE(request::beforeLoginUpload("u", {0, INT_MIN, 0, 0}, "1.0").body.find("\"wild_card\":2147483648"),
            std::string::npos);
  // The comma after the 3 rules out a longer number such as 30.
  EXPECT_NE(request::beforeLoginUpload("u", {0, -3, 0, 0}, "1.0").body.find("\"wild_card\":3,"), std::string::npos)
      << "a negative count sends a positive delta";
}

// Letters, digits and - _ . ~ stay as they are; the other bytes tried here become a percent sign
// and two capital hex digits. Encoding goes byte by byte, so é, which is C3 A9 in UTF-8, gives
// %C3%A9.
TEST(RequestAddress, IdsAndNamesArePercentEncoded) {
  struct Enc {
    const char* in;
    const char* out;
  } cases[] = {
      {"dev-1_A.b~9", "dev-1_A.b~9"},
      {"a b", "a%20b"},
      {"a/b?c&d=e#f", "a%2Fb%3Fc%26d%3De%23f"},
      {"100%+", "100%25%2B"},
      {"\xC3\xA9", "%C3%A9"},
      {"\n\x7f", "%0A%7F"},
      {"", ""},
  };
  for (const Enc& e : cases) EXPECT_EQ(online::percentEncode(e.in), e.out) << e.in;

  const std::string base = "http://games.example.org:8080";
  const BuildSettings s = testSettings();
  // The slash and the question mark are encoded, so the whole id remains one path segment and
  // starts no query.
  EXPECT_EQ(online::frameRequest(request::nicknameSave("../admin?x=1", "A", "1.0"), s).url,
            base + "/user/update/..%2Fadmin%3Fx%3D1");
  EXPECT_EQ(online::frameRequest(request::notifications("a&is_old=true", false), s).url,
            base + "/user/get_notifications/a%26is_old%3Dtrue?is_old=false");
  // The version is encoded as well, so records stays 10. A query left at its defaults asks for
  // lifetime points.
  EXPECT_EQ(online::frameRequest(request::leaderboard("me#1", "1.0&records=1000", {}), s).url,
            base + "/user/leaderboard/me%231?v_no=1.0%26records%3D1000&type=normal&sub_type=lifetime&page=1&records=10");
  EXPECT_EQ(online::frameRequest(request::appVersion("And roid"), s).url, base + "/user/get_AppVersion/And%20roid");
}

}  // namespace
