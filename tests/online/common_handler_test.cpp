// The common completion of the game screen's uploads and leaderboard reads, reached through the
// real frame and the app's client: whatever the answer, the loading animation goes; a failed
// transfer or a refusal shows the connection-error popup only while the high-score panel is
// open; a malformed body is an answer without payload, never an error for the player.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/app_context.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "game/options.h"
#include "game/screen_globals.h"
#include "game/table_constants.h"
#include "online/server_link.h"
#include "online/server_request.h"
#include "tests/support/server_process.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/screen_fixture.h"

namespace {

using namespace std::chrono_literals;

// Answers every request with whatever the test set.
class StubServer {
 public:
  StubServer() {
    auto answer = [this](const httplib::Request&, httplib::Response& res) {
      res.status = status_;
      res.set_content(body_, "application/json");
    };
    http_.Post(R"(/.*)", answer);
    http_.Get(R"(/.*)", answer);
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~StubServer() {
    http_.stop();
    thread_.join();
  }
  void answer(int status, std::string body) {
    status_ = status;
    body_ = std::move(body);
  }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server http_;
  int port_ = 0;
  int status_ = 200;
  std::string body_;
  std::thread thread_;
};


struct CommonHandler : ScreenFixture {
  static void SetUpTestSuite() {
    server = new testing_support::ServerProcess();
    ASSERT_TRUE(server->ok()) << server->error();
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(server->stop(), 0);
    delete server;
    server = nullptr;
  }

  // The app's context for the game screen, speaking to `url` with `key`.
  void connect(const std::string& url, const std::string& key) {
    context.reset();
    std::ofstream(dir.path() / "quindle.conf") << "server_url = " << url << "\naccess_key = " << key << "\n";
    context = std::make_unique<AppContext>(AppOptions{dir.path().string(), "", std::nullopt});
  }
  void sync() { ASSERT_TRUE(context->syncRequests(30s)); }

  static testing_support::ServerProcess* server;
  testing_support::ScopedEnv url{"QUINDLE_SERVER_URL", std::nullopt}, key{"QUINDLE_ACCESS_KEY", std::nullopt};
  testing_support::TempDir dir{"common-handler"};
  std::unique_ptr<AppContext> context;
  StubServer stub;
};
testing_support::ServerProcess* CommonHandler::server = nullptr;

TEST_F(CommonHandler, EveryAnswerHidesTheLoadingAndOnlyAFailureOnTheOpenPanelShowsTheError) {
  struct Case {
    const char* what;
    enum { Dead, Stub, Server } where;
    bool rightKey;
    int status;
    const char* body;
    bool error;  // the connection-error popup, when the panel is open
  } cases[] = {
      {"a failed transfer", Case::Dead, true, 0, "", true},
      {"a refusal of the server (wrong key)", Case::Server, false, 0, "", true},
      {"an error envelope with status 200", Case::Stub, true, 200, R"({"error":"busy"})", true},
      {"an error page", Case::Stub, true, 502, "<html>Bad Gateway</html>", true},
      {"a malformed body", Case::Stub, true, 200, "<html>Welcome to the hotel wifi</html>", false},
      {"an answer without payload", Case::Stub, true, 200, "{}", false},
      {"an update answer", Case::Server, true, 0, "", false},
  };
  for (const Case& c : cases) {
    for (bool panelOpen : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (panelOpen ? ", panel open" : ", panel closed"));
      const std::string address = c.where == Case::Dead ? testing_support::deadLoopbackAddress()
                                  : c.where == Case::Stub ? stub.baseUrl()
                                                          : server->baseUrl();
      connect(address, c.rightKey ? server->accessKey() : "wrongwrongwrongwrong");
      stub.answer(c.status, c.body);
      open();
      if (panelOpen) popups().show(popup::kHighScores);
      game->showLoading();

      game->sendGameStarted(1);
      EXPECT_TRUE(game->isLoadingVisible()) << "the answer comes later";
      sync();
      EXPECT_FALSE(game->isLoadingVisible());
      EXPECT_EQ(popups().isConnectionErrorVisible(), panelOpen && c.error);
    }
  }
}

// A won game's score report: what it carried stays owed until the server has counted it, so a
// failed report goes again with the next upload and a counted one is not counted twice.
TEST_F(CommonHandler, TheScoreReportIsAcknowledgedOnlyWhenTheServerCountsIt) {
  struct Case {
    const char* what;
    enum { Dead, Stub, Server } where;
    bool rightKey;
    bool counted;
  } cases[] = {
      {"a failed transfer", Case::Dead, true, false},
      {"a refusal of the server (wrong key)", Case::Server, false, false},
      {"an error envelope", Case::Stub, true, false},
      {"the server counts it", Case::Server, true, true},
  };
  GameController* gc = GameController::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string address = c.where == Case::Dead ? testing_support::deadLoopbackAddress()
                                : c.where == Case::Stub ? stub.baseUrl()
                                                        : server->baseUrl();
    connect(address, c.rightKey ? server->accessKey() : "wrongwrongwrongwrong");
    stub.answer(200, R"({"error":"busy"})");
    open();
    gc->setIntegerForKey("offlinePoints", 100);
    gc->setIntegerForKey("totalWin", 1);
    gc->setIntegerForKey("usedWildCard", 2);
    gc->setBoolForKey("unlimitedwildcard", true);
    GameMode = 3, WildCardMode = 2, TotalWildCard = 2;
    game->calculateScore(1);  // 450, reported with what was owed: 550 points, 2 wins, 2 used
    ASSERT_EQ(gc->getIntegerForKey("offlinePoints", 0), 550);
    // Points earned while the report is on its way are not the report's to acknowledge.
    gc->setIntegerForKey("offlinePoints", 560);
    sync();
    EXPECT_EQ(gc->getIntegerForKey("offlinePoints", 0), c.counted ? 10 : 560);
    EXPECT_EQ(gc->getIntegerForKey("totalWin", 0), c.counted ? 0 : 2);
    EXPECT_EQ(gc->getIntegerForKey("usedWildCard", 0), c.counted ? 0 : 2);
  }
}

// Each request of the common completion, sent as its sender sends it, reaches the server and
// comes back to the screen.
TEST_F(CommonHandler, TheScreensRequestsReachTheServerAndComeBack) {
  connect(server->baseUrl(), server->accessKey());
  open();
  popups().show(popup::kHighScores);
  const std::string id = online::uniqueId();
  struct Sent {
    const char* what;
    online::ServerCall call;
  } sent[] = {
      {"game started", online::request::gameStarted(id, 1, "1.0")},
      {"score report", online::request::scoreReport(id, {500, 90, 1, 200, 0}, "1.0")},
      {"video reward", online::request::wildCardReward(id, 5, "1.0")},
      {"nickname", online::request::nicknameSave(id, "Ada \"A\" \\", "1.0")},
      {"leaderboard, week", online::request::leaderboard(id, "1.0", {1, 4, 2026, 3, 11})},
  };
  SubLeaderValue = 4;
  for (const Sent& s : sent) {
    SCOPED_TRACE(s.what);
    game->showLoading();
    ASSERT_TRUE(online::send(s.call, game, &GamePlay::onAdsFetchCompleted));
    sync();
    EXPECT_FALSE(game->isLoadingVisible());
    EXPECT_FALSE(popups().isConnectionErrorVisible()) << "answered, so no error on the open panel";
  }
  SubLeaderValue = 1;
  const auto requests = context->http().sentRequests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].url, server->baseUrl() + "/user/update/" + online::percentEncode(id));
}

// A board or an update answer from a server gone wrong is read as far as it makes sense: rows of
// the wrong shape, members of the wrong type, too many rows, absurd numbers and codes never crash
// the screen, never show more than ten rows, and never name a picture outside its folder.
TEST_F(CommonHandler, AHostileBoardOrRewardAnswerIsReadSafely) {
  std::string manyRows;
  for (int i = 0; i < 40; ++i) manyRows += std::string(i ? "," : "") + R"({"unique_id":"p)" + std::to_string(i) + R"(","name":"P"})";
  const std::string longName(5000, 'W');
  const char* weird[] = {
      R"({"data":{"leaderBoardData":[1,"two",null,[3],{"name":7,"points":"9000","country_code":"../../etc/passwd"}]}})",
      R"({"data":{"leaderBoardData":[{"unique_id":"x","points":1e300,"game_win_percentage":-1e300,"rankNum":-2147483648,"current_level_number":99999,"country_code":"DE"}],"user_info":"me"}})",
      R"({"data":{"leaderBoardData":{"0":{}},"user_info":{"rankNum":2147483647,"unique_id":5}}})",
      R"({"data":{"leaderBoardData":[{"name":")" "LONGNAME" R"(","country_code":"d\u0000"}]}})",
      R"({"data":{"wild_card_bonus":[{"type":"day_points_wild_card","wild_card":-5,"day_points":2147483647},{"type":"status_change_wild_card","status_change_points":2147483647},{"type":7},"x",null],"status":{"a":1},"wild_card":"lots","points":1e30,"rankNum":"first"}})",
      R"({"data":{"wild_card_bonus":{"type":"day_points_wild_card"},"total_game_win":2147483647,"lowest_game_time":-1,"lowest_move":-2147483648}})",
  };
  connect(stub.baseUrl(), server->accessKey());
  open();
  popups().show(popup::kHighScores);
  game->setGameState(table::kStateWon);
  std::vector<std::string> bodies(std::begin(weird), std::end(weird));
  bodies.push_back(R"({"data":{"leaderBoardData":[)" + manyRows + "]}}");
  for (std::string body : bodies) {
    if (const size_t at = body.find("LONGNAME"); at != std::string::npos) body.replace(at, 8, longName);
    SCOPED_TRACE(body.substr(0, 120));
    stub.answer(200, body);
    game->fetchLeaderbord();
    sync();
    game->sendScoreReport(1, 1, 1, 1, 0);
    sync();
    int shown = 0;
    for (int i = 0; i < LeaderboardPanel::kRows; ++i) {
      const LeaderboardRow& row = game->leaderboard().rows[size_t(i)];
      shown += row.group->isVisible();
      EXPECT_EQ(row.flag->getTextureName().rfind("flags/", 0), 0u) << row.flag->getTextureName();
      EXPECT_EQ(row.flag->getTextureName().find(".."), std::string::npos);
      EXPECT_LE(row.name->getContentSize().width, 260);
    }
    EXPECT_LE(shown, LeaderboardPanel::kRows);
    EXPECT_FALSE(popups().isConnectionErrorVisible()) << "an answer, however odd, is no failure";
  }
}

TEST_F(CommonHandler, AnAnswerForAScreenThatIsGoneIsDropped) {
  connect(server->baseUrl(), server->accessKey());
  open();
  game->sendGameStarted(1);
  game->sendNotificationsRequest(true);
  game->removeFromParent();
  game = nullptr;
  h.frame();  // the screen is freed at the end of the frame
  sync();     // the answers arrive; calling into the screen now would be a use after free
  EXPECT_EQ(context->http().sentRequests().size(), 2u);
}

}  // namespace
