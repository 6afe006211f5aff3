/*
 * Plays sounds through SDL_mixer functions that are looked up by name at run time. The first call
 * that needs sound tries to open the device, and the outcome is kept: later calls either reach the
 * mixer or do only the base class's part. Loaded effects and music stay in maps by file name until
 * the destructor frees them. The function table can be null, so the mixer may be used only after
 * open() has succeeded.
 */
#include "engine/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef QUINDLE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <cstdio>
#include <type_traits>

#include "engine/services/file_utils.h"

namespace engine {

namespace {

// SDL_mixer and the many decoders it brings are loaded when the device is opened, not at
// start: loading them cost the first frame a tenth of its time.
struct Mixer {
  // decltype takes just the type from the header and does not evaluate the name, so the program
  // needs no link to the library and calls are still type-checked.
  decltype(&Mix_Init) init = nullptr;
  decltype(&Mix_Quit) quit = nullptr;
  decltype(&Mix_OpenAudio) openAudio = nullptr;
  decltype(&Mix_CloseAudio) closeAudio = nullptr;
  decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) loadWAV = nullptr;
  decltype(&Mix_LoadMUS) loadMUS = nullptr;
  decltype(&Mix_FreeChunk) freeChunk = nullptr;
  decltype(&Mix_FreeMusic) freeMusic = nullptr;
  decltype(&Mix_PlayChannelTimed) playChannel = nullptr;
  decltype(&Mix_VolumeChunk) volumeChunk = nullptr;
  decltype(&Mix_HaltChannel) haltChannel = nullptr;
  decltype(&Mix_HaltMusic) haltMusic = nullptr;
  decltype(&Mix_Pause) pause = nullptr;
  decltype(&Mix_Resume) resume = nullptr;
  decltype(&Mix_PauseMusic) pauseMusic = nullptr;
  decltype(&Mix_ResumeMusic) resumeMusic = nullptr;

  // Loaded once for the process; false when the library or a function is missing.
  static const Mixer* load() {
    // The initialiser of a static local runs once, so a failed load is remembered too and not
    // tried again.
    static const Mixer* loaded = [] {
      static Mixer m;
      void* lib = nullptr;
      // Takes the first name that loads; the second is tried only if the first fails.
      for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"})
        if ((lib = SDL_LoadObject(name))) break;
      if (!lib) return static_cast<const Mixer*>(nullptr);
      bool ok = true;
      auto get = [&](auto& fn, const char* symbol) {
        // fn is a reference to a pointer, and the cast needs the pointer type itself.
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(lib, symbol));
        ok = ok && fn;
      };
      get(m.init, "Mix_Init");
      get(m.quit, "Mix_Quit");
      get(m.openAudio, "Mix_OpenAudio");
      get(m.closeAudio, "Mix_CloseAudio");
      get(m.allocateChannels, "Mix_AllocateChannels");
      get(m.loadWAV, "Mix_LoadWAV_RW");
      get(m.loadMUS, "Mix_LoadMUS");
      get(m.freeChunk, "Mix_FreeChunk");
      get(m.freeMusic, "Mix_FreeMusic");
      get(m.playChannel, "Mix_PlayChannelTimed");
      get(m.volumeChunk, "Mix_VolumeChunk");
      get(m.haltChannel, "Mix_HaltChannel");
      get(m.haltMusic, "Mix_HaltMusic");
      get(m.pause, "Mix_Pause");
      get(m.resume, "Mix_Resume");
      get(m.pauseMusic, "Mix_PauseMusic");
      get(m.resumeMusic, "Mix_ResumeMusic");
      // All or nothing: callers test the table once and need no check for each function.
      return ok ? &m : static_cast<const Mixer*>(nullptr);
    }();
    return loaded;
  }
};

const Mixer* mix() { return Mixer::load(); }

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
    // Null brings back ALSA's default handler.
    snd_lib_error_set_handler(nullptr);
#endif
  }
};

}  // namespace

SdlAudioEngine::SdlAudioEngine() = default;

bool SdlAudioEngine::open() {
  if (tried_) return open_;
  // Set before the attempt, so a failure is also final: later calls return false without another
  // probe or message.
  tried_ = true;
  const Mixer* m = mix();
  if (!m) {
    std::fprintf(stderr, "quindle: SDL_mixer cannot be loaded, sound is off\n");
    return false;
  }
  // Lives until open() returns, so the handler is restored on the failure paths as well.
  QuietSoundProbe quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "quindle: no sound device, sound is off\n");
    return false;
  }
  m->init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // A buffer of 1024 frames at 44100 Hz lasts about 23 ms, which bounds how promptly an effect can
  // start.
  if (m->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "quindle: no sound device, sound is off\n");
    // Undone here because open_ stays false and the destructor then returns early.
    m->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Up to 16 effects can sound at once; with all channels busy, a further one is not played.
  m->allocateChannels(16);
  open_ = true;
  return true;
}

SdlAudioEngine::~SdlAudioEngine() {
  // Files are loaded only after a successful open, so without a device both maps are empty.
  if (!open_) return;
  const Mixer* m = mix();
  // Playback stops before the sounds are freed, and they are freed before the device closes. The
  // -1 means all channels.
  m->haltChannel(-1);
  m->haltMusic();
  for (auto& [name, c] : chunks_)
    if (c) m->freeChunk(static_cast<Mix_Chunk*>(c));
  for (auto& [name, music] : music_)
    if (music) m->freeMusic(static_cast<Mix_Music*>(music));
  m->closeAudio();
  m->quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void* SdlAudioEngine::chunkFor(const std::string& file) {
  auto it = chunks_.find(file);
  // A null entry is returned as well, so a file that failed is neither read nor reported again.
  if (it != chunks_.end()) return it->second;
  const std::string path = FileUtils::instance().fullPathFor(file);
  // The 1 makes the mixer close the file handle. Callers must have opened the device, as mix() is
  // used unchecked.
  Mix_Chunk* c = path.empty() ? nullptr : mix()->loadWAV(SDL_RWFromFile(path.c_str(), "rb"), 1);
  if (!c) std::fprintf(stderr, "quindle: sound \"%s\" %s\n", file.c_str(), path.empty() ? "not found" : "cannot be read");
  chunks_[file] = c;
  return c;
}

void SdlAudioEngine::playEffect(const std::string& file) {
  // Comes before the device test, so the base class is told of the effect even when open() fails.
  AudioEngine::playEffect(file);
  if (!open()) return;
  if (auto* c = static_cast<Mix_Chunk*>(chunkFor(file))) {
    mix()->volumeChunk(c, MIX_MAX_VOLUME);
    // Takes the first free channel, plays once (0 repeats) and sets no time limit.
    mix()->playChannel(-1, c, 0, -1);
  }
}

void SdlAudioEngine::preloadEffect(const std::string& file) {
  AudioEngine::preloadEffect(file);
  if (open()) chunkFor(file);
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) {
  AudioEngine::preloadBackgroundMusic(file);
  // The lookup also finds null entries, so music that failed to load is not tried again.
  if (!open() || music_.count(file)) return;
  const std::string path = FileUtils::instance().fullPathFor(file);
  Mix_Music* m = path.empty() ? nullptr : mix()->loadMUS(path.c_str());
  if (!m) std::fprintf(stderr, "quindle: music \"%s\" %s\n", file.c_str(), path.empty() ? "not found" : "cannot be read");
  music_[file] = m;
}

void SdlAudioEngine::stopAllEffects() {
  // Tests open_ instead of calling open(): before the device exists nothing sounds, and a stop
  // should not trigger the probe.
  if (open_) mix()->haltChannel(-1);
}

void SdlAudioEngine::pauseAll() {
  if (!open_) return;
  mix()->pause(-1);
  mix()->pauseMusic();
}

void SdlAudioEngine::resumeAll() {
  if (!open_) return;
  mix()->resume(-1);
  mix()->resumeMusic();
}

}  // namespace engine
