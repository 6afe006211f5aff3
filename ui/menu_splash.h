#pragma once
// Scene 0: the logo on white for at least 4 s while the stored data is loaded and the preload
// lists are worked through, one item a frame; then the main menu (scene 1).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"

class MenuSplash : public engine::Layer {
 public:
  static constexpr int kMinimumDisplayTag = 99;
  static constexpr float kLoadingStartDelay = 2.0f;
  static constexpr float kMinimumDisplayTime = 4.0f;

  // Pictures, sprite sheets, music and sound effects to warm the caches with.
  static std::vector<std::string> imageList, plistList, bgmList, sfxList;
  // The support contact shown at the lower right (a setting of the build).
  static std::string supportContact;

  static std::unique_ptr<engine::Scene> scene();
  // The pictures of the splash's first frame, to be read before it is built.
  static const std::vector<std::string>& firstPictures();
  MenuSplash();
  const char* typeName() const override { return "MenuSplash"; }

  void updateLoading(float dt);
  // Brings the stored settings and statistics into force before any other scene exists.
  static void loadStoredData();
  int getProgress() const { return progress_; }

 private:
  engine::Size visible_;
  int progress_ = 0;
};
