// SDL runs without a display or a sound card in the tests (and in the programs they start).
#include <cstdlib>

namespace {
const bool g_sdlEnv = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
