// What a presented frame of a drag costs the program on a real X server (Xvfb): a card-sized
// picture moved over the felt each frame, the frame shown (the moved part redrawn and handed
// to the server), a frame's sleep between frames as a drag has. Through memory shared with the
// server without a round trip (the default on X11), and through SDL's framebuffer, which waits
// for the server after each frame; rounds of each in turn, as the machine's speed drifts.
// A timed run: prints the program's CPU time and the wall time of a frame, median and mean.
//
//   bench_present [--frames N]   frames a round (default 150), four rounds of each way
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/sprite.h"
#include "engine/services/texture_cache.h"
#include "tests/support/xvfb.h"

using namespace engine;

namespace {

int64_t nowNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

Sprite* addPicture(Scene* scene, const char* name, Color4B c, Size size, Vec2 at) {
  auto& cache = TextureCache::instance();
  // A picture of its own size; a card's has transparent corners.
  const int w = int(size.width), h = int(size.height);
  std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool corner = w < 720 && (x < 4 || x >= w - 4) && (y < 4 || y >= h - 4);
      unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = corner ? 0 : c.a;
    }
  cache.addTexture(name, cache.loader().createFromPixels(name, w, h, px.data()));
  Sprite* s = scene->addChild(Sprite::create(name));
  s->setPosition(at.x, at.y);
  return s;
}

struct Figures {
  std::vector<double> cpuUs, wallUs;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / double(v.size());
}

// One round: a window opened the given way, `frames` frames of the drag.
bool round(bool sdlFramebuffer, int frames, Figures& out) {
  if (sdlFramebuffer)
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  else
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  SdlBackend::installHeadless();
  std::string error;
  auto window = SdlWindow::open(WindowOptions{}, &error);
  if (!window || window->presentsFromSharedMemory() == sdlFramebuffer) {
    std::fprintf(stderr, "bench_present: no window of that way: %s\n", error.c_str());
    return false;
  }
  {
    Director director;
    director.getView().setFrameSize(window->frameSize());
    director.getView().setDesignResolution(View::kDefaultDesignSize, FitPolicy::FixedWidth);
    director.runWithScene(Scene::create());
    Scene* scene = director.getRunningScene();
    addPicture(scene, "felt", {20, 110, 40, 255}, {720, 1280}, {360, 640});
    Sprite* card = addPicture(scene, "card", {245, 245, 235, 255}, {100, 140}, {300, 600});
    window->showFrame(director);
    for (int i = 0; i < frames + 30; ++i) {
      const double a = i * 2 * 3.14159265 / 150;  // once round every 2.5 s at 60 a second
      card->setPosition(float(300 + 150 * (1 - std::cos(a))), float(600 + 200 * std::sin(a)));
      director.step(1.0f / 60);
      const int64_t cpu0 = nowNs(CLOCK_THREAD_CPUTIME_ID), wall0 = nowNs(CLOCK_MONOTONIC);
      window->showFrame(director);
      const int64_t cpu1 = nowNs(CLOCK_THREAD_CPUTIME_ID), wall1 = nowNs(CLOCK_MONOTONIC);
      if (i >= 30) {  // the first frames warm the scaled pictures up
        out.cpuUs.push_back(double(cpu1 - cpu0) / 1e3);
        out.wallUs.push_back(double(wall1 - wall0) / 1e3);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(16'000));
    }
  }
  window.reset();
  SdlBackend::shutdown();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 150;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_present [--frames N]\n");
      return 2;
    }
  }
  test::Xvfb x("1920x1080x24");
  if (x.display().empty()) {
    std::fprintf(stderr, "bench_present: cannot start Xvfb (Debian's xvfb)\n");
    return 1;
  }
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Figures shared, sdl;
  for (int r = 0; r < 4; ++r)
    if (!round(false, frames, shared) || !round(true, frames, sdl)) return 1;
  std::printf("a dragged card's frame on Xvfb, 540 x 960, %d frames each way in 4 rounds:\n", 4 * frames);
  for (auto [name, f] : {std::pair<const char*, Figures*>{"shared memory, no round trip", &shared},
                         {"SDL's framebuffer (XSync)", &sdl}})
    std::printf("  %-30s CPU %6.1f us a frame (mean %6.1f), wall %6.1f us (mean %6.1f)\n", name, median(f->cpuUs),
                mean(f->cpuUs), median(f->wallUs), mean(f->wallUs));
  return 0;
}
