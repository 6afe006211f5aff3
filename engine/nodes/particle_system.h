#pragma once
// Particle effects described by XML property lists of emitter settings. A file is checked as it
// is read: a file that is not a property list, a setting of the wrong type or out of range is
// reported as an error, never a crash. Particles are simulated on the scheduler with the
// system's own seeded generator (the same seed gives the same effect everywhere), stay where
// they were emitted when the emitter moves, and are drawn as quads, additively when asked.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace engine {

struct ParticleConfig {
  static constexpr int kMaxParticlesLimit = 10000;

  float duration = -1;  // seconds; -1 emits forever
  int maxParticles = 100;
  float emissionRate = -1;  // particles a second; -1: maxParticles / life
  float life = 1, lifeVariance = 0;
  float speed = 100, speedVariance = 0;
  float angle = 90, angleVariance = 0;  // degrees, 90 = up
  Vec2 gravity;
  Vec2 positionVariance;
  float startSize = 16, startSizeVariance = 0;
  float endSize = -1, endSizeVariance = 0;  // endSize -1: the start size throughout
  float startSpin = 0, endSpin = 0;         // degrees, clockwise
  Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
  std::string texture;  // a plain file name; empty: a soft round dot
  bool additive = false;

  float effectiveEmissionRate() const;

  // Either a configuration or the reason the data was refused.
  struct Result;
  static Result parse(std::string_view data);
  // Reads a file found through FileUtils; errors name the file.
  static Result load(const std::string& file);
};

struct ParticleConfig::Result {
  std::optional<ParticleConfig> config;
  std::string error;
};

// A small seeded generator (splitmix64): the standard distributions differ between libraries.
class ParticleRandom {
 public:
  explicit ParticleRandom(uint64_t seed = 0) : state_(seed) {}
  uint64_t next();
  float uniform01();  // [0, 1)
  float symmetric();  // [-1, 1)

 private:
  uint64_t state_;
};

class ParticleSystem : public Node {
 public:
  struct Particle {
    Vec2 position;  // design space
    Vec2 velocity;  // design units a second
    float timeLeft = 0;
    float size = 0, sizeDelta = 0;
    float rotation = 0, rotationDelta = 0;
    Color4F color, colorDelta;
  };

  explicit ParticleSystem(ParticleConfig config);
  // Null with `error` set when the file cannot be used; a file is read once per process.
  static std::unique_ptr<ParticleSystem> create(const std::string& plistFile, std::string* error = nullptr);
  // Seeds of systems made afterwards follow from this (the program's --seed).
  static void setDefaultSeed(uint64_t seed);
  // Forgets the files read so far (tests, asset reloads).
  static void clearFileCache();
  const char* typeName() const override { return "ParticleSystem"; }
  std::string describeContent() const override { return file_; }

  const ParticleConfig& getConfig() const { return config_; }
  void setSeed(uint64_t seed) { random_ = ParticleRandom(seed); }
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  // Emitting (false once the duration has passed or after stopSystem).
  bool isActive() const { return active_; }
  void stopSystem() { active_ = false; }
  void resetSystem();
  size_t getParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& getParticles() const { return particles_; }
  // The picture named by the file was not found, so the dot is drawn instead.
  bool isUsingFallbackTexture() const { return usingFallback_; }

  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

 private:
  void emit(const AffineTransform& toWorld);
  // Looked up at every draw: the cache drops its textures when the backend changes.
  const Texture* texture();

  ParticleConfig config_;
  std::string file_;
  ParticleRandom random_;
  std::vector<Particle> particles_;
  float elapsed_ = 0, emitCounter_ = 0;
  bool active_ = true, autoRemove_ = false, usingFallback_ = false;
};

}  // namespace engine
