#pragma once
// The game screen with the app's context, so that what the screen sends to the game server is
// recorded (the server's address leads nowhere: every request fails at once, and the screen
// keeps quiet about it). The server's setting names are filled as at launch.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/app_delegate.h"
#include "engine/services/application.h"
#include "engine/services/http_client.h"
#include "tests/support/controller_support.h"
#include "tests/support/option_globals.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/screen_fixture.h"

struct ChoicesFixture : ScreenFixture {
  testing_support::ScopedEnv url{"QUINDLE_SERVER_URL", std::nullopt}, key{"QUINDLE_ACCESS_KEY", std::nullopt};
  testing_support::TempDir dir{"choices"};
  testing_support::SavedOptionGlobals savedOptions;
  std::unique_ptr<AppContext> context;
  bool savedSound = gc->isSFXEnabled();

  void SetUp() override {
    ScreenFixture::SetUp();
    std::ofstream(dir.path() / "quindle.conf") << "server_url = http://127.0.0.1:1\n";
    context = std::make_unique<AppContext>(AppOptions{dir.path().string(), "", std::nullopt});
    // The context brings its own store.
    gc->setIntegerForKey("totalWildCard", 4);
    fillSettingName();
    engine::Application::instance().setOpener([](const std::string&) { return true; });
  }
  void TearDown() override {
    if (game) game->removeFromParent();
    game = nullptr;
    h.frame();
    context.reset();
    gc->setSFXEnabled(savedSound);
    engine::Application::instance().setOpener(nullptr);
    ScreenFixture::TearDown();
  }

  // The bodies of the updates sent so far, oldest first.
  std::vector<std::string> sentBodies() {
    std::vector<std::string> out;
    for (const auto& r : context->http().sentRequests())
      if (r.url.find("/user/update/") != std::string::npos) out.push_back(r.body);
    return out;
  }
  std::string lastBody() {
    const auto all = sentBodies();
    return all.empty() ? std::string() : all.back();
  }
  // A setting change as the server reads it: {"name":"value"}.
  static std::string settingBody(const std::string& name, int value) {
    return "{\"" + name + "\":\"" + std::to_string(value) + "\"}";
  }
  bool stored(const char* key, bool def) { return gc->getBoolForKey(key, def); }
};
