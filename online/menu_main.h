#pragma once
// Scene 1, the main menu: a short stop between the splash and the game. It shows the logo while
// it uploads the player's profile and settings, merges the server's answer (or, offline, takes
// the stored settings), asks which app version is current, and opens the game by itself.

#include <memory>

#include "engine/core/events.h"
#include "engine/core/scene.h"

namespace engine {
struct HttpResponse;
class MenuItem;
class MenuItemImage;
}  // namespace engine

class MenuMain : public engine::Layer {
 public:
  static constexpr const char* kPublisher = "Tamberlin USA";
  static constexpr float kPollInterval = 1.0f;

  // A new scene with one main menu, which opens the game when its sync ends.
  static std::unique_ptr<engine::Scene> scene();
  MenuMain();
  const char* typeName() const override { return "MenuMain"; }
  // Expires with the menu: the profile's answer is dropped once the menu is gone.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

  // The profile and settings upload (the completion merges them).
  void startDataGet();
  void onAdsFetchCompleted(const engine::HttpResponse& response);
  // The game screen, with no wild cards for a player who owns none.
  void playNormalCallback(engine::MenuItem* sender);
  // Every second while a signed-in player's record is asked for again.
  void loginLogoutScheduler(float dt);
  // The current app version. Its answer outlives the menu: one that comes after the game screen
  // was built is checked there on arrival.
  void getAppVersionCode();
  static void onAppVersionCodeFetchCompleted(const engine::HttpResponse& response);
  // Back (and backspace) end the application.
  void onKeyReleased(engine::KeyCode key);

  bool isStartPending() const { return start_; }
  float getScaleFactor() const { return scaleFactor_; }
  engine::MenuItemImage* playButton() const { return playButton_; }

 private:
  engine::Size visible_;
  float scaleFactor_ = 1;
  engine::MenuItemImage* playButton_ = nullptr;
  bool start_ = true;
  std::shared_ptr<const void> lifetime_ = std::make_shared<char>(0);
};
