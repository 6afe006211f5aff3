// Particle definitions (XML property lists, format in PARTICLES.md) and their textures: the
// foundation sparkle, the rising rocket and nine firework bursts.

#include "tools/assetgen/painters.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace gen {
namespace {

// Turns emitter settings into property-list text and paints the white textures those settings
// name. makeParticle picks an emitter by the entry's name or number, and plist writes its fields
// out as keys and values. registerParticles ties both halves to the manifest: its keys must equal
// the entries' patterns, and each texture named in an emitter must be one of the pictures
// registered there.
struct Color4 {
  double r, g, b, a;
};

// The emitters below fill this by position, so the field order is part of their meaning. Swapping
// two double fields would still compile and quietly change every effect.
struct Emitter {
  double duration;  // seconds, -1 forever
  int maxParticles;
  double emissionRate;  // per second
  double life, lifeVariance;
  double speed, speedVariance;
  double angle, angleVariance;  // degrees, 90 up
  double gravityX, gravityY;
  double positionVarianceX, positionVarianceY;
  double startSize, startSizeVariance, endSize, endSizeVariance;  // pixels, endSize -1 = start
  double startSpin, endSpin;
  Color4 startColor, startColorVariance, endColor, endColorVariance;
  const char* texture;
  bool additive;
};

std::string real(double v) {
  char buf[32];
  // Four significant digits: 1400 stays "1400", but 12000 would become "1.2e+04".
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

std::string plist(const Emitter& e) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  // These helpers append to s, and a property list pairs each key with the value right after it,
  // so every key call must be followed at once by its value.
  auto key = [&](const char* k) { s += std::string("  <key>") + k + "</key>\n"; };
  auto num = [&](const char* k, double v) {
    key(k);
    s += "  <real>" + real(v) + "</real>\n";
  };
  auto color = [&](const char* k, const Color4& c) {
    key(k);
    s += "  <array><real>" + real(c.r) + "</real><real>" + real(c.g) + "</real><real>" + real(c.b) +
         "</real><real>" + real(c.a) + "</real></array>\n";
  };
  num("duration", e.duration);
  // Written by hand because the count is an integer element, while num writes reals.
  key("maxParticles");
  s += "  <integer>" + std::to_string(e.maxParticles) + "</integer>\n";
  num("emissionRate", e.emissionRate);
  num("life", e.life);
  num("lifeVariance", e.lifeVariance);
  num("speed", e.speed);
  num("speedVariance", e.speedVariance);
  num("angle", e.angle);
  num("angleVariance", e.angleVariance);
  num("gravityX", e.gravityX);
  num("gravityY", e.gravityY);
  num("positionVarianceX", e.positionVarianceX);
  num("positionVarianceY", e.positionVarianceY);
  num("startSize", e.startSize);
  num("startSizeVariance", e.startSizeVariance);
  num("endSize", e.endSize);
  num("endSizeVariance", e.endSizeVariance);
  num("startSpin", e.startSpin);
  num("endSpin", e.endSpin);
  color("startColor", e.startColor);
  color("startColorVariance", e.startColorVariance);
  color("endColor", e.endColor);
  color("endColorVariance", e.endColorVariance);
  key("texture");
  s += std::string("  <string>") + e.texture + "</string>\n";
  key("additive");
  s += e.additive ? "  <true/>\n" : "  <false/>\n";
  s += "</dict>\n</plist>\n";
  return s;
}

const Color4 kNone{0, 0, 0, 0};

// A short golden sparkle around a card that lands on a foundation (removed after 1.5 s).
Emitter cardShine() {
  // 0.35 s at 170 per second makes about 60 particles, the maximum given. The longest-lived end at
  // 0.35 + 0.7 + 0.25 = 1.3 s, before the card's effect is removed.
  return {0.35, 60, 170, 0.7, 0.25, 140, 60, 90, 180, 0, -60, 30, 45,
          26, 8, 4, 2, 0, 270,
          {1, 0.92, 0.55, 1}, {0, 0.05, 0.2, 0}, {1, 0.8, 0.3, 0}, kNone,
          "particle_star.png", true};
}

// The rocket's trail while it rises for 1.4 s.
Emitter rocket() {
  // Duration -1 keeps it emitting until it is removed. Angle 270 points down, so the sparks trail
  // behind the climb. At 70 per second and at most 0.75 s of life, about 53 are alive, well under
  // 90.
  return {-1, 90, 70, 0.55, 0.2, 70, 25, 270, 14, 0, -80, 3, 0,
          22, 6, 4, 2, 0, 0,
          {1, 0.85, 0.5, 1}, {0, 0.1, 0.1, 0}, {1, 0.35, 0.1, 0}, kNone,
          "particle_spark.png", true};
}

// Nine bursts, each its own colours, size and spread.
Emitter firework(int i) {
  const Color4 colours[9] = {{1, 0.3, 0.3, 1},  {0.3, 0.7, 1, 1},  {0.4, 1, 0.4, 1},
                             {1, 0.85, 0.3, 1}, {0.85, 0.4, 1, 1}, {1, 0.55, 0.2, 1},
                             {0.3, 1, 0.9, 1},  {1, 0.45, 0.75, 1}, {1, 1, 1, 1}};
  // Numbers start at 1, so burst 1 takes colour 0 and 0 would index before the array. Burst 5, for
  // example, gets a maximum of 160 + 20 * 2 = 200, speed 400 + 30 * 1 = 430, start size 44 + 6 * 2
  // = 56 and the glow texture. The end colour repeats the start's hue at alpha 0, so particles
  // fade without darkening.
  const Color4& c = colours[(i - 1) % 9];
  // Fast and wide: the bursts go off behind the win panel and must reach well past its edges.
  Emitter e{0.12, 160 + 20 * (i % 3), 1400, 1.0, 0.2, 400.0 + 30 * (i % 4), 80, 90, 180, 0, -160,
            6, 6, 44.0 + 6 * (i % 3), 8, 14, 4, 0, 0,
            c, {0.15, 0.15, 0.15, 0}, {c.r, c.g, c.b, 0}, kNone,
            i % 3 == 0 ? "particle_star.png" : (i == 5 ? "particle_glow.png" : "particle_spark.png"), true};
  // The base colour of burst 9 is white, so a wide variance on each channel gives the different
  // hues.
  if (i == 9) e.startColorVariance = {0.5, 0.5, 0.5, 0};  // the last one is many-coloured
  return e;
}

std::string makeParticle(const assets::Entry& e) {
  if (e.name == "CardShine.plist") return plist(cardShine());
  if (e.name == "Rocket.plist") return plist(rocket());
  // Every other name lands here. A fixed name has args[0] == 0, which is no burst number, so a new
  // fixed-name effect needs its own branch above.
  return plist(firework(e.args[0]));
}

// White textures; the emitters colour them.
void paintSpark(Canvas& c, const assets::Entry&) {
  const double r = c.width() / 2.0;
  // The circle and the gradient share one radius, so alpha reaches 0 exactly at the rim and no
  // edge shows.
  circle(c.cr(), r, r, r);
  cairo_pattern_t* p = cairo_pattern_create_radial(r, r, 0, r, r, r);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  // Keeps a bright core: alpha drops only to 0.8 in the first 30% of the radius, then falls to 0,
  // passing 0.4 at 65%.
  cairo_pattern_add_color_stop_rgba(p, 0.3, 1, 1, 1, 0.8);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  // The context holds its own reference to the pattern, so this releases only the one from the
  // create call.
  cairo_pattern_destroy(p);
}

void paintStarTexture(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  const double r = c.width() / 2.0;
  // A soft halo over half the radius goes down first, and the four-pointed star is filled on top.
  // Its points stop one pixel short of the edge.
  circle(cr, r, r, r * 0.5);
  radialGradient(cr, r, r, r * 0.5, {1, 1, 1, 0.7}, {1, 1, 1, 0});
  cairo_fill(cr);
  starPath(cr, r, r, r - 1, r * 0.16, 4);
  setColor(cr, {1, 1, 1, 1});
  cairo_fill(cr);
}

void paintGlow(Canvas& c, const assets::Entry&) {
  const double r = c.width() / 2.0;
  circle(c.cr(), r, r, r);
  radialGradient(c.cr(), r, r, r, {1, 1, 1, 0.9}, {1, 1, 1, 0});
  cairo_fill(c.cr());
}

}  // namespace

void registerParticles(Registry& r) {
  r.files["CardShine.plist"] = makeParticle;
  r.files["Rocket.plist"] = makeParticle;
  r.files["FireWork_%d.plist"] = makeParticle;
  r.pictures["particle_spark.png"] = paintSpark;
  r.pictures["particle_star.png"] = paintStarTexture;
  r.pictures["particle_glow.png"] = paintGlow;
}

}  // namespace gen
