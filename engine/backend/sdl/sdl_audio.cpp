#include "engine/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef QUINDLE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <cstdio>

#include "engine/services/file_utils.h"

namespace engine {

namespace {

#ifdef QUINDLE_HAVE_ALSA
// ALSA reports every configuration it tried on a machine without a sound card, line by line.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// The library's own reports are held back while the device is looked for; a missing device is
// told once, below.
struct QuietSoundProbe {
  QuietSoundProbe() {
#ifdef QUINDLE_HAVE_ALSA
    snd_lib_error_set_handler(&quietAlsa);
#endif
  }
  ~QuietSoundProbe() {
#ifdef QUINDLE_HAVE_ALSA
    snd_lib_error_set_handler(nullptr);
#endif
  }
};

}  // namespace

SdlAudioEngine::SdlAudioEngine() {
  QuietSoundProbe quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "quindle: no sound device, sound is off\n");
    return;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "quindle: no sound device, sound is off\n");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(16);
  open_ = true;
}

SdlAudioEngine::~SdlAudioEngine() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(static_cast<Mix_Chunk*>(c));
  for (auto& [name, m] : music_)
    if (m) Mix_FreeMusic(static_cast<Mix_Music*>(m));
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void* SdlAudioEngine::chunkFor(const std::string& file) {
  auto it = chunks_.find(file);
  if (it != chunks_.end()) return it->second;
  const std::string path = FileUtils::instance().fullPathFor(file);
  Mix_Chunk* c = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
  if (!c) std::fprintf(stderr, "quindle: sound \"%s\" %s\n", file.c_str(), path.empty() ? "not found" : "cannot be read");
  chunks_[file] = c;
  return c;
}

void SdlAudioEngine::playEffect(const std::string& file) {
  AudioEngine::playEffect(file);
  if (!open_) return;
  if (auto* c = static_cast<Mix_Chunk*>(chunkFor(file))) {
    Mix_VolumeChunk(c, MIX_MAX_VOLUME);
    Mix_PlayChannel(-1, c, 0);
  }
}

void SdlAudioEngine::preloadEffect(const std::string& file) {
  AudioEngine::preloadEffect(file);
  if (open_) chunkFor(file);
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) {
  AudioEngine::preloadBackgroundMusic(file);
  if (!open_ || music_.count(file)) return;
  const std::string path = FileUtils::instance().fullPathFor(file);
  Mix_Music* m = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
  if (!m) std::fprintf(stderr, "quindle: music \"%s\" %s\n", file.c_str(), path.empty() ? "not found" : "cannot be read");
  music_[file] = m;
}

void SdlAudioEngine::stopAllEffects() {
  if (open_) Mix_HaltChannel(-1);
}

void SdlAudioEngine::pauseAll() {
  if (!open_) return;
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void SdlAudioEngine::resumeAll() {
  if (!open_) return;
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

}  // namespace engine
