#pragma once
// Sound effects and music. The window backend plays them through its mixer; without one they
// are only recorded, which is what tests and the automation dump read.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  static AudioEngine& instance();
  static void setInstance(std::unique_ptr<AudioEngine> audio);

  // Plays once at full volume.
  virtual void playEffect(const std::string& file);
  virtual void preloadEffect(const std::string& file);
  virtual void preloadBackgroundMusic(const std::string& file);
  virtual void stopAllEffects() {}

  // Everything played so far, in order.
  const std::vector<std::string>& played() const { return played_; }
  void clearPlayed() { played_.clear(); }

 protected:
  std::vector<std::string> played_;
  std::vector<std::string> preloaded_;
};

}  // namespace engine
