/*
 * Reads particle settings from a property list, checks them, and runs and draws the effect they
 * describe. ParticleSystem::create loads a file through a cache shared by the whole process and
 * gives the new system its own copy of the settings. Each update then emits, ages and moves
 * particles in design space, and draw turns the survivors into quads. Emission uses the node's
 * world transform at that moment, so later moves of the node leave existing particles where they
 * are. Results depend on the seed and on the order in which random numbers are drawn.
 */
#include "engine/nodes/particle_system.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "engine/services/file_utils.h"
#include "engine/services/texture_cache.h"

namespace engine {

// --- reading the settings ---

namespace {

// A file of exactly 1,048,576 bytes still passes. The cap also keeps the cast of the size to
// uint32_t in parse lossless.
constexpr size_t kMaxFileBytes = 1 << 20;
// Cache key under which all systems share one generated dot.
constexpr const char* kDotTexture = "@particle-dot";

// Frees the whole tree on every return path of parse. Items fetched from the dictionary belong to
// the tree and must not be freed on their own.
struct PlistRoot {
  plist_t node = nullptr;
  ~PlistRoot() {
    if (node) plist_free(node);
  }
};

// Reads one setting; a missing key keeps the default. Returns false with `error` set on a bad value.
class Reader {
 public:
  // Keeps a reference to `error`, so the string must outlive the reader. parse passes the error of
  // its own result, which is how a failed check reaches the caller.
  Reader(plist_t dict, std::string& error) : dict_(dict), error_(error) {}

  bool number(const char* key, float& out) {
    plist_t n = plist_dict_get_item(dict_, key);
    if (!n) return true;
    double v = 0;
    if (!toDouble(n, v)) return fail(key, "must be a number");
    if (!std::isfinite(v) || std::fabs(v) > 1e7) return fail(key, "is out of range");
    out = float(v);
    return true;
  }

  bool count(const char* key, int& out, int limit) {
    plist_t n = plist_dict_get_item(dict_, key);
    if (!n) return true;
    double v = 0;
    if (!toDouble(n, v)) return fail(key, "must be a number");
    // Both tests come before the cast to int: 12.0 is accepted, 12.5 is refused, and the limit
    // keeps the value within int.
    if (!std::isfinite(v) || v != std::floor(v)) return fail(key, "must be a whole number");
    if (v < 0) return fail(key, "must not be negative");
    if (v > limit) return fail(key, ("must be at most " + std::to_string(limit)).c_str());
    out = int(v);
    return true;
  }

  // Checks a value given in the file; a default may lie outside (emissionRate -1).
  bool nonNegative(const char* key, float& out) {
    if (!plist_dict_get_item(dict_, key)) return true;
    if (!number(key, out)) return false;
    // number has already stored the value, so on this failure `out` holds the negative number.
    // parse then discards the whole configuration.
    if (out < 0) return fail(key, "must not be negative");
    return true;
  }

  bool color(const char* key, Color4F& out) {
    plist_t n = plist_dict_get_item(dict_, key);
    if (!n) return true;
    if (plist_get_node_type(n) != PLIST_ARRAY || plist_array_get_size(n) != 4)
      return fail(key, "must be an array of 4 numbers");
    float c[4];
    for (uint32_t i = 0; i < 4; ++i) {
      double v = 0;
      if (!toDouble(plist_array_get_item(n, i), v) || !std::isfinite(v)) return fail(key, "must be an array of 4 numbers");
      // Out-of-range components are clamped, not refused: 1.5 becomes 1. This applies to the
      // variances too, so a negative variance turns into 0.
      c[i] = std::clamp(float(v), 0.0f, 1.0f);
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }

  bool boolean(const char* key, bool& out) {
    plist_t n = plist_dict_get_item(dict_, key);
    if (!n) return true;
    if (plist_get_node_type(n) == PLIST_BOOLEAN) {
      uint8_t b = 0;
      plist_get_bool_val(n, &b);
      out = b != 0;
      return true;
    }
    // A numeric 0 or 1 also counts as a boolean; any other number is an error.
    double v = 0;
    if (toDouble(n, v) && (v == 0 || v == 1)) {
      out = v == 1;
      return true;
    }
    return fail(key, "must be true or false");
  }

  bool string(const char* key, std::string& out) {
    plist_t n = plist_dict_get_item(dict_, key);
    if (!n) return true;
    if (plist_get_node_type(n) != PLIST_STRING) return fail(key, "must be a string");
    // By length, not plist_get_string_val: that one asserts (aborts) on a NUL inside the text.
    uint64_t length = 0;
    const char* s = plist_get_string_ptr(n, &length);
    if (!s) return fail(key, "must be a string");
    const std::string_view text(s, size_t(length));
    if (text.find('\0') != std::string_view::npos) return fail(key, "must not hold a NUL byte");
    // The text belongs to the plist node, so it is copied here before the tree is freed.
    out = text;
    return true;
  }

  // Returns false in every case, so a check can set the message and leave in one statement. The
  // message reads like: "life" must not be negative.
  bool fail(const char* key, const char* what) {
    error_ = std::string("\"") + key + "\" " + what;
    return false;
  }

 private:
  static bool toDouble(plist_t n, double& out) {
    if (!n) return false;
    switch (plist_get_node_type(n)) {
      case PLIST_REAL:
        plist_get_real_val(n, &out);
        return true;
      case PLIST_UINT: {
        // Negative integers are stored as their two's complement.
        uint64_t u = 0;
        plist_get_uint_val(n, &u);
        out = double(static_cast<int64_t>(u));
        return true;
      }
      default:
        return false;
    }
  }

  plist_t dict_;
  std::string& error_;
};

}  // namespace

// Without an explicit rate, the pool is spread over one lifetime: 100 particles living 2 seconds
// give 50 a second, which keeps the system about full. A life of 0 would divide by zero, so
// maxParticles itself is used as the rate.
float ParticleConfig::effectiveEmissionRate() const {
  if (emissionRate >= 0) return emissionRate;
  return life > 0 ? float(maxParticles) / life : float(maxParticles);
}

ParticleConfig::Result ParticleConfig::parse(std::string_view data) {
  Result result;
  if (data.empty()) {
    result.error = "empty file";
    return result;
  }
  if (data.size() > kMaxFileBytes) {
    result.error = "file too large";
    return result;
  }
  PlistRoot root;
  plist_from_memory(data.data(), uint32_t(data.size()), &root.node);
  if (!root.node) {
    result.error = "not a property list";
    return result;
  }
  if (plist_get_node_type(root.node) != PLIST_DICT) {
    result.error = "not a dictionary of emitter settings";
    return result;
  }
  ParticleConfig c;
  Reader r(root.node, result.error);
  // The chain stops at the first bad setting, so the error names just that one. Every key is
  // optional, and keys not listed here are ignored.
  const bool ok = r.number("duration", c.duration) && r.count("maxParticles", c.maxParticles, kMaxParticlesLimit) &&
                  r.nonNegative("emissionRate", c.emissionRate) && r.nonNegative("life", c.life) &&
                  r.nonNegative("lifeVariance", c.lifeVariance) && r.number("speed", c.speed) &&
                  r.number("speedVariance", c.speedVariance) && r.number("angle", c.angle) &&
                  r.number("angleVariance", c.angleVariance) && r.number("gravityX", c.gravity.x) &&
                  r.number("gravityY", c.gravity.y) && r.nonNegative("positionVarianceX", c.positionVariance.x) &&
                  r.nonNegative("positionVarianceY", c.positionVariance.y) && r.nonNegative("startSize", c.startSize) &&
                  r.number("startSizeVariance", c.startSizeVariance) && r.number("endSize", c.endSize) &&
                  r.number("endSizeVariance", c.endSizeVariance) && r.number("startSpin", c.startSpin) &&
                  r.number("endSpin", c.endSpin) && r.color("startColor", c.startColor) &&
                  r.color("startColorVariance", c.startColorVariance) && r.color("endColor", c.endColor) &&
                  r.color("endColorVariance", c.endColorVariance) && r.string("texture", c.texture) &&
                  r.boolean("additive", c.additive);
  if (!ok) return result;
  // The comma expression first lets fail write into result.error, then returns that result with no
  // config. -1 is the one negative value with a meaning here, so -0.5 is refused.
  if (c.duration < 0 && c.duration != -1) return r.fail("duration", "must be -1 or not negative"), result;
  if (c.endSize < 0 && c.endSize != -1) return r.fail("endSize", "must be -1 or not negative"), result;
  if (!c.texture.empty() && !FileUtils::isPlainName(c.texture)) return r.fail("texture", "must be a plain file name"), result;
  result.config = std::move(c);
  return result;
}

ParticleConfig::Result ParticleConfig::load(const std::string& file) {
  Result result;
  std::optional<std::string> data = FileUtils::instance().readFile(file);
  if (!data) {
    result.error = file + ": not found";
    return result;
  }
  result = parse(*data);
  if (!result.config) result.error = file + ": " + result.error;
  return result;
}

// --- generator ---

uint64_t ParticleRandom::next() {
  // The state moves by an odd constant and wraps, so it passes through all 2^64 values before
  // repeating. The mixing below works on a copy and never feeds back into the state.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and rounding can
// never produce 1.
float ParticleRandom::uniform01() { return float(next() >> 40) / float(1ull << 24); }
float ParticleRandom::symmetric() { return uniform01() * 2 - 1; }

// --- the system ---

namespace {
// Each constructed system takes one number from here for its seed. The order in which systems are
// made therefore decides which effect each one shows.
ParticleRandom& seedSource() {
  static ParticleRandom source(0x5157494E444C45ull);
  return source;
}
// Failures are stored as well: a bad file is read and logged once, and later requests get the same
// error until the cache is cleared.
std::map<std::string, ParticleConfig::Result>& fileCache() {
  static std::map<std::string, ParticleConfig::Result> cache;
  return cache;
}
}  // namespace

void ParticleSystem::setDefaultSeed(uint64_t seed) { seedSource() = ParticleRandom(seed); }
void ParticleSystem::clearFileCache() { fileCache().clear(); }

ParticleSystem::ParticleSystem(ParticleConfig config) : config_(std::move(config)), random_(seedSource().next()) {
  setAnchorPoint({0, 0});
  // update emits only while there is room below maxParticles, so emit never has to grow this
  // vector. maxParticles must not be negative, because it is cast to size_t.
  particles_.reserve(size_t(config_.maxParticles));
  scheduleUpdate();
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile, std::string* error) {
  auto& cache = fileCache();
  auto it = cache.find(plistFile);
  if (it == cache.end()) {
    it = cache.emplace(plistFile, ParticleConfig::load(plistFile)).first;
    if (!it->second.config) std::fprintf(stderr, "quindle: particle effect %s\n", it->second.error.c_str());
  }
  if (!it->second.config) {
    if (error) *error = it->second.error;
    return nullptr;
  }
  auto system = std::make_unique<ParticleSystem>(*it->second.config);
  system->file_ = plistFile;
  return system;
}

// Starts the effect again from nothing. The generator is not reseeded, so a replay differs from
// the first run unless setSeed is called first. Scheduling again is needed because a finished
// system has unscheduled itself.
void ParticleSystem::resetSystem() {
  particles_.clear();
  elapsed_ = 0;
  emitCounter_ = 0;
  active_ = true;
  markDrawChanged();
  scheduleUpdate();
}

// Creates one particle from the settings. The sequence of random draws is part of the effect:
// adding, removing or moving one changes what a given seed produces.
void ParticleSystem::emit(const AffineTransform& toWorld) {
  const ParticleConfig& c = config_;
  ParticleRandom& r = random_;
  // Sizes and speeds follow the emitter's scale in the world.
  const float scale = std::sqrt(toWorld.a * toWorld.a + toWorld.b * toWorld.b);
  Particle p;
  // Braces evaluate from left to right, so x is drawn before y with every compiler; function call
  // arguments carry no such promise. The same holds for the colours below.
  const Vec2 local{c.positionVariance.x * r.symmetric(), c.positionVariance.y * r.symmetric()};
  p.position = toWorld.apply(local);
  const float life = std::max(0.0f, c.life + c.lifeVariance * r.symmetric());
  p.timeLeft = life;
  // The angle is taken in design space: the emitter's rotation turns the spawn offset above but
  // not the direction of flight.
  const float angle = (c.angle + c.angleVariance * r.symmetric()) * std::numbers::pi_v<float> / 180;
  const float speed = (c.speed + c.speedVariance * r.symmetric()) * scale;
  p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
  const float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * r.symmetric()) * scale;
  p.size = startSize;
  // A life of 0 leaves the rates of change at 0 instead of dividing by it; update removes such a
  // particle in the step that emitted it. Otherwise a start size of 16 and an end size of 4 over 2
  // seconds give -6 a second.
  if (c.endSize >= 0 && life > 0) {
    const float endSize = std::max(0.0f, c.endSize + c.endSizeVariance * r.symmetric()) * scale;
    p.sizeDelta = (endSize - startSize) / life;
  }
  auto vary = [&r](float base, float variance) { return std::clamp(base + variance * r.symmetric(), 0.0f, 1.0f); };
  const Color4F start{vary(c.startColor.r, c.startColorVariance.r), vary(c.startColor.g, c.startColorVariance.g),
                      vary(c.startColor.b, c.startColorVariance.b), vary(c.startColor.a, c.startColorVariance.a)};
  const Color4F end{vary(c.endColor.r, c.endColorVariance.r), vary(c.endColor.g, c.endColorVariance.g),
                    vary(c.endColor.b, c.endColorVariance.b), vary(c.endColor.a, c.endColorVariance.a)};
  p.color = start;
  if (life > 0) {
    p.colorDelta = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    p.rotationDelta = (c.endSpin - c.startSpin) / life;
  }
  p.rotation = c.startSpin;
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (dt <= 0) return;
  // Particles move, come and go every step: the frame takes them again.
  markDrawChanged();
  if (active_) {
    const AffineTransform toWorld = getNodeToWorldTransform();
    const float rate = config_.effectiveEmissionRate();
    // The fraction carries over between steps: at 50 a second and a step of 0.05 the counter
    // reaches 2.5, two particles are emitted and 0.5 stays.
    emitCounter_ += rate * dt;
    while (emitCounter_ >= 1 && particles_.size() < size_t(config_.maxParticles)) {
      emit(toWorld);
      emitCounter_ -= 1;
    }
    // A full system does not save up emissions for later.
    emitCounter_ = std::min(emitCounter_, 1.0f);
    elapsed_ += dt;
    // Tested after emitting, so a duration of 0 still gets one step of emission. A duration of -1
    // never ends it.
    if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
  }
  // Computed again outside the block above, because particles still fly after emission has
  // stopped. Gravity follows the node's present scale, while a particle's speed was scaled when it
  // was emitted.
  const float scale = [this] {
    const AffineTransform t = getNodeToWorldTransform();
    return std::sqrt(t.a * t.a + t.b * t.b);
  }();
  const Vec2 gravity = config_.gravity * scale;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeLeft -= dt;
    if (p.timeLeft <= 0) {
      // The last particle fills the gap, which avoids shifting the rest but changes their order.
      // The index stays put so that the moved particle gets its own step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    // Velocity changes before position: at speed 100 with gravity -200 and a step of 0.1, the
    // speed becomes 80 and the particle moves 8.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
    p.color = {std::clamp(p.color.r + p.colorDelta.r * dt, 0.0f, 1.0f), std::clamp(p.color.g + p.colorDelta.g * dt, 0.0f, 1.0f),
               std::clamp(p.color.b + p.colorDelta.b * dt, 0.0f, 1.0f), std::clamp(p.color.a + p.colorDelta.a * dt, 0.0f, 1.0f)};
    ++i;
  }
  if (!active_ && particles_.empty()) {
    // A finished effect asks for no more frames until it is reset.
    unscheduleUpdate();
    // Must stay the last statement: removal may destroy this system, so no member can be touched
    // afterwards.
    if (autoRemove_ && getParent()) removeFromParent();
  }
}

const Texture* ParticleSystem::texture() {
  TextureCache& cache = TextureCache::instance();
  if (!config_.texture.empty()) {
    const Texture* t = cache.addImage(config_.texture);
    // Set again at each lookup, so the flag clears once the named picture can be loaded.
    usingFallback_ = !t->isValid();
    if (!usingFallback_) return t;
  }
  if (const Texture* dot = cache.getTextureForKey(kDotTexture)) return dot;
  // A soft round dot, white, fading to the edge.
  constexpr int kSize = 32;
  std::vector<unsigned char> rgba(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres map to the range -1 to 1: column 0 gives -0.96875 and column 31 gives
      // 0.96875.
      const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      const float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      unsigned char* px = &rgba[size_t(y * kSize + x) * 4];
      px[0] = px[1] = px[2] = 255;
      // Squaring softens the falloff: halfway to the edge alpha is 64, not 128. The colour stays
      // white throughout, so the particle's own colour tints it fully.
      px[3] = static_cast<unsigned char>(std::lround(a * a * 255));
    }
  return cache.addTexture(kDotTexture, cache.loader().createFromPixels(kDotTexture, kSize, kSize, rgba.data()));
}

// The node's transform is ignored because emit has already put the particles in design space;
// applying it here would count it twice.
void ParticleSystem::draw(Renderer& renderer, const AffineTransform& /*toWorld*/, Color4B color) {
  if (particles_.empty() || color.a == 0) return;
  const Texture* tex = texture();
  Quad q;
  q.texture = tex;
  q.source = {0, 0, float(tex->getWidth()), float(tex->getHeight())};
  q.blend = config_.additive ? BlendMode::Additive : BlendMode::Normal;
  for (const Particle& p : particles_) {
    if (p.size <= 0) continue;
    const float rad = p.rotation * std::numbers::pi_v<float> / 180;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Clockwise rotation about the particle's centre, in design space.
    const float h = p.size / 2;
    q.size = {p.size, p.size};
    // The offset puts the quad's centre (h, h) on the particle's position. For size 16 turned by
    // 90 degrees it is (x - 8, y + 8), and the centre lands on (x, y) again.
    q.toWorld = {cs, -sn, sn, cs, p.position.x - (cs * h + sn * h), p.position.y - (-sn * h + cs * h)};
    // Particle channels lie in 0 to 1 and the node's in 0 to 255, so the product fits a byte: 0.5
    // times 200 gives 100.
    q.color = Color4B(uint8_t(std::lround(p.color.r * float(color.r))), uint8_t(std::lround(p.color.g * float(color.g))),
                      uint8_t(std::lround(p.color.b * float(color.b))), uint8_t(std::lround(p.color.a * float(color.a))));
    renderer.drawQuad(q);
  }
}

}  // namespace engine
