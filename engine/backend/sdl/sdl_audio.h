#pragma once
// Sound through SDL2_mixer. Everything played is still recorded (the automation dump reads
// it). Without a working audio device the engine stays silent and carries on. The device is
// opened on first use, or when open() is called (after the first frame: looking for a device
// can take a tenth of a second that the first picture should not wait for).

#include <map>
#include <string>

#include "engine/services/audio.h"

namespace engine {

class SdlAudioEngine : public AudioEngine {
 public:
  SdlAudioEngine();
  ~SdlAudioEngine() override;
  SdlAudioEngine(const SdlAudioEngine&) = delete;
  SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

  void playEffect(const std::string& file) override;
  void preloadEffect(const std::string& file) override;
  void preloadBackgroundMusic(const std::string& file) override;
  void stopAllEffects() override;

  // Opens the device once; false when there is none (said once on stderr).
  bool open();
  // Pauses and resumes everything that sounds.
  void pauseAll();
  void resumeAll();
  bool hasDevice() const { return open_; }

 private:
  void* chunkFor(const std::string& file);
  bool tried_ = false, open_ = false;
  std::map<std::string, void*> chunks_;  // Mix_Chunk*, null for a file that failed
  std::map<std::string, void*> music_;   // Mix_Music*
};

}  // namespace engine
