#pragma once
// The game against the real game server: a headless engine, the app's context on a scratch data
// folder whose quindle.conf names the server (started by the fixture) and the probe page, the
// desktop's sign-in stand-ins with a test identity for each service, and the scenes of the game
// registered. Frames wait for the requests in flight, so a run is the same however fast the
// server answers.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_context.h"
#include "app/app_delegate.h"
#include "app/data_folder.h"
#include "app/game_controller.h"
#include "engine/services/application.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/http_client.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/screen_globals.h"
#include "online/menu_main.h"
#include "online/server_answer.h"
#include "online/server_link.h"
#include "online/server_request.h"
#include "plugins/plugin_layer.h"
#include "tests/support/controller_support.h"
#include "tests/support/harness.h"
#include "tests/support/option_globals.h"
#include "tests/support/server_process.h"
#include "tests/support/sign_in_support.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// An address where nothing listens.
inline constexpr const char* kNowhere = "http://127.0.0.1:1";

struct OnlineFixture : ::testing::Test {
  Harness h;
  std::unique_ptr<ServerProcess> server = std::make_unique<ServerProcess>();
  TempDir dir{"online"};
  std::unique_ptr<AppContext> ctx;
  std::unique_ptr<DesktopSignIn> signIn;
  ScopedScene menu{1, [](int) { return MenuMain::scene(); }};
  ScopedScene game{4, [](int arg) { return GamePlay::scene(arg); }};
  SavedOptionGlobals options;
  bool savedFirstTime = isLoadFirstTime;
  std::string savedVersion = currentVersionOfGame;
  std::deque<online::ServerAnswer> answers;

  // Lines added to quindle.conf (after server_url, probe_url and access_key).
  virtual std::string extraConfig() { return {}; }
  virtual std::string probeUrl() { return server->baseUrl() + "/"; }

  void SetUp() override {
    auto& files = engine::FileUtils::instance();
    bool known = false;
    for (const auto& p : files.searchPaths()) known = known || p == QUINDLE_ASSETS_DIR;
    if (!known) files.addSearchPath(QUINDLE_ASSETS_DIR);
    ASSERT_TRUE(server->ok()) << server->error();
    std::ofstream(dir.path() / BuildSettings::kFileName)
        << "server_url = " << server->baseUrl() << "\nprobe_url = " << probeUrl()
        << "\naccess_key = " << server->accessKey() << "\n"
        << extraConfig();
    ctx = std::make_unique<AppContext>(AppOptions{dir.path().string(), "", 7});
    signIn = std::make_unique<DesktopSignIn>(withTestIdentities(ctx->settings()), std::filesystem::path(),
                                             (dir.path() / kDeviceIdFileName).string());
    GameController::getInstance()->loadSwitches();
    fillSettingName();
    // Addresses are recorded, never opened in a browser.
    engine::Application::instance().setOpener([](const std::string&) { return true; });
    plugins::PluginLayer::instance().clear();
    engine::AudioEngine::instance().clearPlayed();
    isLoadFirstTime = false;
    currentVersionOfGame = kCheckedGameVersion;
    GameController::getInstance()->setBoolForKey("isFirst", false);
    GameController::getInstance()->setIntegerForKey("totalWildCard", 4);
    h.runEmptyScene();
  }

  void TearDown() override {
    h.runEmptyScene();
    h.frame();
    signIn.reset();
    ctx.reset();
    if (server && server->ok()) {
      EXPECT_EQ(server->stop(), 0) << "quindle-server did not stop cleanly";
    }
    isLoadFirstTime = savedFirstTime;
    currentVersionOfGame = savedVersion;
    GameController::getInstance()->loadSwitches();
    engine::Application::instance().setOpener(nullptr);
  }

  GameController* gc() { return GameController::getInstance(); }
  GamePlay* screen() { return GamePlay::gamePlayObject; }
  std::string deviceId() { return signIn->deviceId(); }

  // Simulated time, each frame after the requests in flight have finished.
  void play(double seconds) {
    const long frames = std::lround(seconds / Harness::kFrame);
    for (long i = 0; i < frames; ++i) {
      ctx->http().waitForIdle(std::chrono::seconds(30));
      h.frame();
    }
  }
  // Frames until `done` holds, at most `seconds` of simulated time; false when it never did.
  bool playUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += Harness::kFrame) {
      if (done()) return true;
      play(Harness::kFrame);
    }
    return done();
  }

  // A game screen as the main menu opens it.
  GamePlay* openGame() {
    gc()->createScene(4, 0);
    h.frame();
    return screen();
  }

  // One request straight to the server, answered before this returns; the answer is kept for the
  // test.
  const online::ServerAnswer& ask(const online::ServerCall& call) {
    std::optional<engine::HttpResponse> got;
    online::send(ctx->http(), ctx->settings(), call, std::nullopt, [&got](const engine::HttpResponse& r) { got = r; });
    for (int i = 0; i < 3000 && !got; ++i) {
      ctx->http().waitForIdle(std::chrono::milliseconds(10));
      ctx->http().pollCompletions();
    }
    EXPECT_TRUE(got && got->succeeded) << "request " << int(call.id) << (got ? ": " + got->body : "");
    return answers.emplace_back(online::ServerAnswer::read(got ? got->body : ""));
  }
  // A player's record as the server holds it now (an update that adds nothing).
  const online::ServerAnswer& record(const std::string& id) {
    return ask(online::request::gameStarted(id, 0, online::appVersion()));
  }

  int stored(const char* key) { return gc()->getIntegerForKey(key, -1); }
  void storeCounters(int points, int used, int wins, int played) {
    gc()->setIntegerForKey("offlinePoints", points);
    gc()->setIntegerForKey("usedWildCard", used);
    gc()->setIntegerForKey("totalWin", wins);
    gc()->setIntegerForKey("totalPlayed", played);
  }
  // Whether any of the sign-in services was asked for anything.
  bool providerAsked() {
    for (const std::string& r : plugins::PluginLayer::instance().requests())
      for (const char* service : {"Facebook", "Google", "PlayGames"})
        if (r.find(service) != std::string::npos && r.rfind("listen", 0) != 0 && r.rfind("init", 0) != 0) return true;
    return false;
  }
  // The address of the last request sent to the game server.
  std::string lastUpdateUrl() {
    std::string url;
    for (const auto& r : ctx->http().sentRequests())
      if (r.url.find("/user/update/") != std::string::npos) url = r.url;
    return url;
  }
};

}  // namespace testing_support
