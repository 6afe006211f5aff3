// SDL runs without a display or a sound card in the tests (and in the programs they start),
// and the programs they start keep their data in a scratch folder, never the user's.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
const bool g_sdlEnv = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto data = std::filesystem::temp_directory_path() / ("quindle-sdl-tests-" + std::to_string(::getpid()));
  setenv("QUINDLE_DATA_DIR", data.c_str(), 1);
  return true;
}();
}  // namespace

// SDL's X11 driver starts D-Bus (for the screensaver and input methods), whose library keeps
// an allocation for the life of the process: not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
