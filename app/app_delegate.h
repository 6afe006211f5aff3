#pragma once
// The launch sequence and the app's trips to the background and back.

#include "engine/core/geometry.h"
#include "engine/core/view.h"

// Tall screens show the whole design width, others the whole height (exactly 1.77 is "other").
engine::FitPolicy fitPolicyForFrame(engine::Size framePixels);

class AppDelegate {
 public:
  // Registers with the plugin layer, sets the design resolution and frame rate, fills
  // SettingName and opens the splash (scene 0).
  bool applicationDidFinishLaunching(engine::Size framePixels);
  // The frame loop stops in the background; nothing is saved and sound is not touched.
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
};
