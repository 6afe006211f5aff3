// One frame of the table into the offscreen software canvas: 60 card-sized sprites over a
// full-screen background, as the game screen draws them, alone or with a running particle effect
// from the generated assets. Reports microseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "engine/services/file_utils.h"
#include "engine/services/texture_cache.h"

using namespace engine;

namespace {

// A card-sized picture with a soft edge, so blending does real work.
void addCardPicture(const char* name, int w, int h) {
  std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      p[0] = uint8_t(200 + x % 50);
      p[1] = uint8_t(180 + y % 70);
      p[2] = 230;
      p[3] = edge ? 90 : 255;
    }
  auto& cache = TextureCache::instance();
  cache.addTexture(name, cache.loader().createFromPixels(name, w, h, px.data()));
}

constexpr float kFrame = 1.0f / 60;

// `effect`: a particle file; a burst is replayed every `replay` seconds, so it keeps running.
void drawTable(benchmark::State& state, bool turned, bool faded, const std::string& effect = "",
               float replay = 0) {
  SdlBackend::installHeadless();
  static const bool assetsFound = (FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR), true);
  (void)assetsFound;
  addCardPicture("bench_card", 90, 126);
  {
    Director director;
    director.getView().setFrameSize({720, 1280});
    director.getView().setDesignResolution(View::kDefaultDesignSize, FitPolicy::FixedWidth);
    auto scene = Scene::create();
    scene->addChild(ColorLayer::create({22, 92, 52, 255}, {720, 1280}));
    for (int i = 0; i < 60; ++i) {
      auto card = Sprite::create("bench_card");
      card->setPosition(float(60 + (i % 7) * 100), float(1100 - (i / 7) * 110));
      if (turned) card->setRotation(float(i * 7 % 40 - 20));
      if (faded && i % 5 == 0) card->setOpacity(180);  // a spent wild card, a pressed button
      if (i % 3 == 0) card->setOpacity(254);            // a marker: drawn as opaque
      scene->addChild(std::move(card), i);
    }
    ParticleSystem* particles = nullptr;
    if (!effect.empty()) {
      std::string error;
      auto system = ParticleSystem::create(effect, &error);
      if (!system) {
        state.SkipWithError(error.c_str());
      } else {
        system->setPosition(360, 640);
        particles = scene->addChild(std::move(system), 100);
        if (replay > 0) particles->schedule("replay", [particles](float) { particles->resetSystem(); }, replay);
      }
    }
    director.runWithScene(std::move(scene));
    auto canvas = SdlCanvas::createOffscreen(720, 1280);
    // Two seconds first, so the effect is at its usual strength rather than just starting.
    if (particles)
      for (int i = 0; i < 120; ++i) director.step(kFrame);
    size_t particleFrames = 0;
    for (auto _ : state) {
      // A running effect costs its simulation too, so each frame is a step and a draw.
      if (particles) {
        director.step(kFrame);
        particleFrames += particles->getParticleCount();
      }
      canvas->drawFrame(director, 1);
      benchmark::ClobberMemory();
    }
    if (particles && state.iterations() > 0)
      state.counters["particles"] = double(particleFrames) / double(state.iterations());
  }
  SdlBackend::shutdown();
}

// Upright cards at full or marker opacity: the table as it mostly is.
void BM_Frame60Sprites(benchmark::State& state) { drawTable(state, false, false); }
// One card in five half transparent: the software blitter's slower modulated path.
void BM_Frame60SpritesSomeFaded(benchmark::State& state) { drawTable(state, false, true); }
// Every card turned a little: drawn as textured shapes, the slowest case in software.
void BM_Frame60TurnedSprites(benchmark::State& state) { drawTable(state, true, false); }
// The table with a rocket's trail: an emitter that runs for as long as it lives.
void BM_Frame60SpritesRocketTrail(benchmark::State& state) { drawTable(state, false, false, "Rocket.plist"); }
// The table with a firework burst replayed every second: the most particles the game shows at once.
void BM_Frame60SpritesFirework(benchmark::State& state) { drawTable(state, false, false, "FireWork_9.plist", 1.0f); }

}  // namespace

BENCHMARK(BM_Frame60Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60SpritesSomeFaded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60TurnedSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60SpritesRocketTrail)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60SpritesFirework)->Unit(benchmark::kMicrosecond);
