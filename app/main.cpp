// The desktop entry. For now it runs the engine headless for a number of frames; the window
// and the automation driver come with the backend.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/services/file_utils.h"

static void usage() {
  std::puts("usage: quindle [--headless] [--frames N] [--version] [--help]");
}

int main(int argc, char** argv) {
  long frames = 60;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version") {
      std::printf("quindle %s\n", QUINDLE_VERSION);
      return 0;
    } else if (arg == "--help") {
      usage();
      return 0;
    } else if (arg == "--frames" && i + 1 < argc) {
      frames = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--headless") {
    } else {
      std::fprintf(stderr, "quindle: unknown option %s\n", arg.c_str());
      usage();
      return 2;
    }
  }
  engine::FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
  engine::HeadlessBackend::install();
  engine::Director director;
  director.runWithScene(engine::Scene::create());
  for (long i = 0; i < frames && !director.isEnded(); ++i) director.step(float(director.getAnimationInterval()));
  return 0;
}
