#pragma once
// The launch sequence. (The window backend stops the frame loop while the app is in the
// background and restarts it when it comes back.)

#include "engine/core/geometry.h"
#include "engine/core/view.h"

// Tall screens show the whole design width, others the whole height (exactly 1.77 is "other").
engine::FitPolicy fitPolicyForFrame(engine::Size framePixels);

class AppDelegate {
 public:
  // Registers with the plugin layer, sets the design resolution and frame rate, fills
  // SettingName and opens the splash (scene 0).
  bool applicationDidFinishLaunching(engine::Size framePixels);
};
