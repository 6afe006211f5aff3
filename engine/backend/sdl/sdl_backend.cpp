/*
 * Swaps the texture loader and audio engine held by two global services: both install calls set
 * the same SDL loader and differ just in the audio engine, and shutdown clears either setup.
 */
#include "engine/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <memory>

#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_scaler.h"
#include "engine/backend/sdl/sdl_texture.h"
#include "engine/services/audio.h"
#include "engine/services/texture_cache.h"

namespace engine {

void SdlBackend::installHeadless() {
  TextureCache::instance().setLoader(std::make_unique<SdlTextureLoader>());
  AudioEngine::setInstance(std::make_unique<AudioEngine>());
}

void SdlBackend::installWindowed() {
  TextureCache::instance().setLoader(std::make_unique<SdlTextureLoader>());
  AudioEngine::setInstance(std::make_unique<SdlAudioEngine>());
}

}  // namespace engine

namespace engine {

void SdlBackend::shutdown() {
  // SDL_Quit stays last, after services and scaled pictures are cleared.
  AudioEngine::setInstance(nullptr);
  TextureCache::instance().setLoader(nullptr);
  sdl::ScaledPictures::instance().clear();
  SDL_Quit();
}

}  // namespace engine
