#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app_context.h"
#include "app/game_controller.h"
#include "tests/support/harness.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::Harness;

namespace {

// A data folder that does not exist yet, inside a scratch folder.
struct FreshDir {
  testing_support::TempDir scratch{"ctx"};
  fs::path path = scratch.path() / "data";
};

TEST(AppContext, OpensTheStoreInTheDataFolderAndReadsItsConfig) {
  Harness h;
  FreshDir fresh;
  const fs::path dir = fresh.path;
  fs::create_directories(dir);
  std::ofstream(dir / "quindle.conf") << "server_url = http://127.0.0.1:9\n";
  {
    AppContext ctx({dir.string(), "", 5});
    EXPECT_EQ(ctx.dataDir(), dir);
    EXPECT_EQ(ctx.settings().serverUrl, "http://127.0.0.1:9");
    GameController::getInstance()->setIntegerForKey("gameCounter", 3);
  }
  {
    AppContext ctx({dir.string(), "", std::nullopt});
    EXPECT_EQ(GameController::getInstance()->getIntegerForKey("gameCounter", 0), 3);
  }
  EXPECT_EQ(GameController::getInstance()->getStore(), nullptr);
}

// The game asks the controller whether new games deal winnable deals only: the file says so,
// the command line's switch turns it on whatever the file says, and it is off once the app goes.
TEST(AppContext, WinnableDealsComeFromTheFileOrTheCommandLine) {
  Harness h;
  FreshDir fresh;
  fs::create_directories(fresh.path);
  GameController* gc = GameController::getInstance();
  {
    AppContext ctx({fresh.path.string(), "", std::nullopt});
    EXPECT_FALSE(gc->isWinnableDeals());
  }
  {
    AppContext ctx({fresh.path.string(), "", std::nullopt, true});
    EXPECT_TRUE(gc->isWinnableDeals());
  }
  std::ofstream(fresh.path / "quindle.conf") << "winnable_deals = on\n";
  {
    AppContext ctx({fresh.path.string(), "", std::nullopt});
    EXPECT_TRUE(gc->isWinnableDeals());
  }
  EXPECT_FALSE(gc->isWinnableDeals());
}

TEST(AppContext, CompletionsArriveInTheFrameStepAndSyncWaitsForChains) {
  Harness h;
  h.runEmptyScene();
  httplib::Server server;
  server.Get("/n", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  FreshDir fresh;
  const fs::path dir = fresh.path;
  {
    AppContext ctx({dir.string(), "", std::nullopt});
    int done = 0;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/n";
    engine::HttpRequest second;
    second.url = url;
    second.onComplete = [&](const engine::HttpResponse& r) { done += r.succeeded ? 10 : 1000; };
    engine::HttpRequest first;
    first.url = url;
    first.onComplete = [&](const engine::HttpResponse& r) {
      done += r.succeeded ? 1 : 1000;
      ctx.http().send(second);  // a completion that sends the next request
    };
    ctx.http().send(first);
    ASSERT_TRUE(ctx.http().waitForIdle(std::chrono::seconds(5)));
    EXPECT_EQ(done, 0);  // nothing is delivered outside the frame step
    h.frame();
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(ctx.syncRequests(std::chrono::seconds(5)));
    EXPECT_EQ(done, 11);
  }
  server.stop();
  serving.join();
}

}  // namespace
