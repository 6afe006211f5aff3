#pragma once
// A game screen in a test, opened as the main menu opens it: the options read from the store and
// this build taken for the current version. The first-run sequence and the sign-in choice are
// over unless asked for. The process-wide values it sets are put back when it goes. Link
// `gameplay` to use it.

#include <memory>
#include <string>

#include "app/game_controller.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/screen_globals.h"
#include "tests/support/harness.h"

namespace testing_support {

struct ScreenOptions {
  bool firstRun = false;     // the stored "isFirst": how to play comes first
  bool offerSignIn = false;  // the process's first screen: the sign-in choice is offered
  std::string serverVersion = kCheckedGameVersion;
};

class GameScreen {
 public:
  GameScreen() = default;
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;
  ~GameScreen() {
    isLoadFirstTime = savedFirstTime_;
    currentVersionOfGame = savedVersion_;
  }

  // A new game screen in the harness's running scene.
  GamePlay* open(Harness& h, const ScreenOptions& o = {}) {
    GameController::getInstance()->setBoolForKey("isFirst", o.firstRun);
    isLoadFirstTime = o.offerSignIn;
    currentVersionOfGame = o.serverVersion;
    loadOptionGlobals();
    return h.scene()->addChild(std::make_unique<GamePlay>(0));
  }

  // Presses the options' start button; false when it is not on screen.
  static bool pressStart(Harness& h) { return h.tapNamed("btnStartGame"); }

 private:
  bool savedFirstTime_ = isLoadFirstTime;
  std::string savedVersion_ = currentVersionOfGame;
};

}  // namespace testing_support
