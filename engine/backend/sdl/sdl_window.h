#pragma once
// The desktop window: opens it, turns mouse, touch and keys into the engine's events, steps
// the director with the real frame time at 60 frames a second and draws every frame.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/geometry.h"

namespace engine {

class Director;
class SdlCanvas;

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Quindle";
};

class SdlWindow {
 public:
  // Longest step handed to the director: after a stall the game jumps no further than this.
  static constexpr double kMaxFrameTime = 0.1;

  // Null, with a message, when no window can be opened (no display).
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string* error = nullptr);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The drawable size in pixels (the view's frame size).
  Size frameSize() const;

  // Runs frames until the director ends or the window is closed.
  void run(Director& director);

  // Turns the events waiting in SDL's queue into the engine's (run() does this every frame).
  void processEvents(Director& director) { pollEvents(director); }

  // Draws and shows one frame without taking input (a script drives the window); closing the
  // window still ends the director.
  void showFrame(Director& director);

  // Called when the window is minimised and restored (after the director paused or resumed).
  std::function<void()> onEnterBackground;
  std::function<void()> onEnterForeground;

  // Writes the last drawn frame at the window's size, or the scene redrawn at the design size.
  bool saveScreenshot(Director& director, const std::string& path, bool atWindowSize, std::string* error = nullptr);

 private:
  struct Impl;
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  void pollEvents(Director& director);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
