// Particle files: whatever the bytes, the reader refuses them with a reason or gives settings
// that a running effect turns into finite particles, never more than it allows.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/core/render.h"
#include "engine/nodes/particle_system.h"
#include "fuzz/fuzz_check.h"

namespace {

bool finite(float v) { return std::isfinite(v); }

// Checks every quad the effect draws.
class CheckingRenderer : public engine::Renderer {
 public:
  void drawQuad(const engine::Quad& q) override {
    FUZZ_CHECK(finite(q.size.width) && finite(q.size.height));
    const engine::AffineTransform& t = q.toWorld;
    FUZZ_CHECK(finite(t.a) && finite(t.b) && finite(t.c) && finite(t.d) && finite(t.tx) && finite(t.ty));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const engine::ParticleConfig::Result r = engine::ParticleConfig::parse(bytes);
  FUZZ_CHECK(r.config.has_value() != !r.error.empty());
  if (!r.config) return 0;
  const engine::ParticleConfig& c = *r.config;
  FUZZ_CHECK(c.maxParticles >= 0 && c.maxParticles <= engine::ParticleConfig::kMaxParticlesLimit);
  FUZZ_CHECK(c.life >= 0 && c.lifeVariance >= 0 && c.startSize >= 0);

  // Two seconds of the effect, drawn every tenth frame.
  engine::ParticleSystem system(c);
  system.setSeed(size);
  CheckingRenderer renderer;
  for (int frame = 0; frame < 120; ++frame) {
    system.update(1.0f / 60);
    FUZZ_CHECK(system.getParticleCount() <= size_t(c.maxParticles));
    if (frame % 10 == 9) system.draw(renderer, {}, {255, 255, 255, 255});
  }
  return 0;
}
