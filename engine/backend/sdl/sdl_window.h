#pragma once
// The desktop window: opens it, turns mouse, touch and keys into the engine's events, steps
// the director with the real frame time and shows what changed. A frame is drawn only when it
// can differ from the last one; when nothing runs (no action, no timer of every frame, no
// input) the window sleeps in the event wait until the next timer is due or input comes, and
// of a changed frame only the changed rectangles are redrawn and presented.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/geometry.h"

namespace engine {

class Director;
class SdlCanvas;

// How frames reach the screen.
enum class WindowRenderer {
  // Our own pixels in the window's framebuffer (SDL's framebuffer acceleration off unless the
  // environment asks for it): pictures scaled once, only changed rectangles drawn and presented.
  Surface,
  // SDL's software renderer: whole frames.
  Software,
  // SDL's accelerated renderer (GL, on llvmpipe where there is no GPU): whole frames.
  Accelerated,
};

// "surface", "software" or "opengl"; nothing for another name.
std::optional<WindowRenderer> windowRendererNamed(const std::string& name);
const char* windowRendererName(WindowRenderer renderer);

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Quindle";
  WindowRenderer renderer = WindowRenderer::Surface;
  // The window's icon, a picture file found through FileUtils; empty for none.
  std::string icon;
  // The size is a default, not the player's: it is scaled, keeping its shape, to the display's
  // density (a high-density display gets as many points, not as many pixels) and to the room
  // the display has for windows.
  bool fitToDisplay = false;
};

// One presented frame, for a benchmark or a log.
struct PresentedFrame {
  uint64_t number = 0;      // 1 for the first
  int64_t monotonicNs = 0;  // CLOCK_MONOTONIC when it was handed to the screen
  long pixels = 0;          // redrawn and presented
  int rects = 0;
};

class SdlWindow {
 public:
  // Longest step handed to the director after drawing: after a stall the game jumps no
  // further than this (a sleep while nothing ran adds its own length).
  static constexpr double kMaxFrameTime = 0.1;

  // Null, with a message, when no window can be opened (no display).
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string* error = nullptr);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  WindowRenderer renderer() const;
  // Our own pixels go to the display server from memory shared with it (X11's MIT-SHM), not
  // through SDL's framebuffer.
  bool presentsFromSharedMemory() const;
  // The drawable size in pixels (the view's frame size).
  Size frameSize() const;

  // Runs frames until the director ends or the window is closed.
  void run(Director& director);

  // Turns the events waiting in SDL's queue into the engine's (run() does this every frame).
  void processEvents(Director& director) { pollEvents(director); }

  // Shows what changed since the last frame without taking input (a script drives the window);
  // closing the window still ends the director. True when something was presented.
  bool showFrame(Director& director);

  // Called when the window is minimised and restored, or the system sends the app to the
  // background and back (after the director paused or resumed); once for each trip.
  std::function<void()> onEnterBackground;
  std::function<void()> onEnterForeground;
  // When the loop goes to sleep after a burst of frames (an animation, a drag, a scene built),
  // large pictures shown only through scaled copies let their own pixels go (read again when
  // a new size needs them), then this is called: a moment to give back memory the burst freed.
  // Not after every clock tick.
  std::function<void()> onSettle;
  static constexpr uint64_t kFramesBeforeSettle = 30;
  static constexpr double kSettleSleep = 0.25;  // a sleep at least this long ends a burst
  // Called after every presented frame.
  std::function<void(const PresentedFrame&)> onPresent;

  uint64_t framesPresented() const;

  // Writes the last drawn frame at the window's size, or the scene redrawn at the design size.
  bool saveScreenshot(Director& director, const std::string& path, bool atWindowSize, std::string* error = nullptr);

 private:
  struct Impl;
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  void pollEvents(Director& director, bool pump = true);
  void enterBackground(Director& director);
  void enterForeground(Director& director);
  bool present(Director& director);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
