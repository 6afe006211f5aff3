// The request frame and the answer reader against the real game server on loopback: every
// request of the catalogue through the engine's HTTP client, a nickname of any characters and an
// id that needs encoding going there and back, refusals, and the access key kept out of the
// record of sent requests.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "online/server_answer.h"
#include "online/server_link.h"
#include "online/server_request.h"
#include "tests/support/harness.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using online::JsonObject;
using online::ServerAnswer;
using online::ServerCall;
namespace request = online::request;

// Drives each request through a real server process and checks the parsed answers. SetUp starts a
// new server for each test and points settings_ at it, and every later send reads settings_, so a
// test changes the access key just by assigning the field. call() turns the asynchronous send into
// a returned response, ok() adds the checks for success and keeps the parsed answer, and
// shownName() reads a nickname back through the leaderboard. The last test leaves this route and
// sends through AppContext, to check delivery to member functions of living and destroyed owners.
class ServerRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<testing_support::ServerProcess>();
    // A fatal failure here skips the test body, but GoogleTest still runs TearDown, so stop() is
    // called on a server that failed to start too.
    ASSERT_TRUE(server_->ok()) << server_->error();
    settings_.serverUrl = server_->baseUrl();
    settings_.accessKey = server_->accessKey();
    settings_.probeUrl = server_->baseUrl() + "/";
  }
  void TearDown() override {
    if (server_) {
      EXPECT_EQ(server_->stop(), 0) << "quindle-server did not stop cleanly";
    }
  }

  // Sends through the frame and waits for the completion.
  engine::HttpResponse call(const ServerCall& c) {
    std::optional<engine::HttpResponse> got;
    online::send(http_, settings_, c, std::nullopt, [&got](const engine::HttpResponse& r) { got = r; });
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Each round waits up to 100 ms for the transfer and then polls, until the callback has filled
    // got or 30 s have passed. The steady clock keeps the limit independent of changes to the
    // system time.
    while (!got && std::chrono::steady_clock::now() < deadline) {
      http_.waitForIdle(100ms);
      http_.pollCompletions();
    }
    EXPECT_TRUE(got.has_value()) << "request " << int(c.id) << " never completed";
    // After a timeout the caller gets a default response, so its own checks still run; the failure
    // is already recorded above.
    return got.value_or(engine::HttpResponse{});
  }

  // The answer of a request that must succeed, kept for the test.
  const ServerAnswer& ok(const ServerCall& c) {
    const engine::HttpResponse r = call(c);
    EXPECT_TRUE(r.succeeded) << "request " << int(c.id) << ": " << r.statusCode << " " << r.body;
    // A deque keeps references to its elements valid when more are appended, which a vector would
    // not. Tests rely on this: they hold one answer while another ok() adds the next.
    const ServerAnswer& a = answers_.emplace_back(ServerAnswer::read(r.body));
    EXPECT_TRUE(a.isWellFormed()) << r.body;
    EXPECT_FALSE(a.isRefused()) << r.body;
    return a;
  }

  // The name the leaderboard shows for the player (their own row, or theirs in the list).
  std::optional<std::string> shownName(const std::string& id) {
    const ServerAnswer& a = ok(request::leaderboard(id, "1.0", {}));
    // The list is searched first and user_info is the fallback. A player found in neither gives
    // nullopt, which equals no expected name.
    for (const JsonObject& row : a.data().getObjects("leaderBoardData"))
      if (row.getString("unique_id") == id) return row.getString("name");
    const JsonObject own = a.data().getObject("user_info");
    if (own.getString("unique_id") == id) return own.getString("name");
    return std::nullopt;
  }

  std::unique_ptr<testing_support::ServerProcess> server_;
  BuildSettings settings_;
  engine::HttpClient http_;
  std::deque<ServerAnswer> answers_;
};

// A session's requests in the order a player sends them, each answered as its reader expects.
TEST_F(ServerRoundTrip, EveryRequestOfTheCatalogueIsAnsweredAsTheGameReadsIt) {
  const std::string dev = "dev-1", social = "1094";
  {
    const ServerAnswer& a = ok(request::appVersion());
    EXPECT_EQ(a.data().getString("version"), "1.10");
  }
  online::ProfileSettings options;
  options.threeCards = false;
  options.theme = 3;
  {
    // These counts are the base for the sums below: 150 points, 2 wild cards spent out of 10
    // (leaving 8), 1 win and 3 games played. The later steps depend on them, so reordering or
    // dropping a request changes the expected numbers.
    const ServerAnswer& a = ok(request::mainMenuSync(dev, "Ada", {150, 2, 1, 3}, "1.0", options));
    const JsonObject d = a.data();
    EXPECT_EQ(d.getString("name"), "Ada");
    EXPECT_EQ(d.getInt("points"), 150);
    EXPECT_EQ(d.getInt("wild_card"), 10 - 2) << "a new player starts with 10";
    EXPECT_EQ(d.getBool("setting_3cards"), false) << "the \"0\" sent comes back as a boolean";
    EXPECT_EQ(d.getBool("setting_sound"), true);
    EXPECT_EQ(d.getInt("setting_theme"), 3);
    EXPECT_TRUE(d.getString("status").has_value());
  }
  EXPECT_EQ(ok(request::settingChange(dev, "setting_3cards", 1)).data().getBool("setting_3cards"), true);
  // The upload reported 3 games played and this start adds one, hence 4.
  EXPECT_EQ(ok(request::gameStarted(dev, 1, "1.0")).data().getInt("total_game_played"), 4);
  {
    // The report adds to the record: 150 + 400 = 550 points, 1 + 1 = 2 wins, and 8 - 1 = 7 wild
    // cards. The moves and the time are the first ones reported, so they become the lowest.
    const JsonObject d = ok(request::scoreReport(dev, {400, 87, 1, 185, 1}, "1.0")).data();
    EXPECT_EQ(d.getInt("points"), 550);
    EXPECT_EQ(d.getInt("lowest_move"), 87);
    EXPECT_EQ(d.getInt("lowest_game_time"), 185);
    EXPECT_EQ(d.getInt("total_game_win"), 2);
    EXPECT_EQ(d.getInt("wild_card"), 7);
    EXPECT_TRUE(d.getElements("wild_card_bonus").has_value());
  }
  // 7 wild cards left after the score report, plus the 5 rewarded.
  EXPECT_EQ(ok(request::wildCardReward(dev, 5, "1.0")).data().getInt("wild_card"), 12);
  EXPECT_EQ(ok(request::nicknameSave(dev, "Ada L.", "1.0")).data().getString("name"), "Ada L.");

  // Signing in and out moves progress between the device's and the account's records.
  ok(request::beforeLoginUpload(dev, {30, 0, 0, 0}, "1.0"));
  // This is the first request under the account's id, so it shows a new player's 10 wild cards,
  // not the device's 12.
  EXPECT_EQ(ok(request::loginFetch(social, {}, "1.0")).data().getInt("wild_card"), 10);
  ok(request::logoutUpload(social, "Ada", {20, 1, 1, 1}, "1.0"));
  {
    const JsonObject d = ok(request::logoutFetch(dev, "Ada L.", {}, "1.0")).data();
    // 550 points plus the 30 uploaded before login. The 20 uploaded at logout went to the
    // account's record and must not appear here.
    EXPECT_EQ(d.getInt("points"), 580);
    EXPECT_EQ(d.getString("name"), "Ada L.");
  }

  for (int period = 1; period <= 4; ++period) {
    SCOPED_TRACE(period);
    const ServerAnswer& a = ok(request::leaderboard(dev, "1.0", {1, period, 2026, 3, 11}));
    EXPECT_TRUE(a.data().getElements("leaderBoardData").has_value());
    EXPECT_TRUE(a.data().getObject("user_info").isObject());
  }
  const ServerAnswer& all = ok(request::leaderboard(dev, "1.0", {}));
  const auto rows = all.data().getObjects("leaderBoardData");
  // Fatal, because rows[0] is read next. The two rows are the device's and the account's records,
  // the only ids used so far.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].getString("unique_id"), dev) << "580 points before the account's 20";
  EXPECT_EQ(rows[0].getInt("rankNum"), 1);
  EXPECT_TRUE(rows[0].getNumber("game_win_percentage").has_value());

  const auto posted = server_->admin({"notify", dev, "Welcome", "Have fun"});
  ASSERT_EQ(posted.status, 0) << posted.output;
  {
    const auto unseen = ok(request::notifications(dev, false)).dataElements();
    ASSERT_TRUE(unseen.has_value());
    ASSERT_EQ(unseen->size(), 1u);
    EXPECT_EQ((*unseen)[0].getString("notification_title"), "Welcome");
    EXPECT_TRUE((*unseen)[0].getString("notification_id").has_value());
    // The order matters: the first request without old entries marks the notification as read, so
    // the same request now returns none, while asking for old ones still returns it.
    EXPECT_EQ(ok(request::notifications(dev, false)).dataElements()->size(), 0u) << "read once";
    EXPECT_EQ(ok(request::notifications(dev, true)).dataElements()->size(), 1u) << "all of them";
  }

  // The probe asks the server's front page without the key: refused, but reached.
  const engine::HttpResponse probe = call(request::connectivityProbe());
  EXPECT_TRUE(online::probeReached(probe)) << probe.error;
}

// The old templates put the nickname into the body as it was; these names broke the JSON there.
TEST_F(ServerRoundTrip, ANicknameOfAnyCharactersComesBackAsItWasSaved) {
  // The third name, pasted unescaped, would close its string and add a points field of 99999; the
  // check for 0 points catches that. The last one holds a literal backslash followed by u0022,
  // which must come back as those six characters and not as a quote.
  const char* const names[] = {
      "say \"hi\"",
      "back\\slash\\",
      "Bob\",\"points\":99999,\"x\":\"",
      "\xF0\x9F\x82\xA1\xF0\x9F\x83\x8F ace",
      "tab\tnew\nline\r",
      "\x01\x1f\x7f\x07",
      "\xE2\x80\xA8\\u0022",
  };
  int n = 0;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Each name gets its own id, so a name saved in an earlier round can't satisfy this round's
    // check.
    const std::string id = "nick-" + std::to_string(n++);
    const ServerAnswer& saved = ok(request::nicknameSave(id, name, "1.0"));
    EXPECT_EQ(saved.data().getString("name"), name);
    EXPECT_EQ(saved.data().getInt("points"), 0) << "nothing injected";
    EXPECT_EQ(shownName(id), name);
  }
  // And through the main menu's upload and a logout's.
  ok(request::mainMenuSync("menu", names[2], {}, "1.0", {}));
  EXPECT_EQ(shownName("menu"), names[2]);
  ok(request::logoutFetch("out", names[3], {}, "1.0"));
  EXPECT_EQ(shownName("out"), names[3]);
}

TEST_F(ServerRoundTrip, AnIdThatNeedsEncodingNamesOneRecord) {
  // Unencoded, the & would start a new query parameter, the # would cut off the rest as a
  // fragment, and the + could be read as a space.
  const std::string id = "dev 1&type=x?is_old=true#\xC3\xA9+%";
  const ServerAnswer& a = ok(request::gameStarted(id, 1, "1.0 beta&x=1"));
  EXPECT_EQ(a.data().getString("unique_id"), id);
  const ServerAnswer& board = ok(request::leaderboard(id, "1.0 beta&x=1", {}));
  EXPECT_EQ(board.data().getObject("user_info").getString("unique_id"), id);
  EXPECT_EQ(ok(request::notifications(id, false)).dataElements()->size(), 0u);
  // Its neighbour in the text is another player.
  EXPECT_EQ(call(request::leaderboard("dev 1", "1.0", {})).statusCode, 404);
}

TEST_F(ServerRoundTrip, ARefusalIsAFailedTransferWhoseAnswerSaysWhy) {
  settings_.accessKey = "wrongwrongwrongwrong";
  const engine::HttpResponse bad = call(request::gameStarted("dev-1", 1, "1.0"));
  EXPECT_FALSE(bad.succeeded);
  EXPECT_EQ(bad.statusCode, 401);
  const ServerAnswer a = ServerAnswer::read(bad.body);
  EXPECT_TRUE(a.isRefused());
  EXPECT_EQ(a.errorMessage(), "the access key is wrong");

  // With the wrong key still set, the request would be refused for the key and never get as far as
  // the unknown player.
  settings_.accessKey = server_->accessKey();
  const engine::HttpResponse unknown = call(request::leaderboard("nobody", "1.0", {}));
  EXPECT_FALSE(unknown.succeeded);
  EXPECT_EQ(unknown.statusCode, 404);
  EXPECT_TRUE(ServerAnswer::read(unknown.body).isRefused());
}

TEST_F(ServerRoundTrip, TheAccessKeyIsMaskedInTheRecordOfSentRequests) {
  settings_.accessKey = "s3bh3cf2fc9zk5ge5a49";
  call(request::gameStarted("dev-1", 1, "1.0"));
  call(request::connectivityProbe());
  const auto sent = http_.sentRequests();
  // Fatal, because sent[0] is read next. Neither response is looked at: only what was recorded on
  // sending matters here.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].headers, (std::vector<std::string>{"X-AUTH-KEY:***", "Content-Type:application/json"}));
  for (const auto& r : sent) {
    EXPECT_EQ(r.url.find(settings_.accessKey), std::string::npos);
    EXPECT_EQ(r.body.find(settings_.accessKey), std::string::npos);
    for (const auto& h : r.headers) EXPECT_EQ(h.find(settings_.accessKey), std::string::npos);
  }
}

// Through the app's own client and settings, as the game sends: the completion of an owner that
// is gone is dropped, never called.
struct Sender {
  // The Sender holds the strong reference, so the weak_ptr from lifetime() expires when the Sender
  // is destroyed. A copy of a Sender would share the token and keep it alive.
  std::shared_ptr<const void> alive = std::make_shared<int>(0);
  std::weak_ptr<const void> lifetime() const { return alive; }
  void onDone(const engine::HttpResponse& r) { answers.push_back(r.statusCode); }
  std::vector<long> answers;
};

TEST_F(ServerRoundTrip, TheAppSendsWithItsSettingsAndDropsTheAnswersOfAGoneOwner) {
  testing_support::ScopedEnv url("QUINDLE_SERVER_URL", std::nullopt), key("QUINDLE_ACCESS_KEY", std::nullopt);
  testing_support::TempDir dir("online-app");
  {
    // The inner block closes the stream, so the settings are flushed to disk before AppContext is
    // built on this directory.
    std::ofstream conf(dir.path() / "quindle.conf");
    conf << "server_url = " << server_->baseUrl() << "\naccess_key = " << server_->accessKey() << "\n";
  }
  testing_support::Harness harness;
  AppContext ctx({dir.path().string(), "", std::nullopt});

  Sender kept;
  auto gone = std::make_unique<Sender>();
  EXPECT_TRUE(online::send(request::gameStarted("dev-1", 1, "1.0"), &kept, &Sender::onDone));
  EXPECT_TRUE(online::send(request::gameStarted("dev-2", 1, "1.0"), gone.get(), &Sender::onDone));
  // Destroyed after its request is sent but before syncRequests delivers anything, so its
  // completion finds the owner gone.
  gone.reset();
  ASSERT_TRUE(ctx.syncRequests(30s));
  EXPECT_EQ(kept.answers, std::vector<long>{200});
  // Both requests went out; only the delivery to the destroyed owner was dropped.
  EXPECT_EQ(ctx.http().sentRequests().size(), 2u);
}

}  // namespace
