/*
 * Holds the one replaceable audio engine, whose base methods only note the file names they are
 * given.
 */
#include "engine/services/audio.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& slot() {
  static std::unique_ptr<AudioEngine> audio = std::make_unique<AudioEngine>();
  return audio;
}
}  // namespace

AudioEngine& AudioEngine::instance() { return *slot(); }

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> audio) {
  // Replacing destroys the previous engine, so references from instance() end here; null installs
  // a recording one.
  slot() = audio ? std::move(audio) : std::make_unique<AudioEngine>();
}

void AudioEngine::playEffect(const std::string& file) { played_.push_back(file); }
void AudioEngine::preloadEffect(const std::string& file) { preloaded_.push_back(file); }
void AudioEngine::preloadBackgroundMusic(const std::string& file) { preloaded_.push_back(file); }

}  // namespace engine
