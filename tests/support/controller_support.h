#pragma once
// The game controller in a test: a fresh store behind it for the scope, and scene factories
// that are taken out again, so that nothing a test registers (a factory capturing the test's
// locals) outlives it in the process-wide controller.

#include <utility>

#include "app/game_controller.h"
#include "tests/support/temp_store.h"

namespace testing_support {

// A fresh store in a scratch folder behind GameController, its switches loaded from it.
class ControllerStore : public TempStore {
 public:
  explicit ControllerStore(const std::string& tag = "controller") : TempStore(tag) {
    GameController::getInstance()->setStore(&store());
    GameController::getInstance()->loadSwitches();
  }
  ~ControllerStore() { GameController::getInstance()->setStore(nullptr); }
  ControllerStore(const ControllerStore&) = delete;
  ControllerStore& operator=(const ControllerStore&) = delete;
};

// Registers a scene factory for the scope.
class ScopedScene {
 public:
  ScopedScene(int id, GameController::SceneFactory factory) : id_(id) {
    GameController::getInstance()->registerScene(id, std::move(factory));
  }
  ~ScopedScene() { GameController::getInstance()->unregisterScene(id_); }
  ScopedScene(const ScopedScene&) = delete;
  ScopedScene& operator=(const ScopedScene&) = delete;

 private:
  int id_;
};

}  // namespace testing_support
