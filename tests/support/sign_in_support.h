#pragma once
// The desktop's sign-in services in a test: the stand-ins given the test identities of the
// settings, the controller's platform made anew with the Google sign-in hooks (and a device id
// of its own; the store page goes to the application's opener), and afterwards every stand-in
// signed out and the player's record cleared.

#include <filesystem>
#include <memory>
#include <string>

#include "app/build_settings.h"
#include "app/desktop_sign_in.h"
#include "app/game_controller.h"
#include "engine/services/application.h"
#include "platform/extras.h"
#include "platform/extras_impl_desktop.h"
#include "platform/user_login_info.h"
#include "plugins/social.h"

namespace testing_support {

// A player for each of the three services, as quindle.conf would give them.
inline BuildSettings withTestIdentities(BuildSettings s = {}) {
  s.facebookTestId = "fb-1094";
  s.facebookTestName = "Ada Lovelace";
  s.facebookTestFirstName = "Ada";
  s.facebookTestLastName = "Lovelace";
  s.facebookTestEmail = "ada@example.org";
  s.googleTestId = "g-2207";
  s.googleTestDisplayName = "Grace Hopper";
  s.googleTestFirstName = "Grace";
  s.googleTestLastName = "Hopper";
  s.googleTestEmail = "grace@example.org";
  s.playGamesTestId = "pg-3141";
  s.playGamesTestDisplayName = "Alan T.";
  s.playGamesTestName = "Alan";
  s.playGamesTestTitle = "Codebreaker";
  return s;
}

class DesktopSignIn {
 public:
  // dataDir: where the stand-ins remember sign-ins (empty: nowhere); deviceIdPath as the
  // platform keeps it (empty: a fresh id in memory).
  explicit DesktopSignIn(const BuildSettings& settings = {}, const std::filesystem::path& dataDir = {},
                         const std::string& deviceIdPath = {}) {
    plugins::resetSocialStandIns();
    userLoginInfo_val = UserLoginInfo{};
    GameController* gc = GameController::getInstance();
    gc->listenToProviders();
    ExtrasDesktopConfig config;
    config.deviceIdPath = deviceIdPath;
    config.storeUrl = settings.storeUrl;
    config.openUrl = [](const std::string& url) { engine::Application::instance().openURL(url); };
    connectDesktopSignIn(settings, dataDir, config);
    Extras* extras = gc->getExtras();
    extras->setImpl(std::make_unique<ExtrasImplDesktop>(extras, std::move(config)));
  }
  ~DesktopSignIn() {
    plugins::resetSocialStandIns();
    userLoginInfo_val = UserLoginInfo{};
  }
  DesktopSignIn(const DesktopSignIn&) = delete;
  DesktopSignIn& operator=(const DesktopSignIn&) = delete;

  std::string deviceId() const { return GameController::getInstance()->getExtras()->impl()->getUniqueID(); }
};

}  // namespace testing_support
