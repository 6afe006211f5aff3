// One frame of the table into the offscreen software canvas: 60 card-sized sprites over a
// full-screen background, as the game screen draws them, alone or with a running particle effect
// from the generated assets. Reports microseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/core/display_list.h"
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
// `windowScale`: pixels a design unit, as a 540 x 960 window draws (0.75) or one to one (1).
// `dragged`: one card moves every frame and only what changed is redrawn, as the window does.
void drawTable(benchmark::State& state, bool turned, bool faded, const std::string& effect = "",
               float replay = 0, float windowScale = 1, bool dragged = false) {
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
    Node* card = scene->getChildren().back();
    director.runWithScene(std::move(scene));
    director.getView().setFrameSize({720 * windowScale, 1280 * windowScale});
    auto canvas = SdlCanvas::createOffscreen(int(720 * windowScale), int(1280 * windowScale));
    FrameDamage damage;
    long pixels = 0;
    const Vec2 cardStart = card->getPosition();
    int step = 0;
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
      if (dragged) {
        // To and fro over its neighbours, a few units a frame as a hand drags it.
        const int phase = step++ % 80;
        card->setPosition(cardStart + Vec2{float(phase < 40 ? phase : 80 - phase) * 3, float(phase < 40 ? phase : 80 - phase) * -2});
        const auto& areas = damage.update(director);
        canvas->redraw(damage.current(), areas, windowScale);
        for (const auto& a : areas) pixels += a.area();
      } else {
        canvas->drawFrame(director, windowScale);
      }
      benchmark::ClobberMemory();
    }
    if (dragged && state.iterations() > 0) state.counters["pixels"] = double(pixels) / double(state.iterations());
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

// The table whole at a 540 x 960 window's scale: pictures are scaled once, then copied.
void BM_Frame60SpritesWindowScale(benchmark::State& state) { drawTable(state, false, false, "", 0, 0.75f); }
// A card dragged over the table: its old and new places redrawn, the rest kept.
void BM_DraggedCardRedraw(benchmark::State& state) { drawTable(state, false, false, "", 0, 0.75f, true); }

// Scaling one picture to a window's size, as happens once per picture and window size: the
// table's background (960 x 1600) for a 540 x 960 window, scaled and drawn.
void BM_ScaleBackgroundOnce(benchmark::State& state) {
  SdlBackend::installHeadless();
  std::vector<unsigned char> px(960 * 1600 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 4 == 3 ? 255 : i * 7 % 251);
  auto& cache = TextureCache::instance();
  cache.addTexture("bench_bg", cache.loader().createFromPixels("bench_bg", 960, 1600, px.data()));
  {
    Director director;
    director.getView().setFrameSize({540, 960});
    auto scene = Scene::create();
    scene->addChild(Sprite::create("bench_bg"))->setPosition(360, 640);
    director.runWithScene(std::move(scene));
    auto canvas = SdlCanvas::createOffscreen(540, 960);
    for (auto _ : state) {
      dropScaledPictures();
      canvas->drawFrame(director, 0.75f);
      benchmark::ClobberMemory();
    }
  }
  SdlBackend::shutdown();
}

}  // namespace

BENCHMARK(BM_ScaleBackgroundOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame60SpritesWindowScale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DraggedCardRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60SpritesSomeFaded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60TurnedSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60SpritesRocketTrail)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame60SpritesFirework)->Unit(benchmark::kMicrosecond);
