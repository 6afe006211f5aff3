#pragma once
// Installs the SDL pictures and sound into the engine's services.

namespace engine {

class SdlBackend {
 public:
  // Pictures decoded with SDL_image (so frames can be drawn offscreen) and sounds only
  // recorded: for --headless runs, tests and benchmarks. Needs no display.
  static void installHeadless();
  // Pictures as above and sound through SDL2_mixer (silent when no device opens).
  static void installWindowed();
  // Drops pictures and sound and closes SDL; the engine is back to header-only pictures.
  static void shutdown();
};

}  // namespace engine
