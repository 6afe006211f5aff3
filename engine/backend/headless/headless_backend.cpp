/*
 * Sets up picture loading and audio for running without a window, and keeps each drawn quad as
 * plain data.
 */
#include "engine/backend/headless/headless_backend.h"

#include <memory>

#include "engine/services/audio.h"
#include "engine/services/texture_cache.h"

namespace engine {

void HeadlessBackend::install() {
  TextureCache::instance().setLoader(std::make_unique<HeaderTextureLoader>());
  AudioEngine::setInstance(std::make_unique<AudioEngine>());
}

void RecordingRenderer::drawQuad(const Quad& quad) {
  // Stores the texture's name, not its pointer, so an entry does not depend on the texture's
  // lifetime.
  entries_.push_back({quad.texture ? quad.texture->getName() : std::string{},
                      quad.toWorld.applyToRect({0, 0, quad.size.width, quad.size.height}), quad.color, quad.blend});
}

}  // namespace engine
