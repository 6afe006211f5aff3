#pragma once
// The application delegate: the launch sequence and the app's trips to the background and back.
// One lives for the whole process, made by the native entry.

#include "engine/core/geometry.h"
#include "engine/core/view.h"

// Tall screens show the whole design width, others the whole height (exactly 1.77 is "other").
engine::FitPolicy fitPolicyForFrame(engine::Size framePixels);

// The game options' server names, in the order the server numbers them (SettingName).
void fillSettingName();

class AppDelegate {
 public:
  AppDelegate();
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // Before the window (the GL view) is made: 8 bits of red, green, blue and alpha, a 24-bit
  // depth and an 8-bit stencil buffer, no multisampling.
  void initGLContextAttrs();
  // Registers with the plugin layer, sets the design resolution and frame rate, fills
  // SettingName and opens the splash (scene 0).
  bool applicationDidFinishLaunching(engine::Size framePixels);
  // The frame loop stops in the background and starts again on return; nothing is saved and
  // sound is left alone.
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  // Delegates alive now (the native entry makes a new one before the old one goes).
  static int liveCount();
};

// The native entry, called once when the program starts (on Android, by the engine's activity
// when it loads the library): makes the application delegate. An older one, left by an
// activity made again, is destroyed after the new one is made.
AppDelegate& nativeEntry();
// The delegate the native entry made; null before it ran.
AppDelegate* applicationDelegate();
