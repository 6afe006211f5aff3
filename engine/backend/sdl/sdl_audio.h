#pragma once
// Sound through SDL2_mixer. Everything played is still recorded (the automation dump reads
// it). Without a working audio device the engine stays silent and carries on.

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

  // Pauses and resumes everything that sounds (the app in the background).
  void pauseAll();
  void resumeAll();
  bool hasDevice() const { return open_; }

 private:
  void* chunkFor(const std::string& file);
  bool open_ = false;
  std::map<std::string, void*> chunks_;  // Mix_Chunk*, null for a file that failed
  std::map<std::string, void*> music_;   // Mix_Music*
};

}  // namespace engine
