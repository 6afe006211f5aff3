/*
 * Follows a particle effect from its settings file to the quads it draws. Parsing is checked
 * without a scene, on a result that carries either a config or an error text. The other tests put
 * a ParticleSystem into the fixture's running scene, let the harness advance time, and then read
 * the live particles, the recorded draw entries or how soon the director wants its next frame.
 * Many expected numbers come from sparks.plist and minimal.plist on the fixture search path, so
 * those files and these tests must change together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/display_list.h"
#include "engine/nodes/particle_system.h"
#include "tests/engine_widgets/widgets_fixture.h"

using namespace engine;

namespace {
// Wraps a body in the XML header and the plist root. The body is pasted in unchecked, which lets
// the broken xml case pass a dict that is left open.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}
}  // namespace

class ParticleTest : public WidgetsTest {
 protected:
  // The cache is reached through a static call and so outlives a single test; emptying it before
  // each test keeps an effect file read earlier from carrying over.
  void SetUp() override {
    WidgetsTest::SetUp();
    ParticleSystem::clearFileCache();
  }
};

TEST_F(ParticleTest, ReadsEverySetting) {
  const auto r = ParticleConfig::load("sparks.plist");
  // The config is dereferenced on the next line, so a failed load has to end the test here and
  // print the reason.
  ASSERT_TRUE(r.config) << r.error;
  const ParticleConfig& c = *r.config;
  EXPECT_FLOAT_EQ(c.duration, 0.5f);
  EXPECT_EQ(c.maxParticles, 40);
  EXPECT_FLOAT_EQ(c.emissionRate, 60);
  EXPECT_FLOAT_EQ(c.life, 0.4f);
  EXPECT_FLOAT_EQ(c.lifeVariance, 0.1f);
  EXPECT_FLOAT_EQ(c.speed, 200);
  EXPECT_FLOAT_EQ(c.angleVariance, 30);
  EXPECT_EQ(c.gravity, Vec2(0, -300));
  EXPECT_EQ(c.positionVariance, Vec2(5, 0));
  EXPECT_FLOAT_EQ(c.startSize, 12);
  EXPECT_FLOAT_EQ(c.endSize, -1);
  EXPECT_FLOAT_EQ(c.endSpin, 180);
  EXPECT_EQ(c.startColor, (Color4F{1, 0.8f, 0.2f, 1}));
  EXPECT_EQ(c.endColor, (Color4F{1, 0.2f, 0, 0}));
  EXPECT_EQ(c.texture, "spark.png");
  EXPECT_TRUE(c.additive);

  const auto m = ParticleConfig::load("minimal.plist");
  ASSERT_TRUE(m.config) << m.error;
  EXPECT_EQ(m.config->maxParticles, 10);
  // Minus one passes as a duration, while the malformed cases below expect -2 to be refused.
  EXPECT_FLOAT_EQ(m.config->duration, -1);
  EXPECT_FLOAT_EQ(m.config->effectiveEmissionRate(), 10) << "missing rate: as many a second as live at once";
  EXPECT_EQ(m.config->texture, "");
  EXPECT_FALSE(m.config->additive);
}

TEST_F(ParticleTest, MalformedDataIsAClearError) {
  struct Case {
    const char* what;
    std::string data;
    const char* error;
  };
  // Each row breaks one rule. Three separate limits guard maxParticles: -5 fails on its sign,
  // 100000000 on the upper bound and 2.5 on being a whole number.
  const Case cases[] = {
      {"empty", "", "empty file"},
      {"not a plist", "this is not a property list", "not a property list"},
      {"broken xml", plist("<dict><key>life</key><real>1</real>"), "not a property list"},
      {"root is an array", plist("<array><real>1</real></array>"), "not a dictionary"},
      {"number as a string", plist("<dict><key>life</key><string>long</string></dict>"), "\"life\" must be a number"},
      {"negative count", plist("<dict><key>maxParticles</key><integer>-5</integer></dict>"),
       "\"maxParticles\" must not be negative"},
      {"absurd count", plist("<dict><key>maxParticles</key><integer>100000000</integer></dict>"),
       "\"maxParticles\" must be at most"},
      {"fractional count", plist("<dict><key>maxParticles</key><real>2.5</real></dict>"), "whole number"},
      {"negative life", plist("<dict><key>life</key><real>-1</real></dict>"), "\"life\" must not be negative"},
      {"negative rate", plist("<dict><key>emissionRate</key><real>-3</real></dict>"), "\"emissionRate\""},
      {"odd duration", plist("<dict><key>duration</key><real>-2</real></dict>"), "\"duration\""},
      {"short colour", plist("<dict><key>startColor</key><array><real>1</real></array></dict>"),
       "\"startColor\" must be an array of 4"},
      {"colour of strings",
       plist("<dict><key>endColor</key><array><string>a</string><real>1</real><real>1</real><real>1</real></array></dict>"),
       "\"endColor\""},
      {"texture path", plist("<dict><key>texture</key><string>../../etc/passwd</string></dict>"),
       "\"texture\" must be a plain file name"},
      {"texture number", plist("<dict><key>texture</key><real>3</real></dict>"), "\"texture\" must be a string"},
      {"additive string", plist("<dict><key>additive</key><string>yes</string></dict>"), "\"additive\""},
  };
  for (const Case& c : cases) {
    const auto r = ParticleConfig::parse(c.data);
    EXPECT_FALSE(r.config) << c.what;
    // A fragment is enough, so a message may say more around it, but the quoted key or the key
    // phrase has to stay.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
  }
  std::string error;
  EXPECT_EQ(ParticleSystem::create("no_such_effect.plist", &error), nullptr);
  EXPECT_NE(error.find("no_such_effect.plist"), std::string::npos);
}

// The reader's library aborts the program on a NUL byte inside a string unless asked by length.
TEST_F(ParticleTest, NulByteInsideAStringIsAClearError) {
  const auto r = ParticleConfig::load("nul_in_string.plist");
  EXPECT_FALSE(r.config);
  EXPECT_NE(r.error.find("\"texture\" must not hold a NUL byte"), std::string::npos) << r.error;
  // parse is given bytes without a name, so the file name in the message has to be added by load.
  EXPECT_NE(r.error.find("nul_in_string.plist"), std::string::npos) << r.error;
}

TEST_F(ParticleTest, EmitsOnTheSchedulerAndRemovesItselfWhenDone) {
  std::string error;
  ParticleSystem* ps = scene()->addChild(ParticleSystem::create("sparks.plist", &error));
  ASSERT_NE(ps, nullptr) << error;
  ps->setPosition(360, 200);
  ps->setAutoRemoveOnFinish(true);
  EXPECT_EQ(ps->getParticleCount(), 0u);
  harness_.advance(0.2);
  // 60 a second for 0.2 s, none dead yet (life at least 0.3 s).
  EXPECT_NEAR(double(ps->getParticleCount()), 12, 1);
  for (const auto& p : ps->getParticles()) {
    // The bound adds 5 of position variance, 200 * 0.2 = 40 units of travel at the set speed, and
    // 1 of slack: 46 units to either side.
    EXPECT_NEAR(p.position.x, 360, 5 + 200 * 0.2 + 1);
    // The height variance is 0, so particles start at y 200. Gravity takes at most 300 * 0.2 = 60
    // off the speed of 200 in this time, too little to turn one back.
    EXPECT_GT(p.position.y, 200) << "emitted upwards";
  }
  const auto entries = drawFrame();
  ASSERT_EQ(entries.size(), ps->getParticleCount());
  for (const auto& e : entries) {
    EXPECT_EQ(e.texture, "spark.png");
    EXPECT_EQ(e.blend, BlendMode::Additive);
  }
  harness_.advance(0.3);
  EXPECT_FALSE(ps->isActive()) << "duration 0.5 s";
  // Emission has stopped, but particles may still be alive. The longest life is 0.4 + 0.1 = 0.5 s,
  // so one more second outlasts the last of them.
  harness_.advance(1);
  EXPECT_EQ(scene()->getChildrenCount(), 0u) << "removed once the last particle died";
}

// A running effect changes every frame a window records, even inside a group that is otherwise
// taken as it was; a finished one asks for no frames until it is played again.
TEST_F(ParticleTest, ARunningEffectIsRecordedAfreshUntilItEndsThenAsksForNothing) {
  std::string error;
  Node* group = scene()->addChild(Node::create());
  ParticleSystem* ps = group->addChild(ParticleSystem::create("sparks.plist", &error));
  ASSERT_NE(ps, nullptr) << error;
  ps->setPosition(360, 200);
  DisplayList frames[2];
  harness_.advance(0.1);
  frames[0].record(harness_.director());
  harness_.frame();
  frames[1].record(harness_.director());
  EXPECT_FALSE(changedAreas(frames[0], frames[1]).empty());
  EXPECT_EQ(frames[1].items().size(), ps->getParticleCount());
  EXPECT_EQ(harness_.director().timeToNextFrame(), 0);

  // The effect emits for 0.5 s and its last particle lives at most 0.5 s more, so 2 s is ample.
  // Auto-removal is not switched on in this test, because ps is restarted below.
  harness_.advance(2);  // the burst is over and its particles gone
  EXPECT_EQ(ps->getParticleCount(), 0u);
  EXPECT_EQ(harness_.director().timeToNextFrame(), std::numeric_limits<double>::infinity());
  ps->resetSystem();
  EXPECT_EQ(harness_.director().timeToNextFrame(), 0);
}

TEST_F(ParticleTest, NeverMoreThanMaxParticles) {
  ParticleConfig c;
  c.maxParticles = 25;
  // In one second 1000 particles fall due and a life of 5 s lets none of the early ones make room,
  // so the cap alone can hold the count at 25.
  c.emissionRate = 1000;
  c.life = 5;
  ParticleSystem* ps = scene()->addChild(std::make_unique<ParticleSystem>(c));
  harness_.advance(1);
  EXPECT_EQ(ps->getParticleCount(), 25u);
  // A long frame does not burst either.
  harness_.director().step(3);
  EXPECT_EQ(ps->getParticleCount(), 25u);
}

TEST_F(ParticleTest, SameSeedSameEffect) {
  // Each run starts in a fresh scene, and the seed is set before time advances so that the first
  // particle already depends on it.
  auto run = [this](uint64_t seed) {
    harness_.runEmptyScene();
    harness_.frame();
    ParticleSystem* ps = scene()->addChild(ParticleSystem::create("sparks.plist"));
    ps->setSeed(seed);
    harness_.advance(0.3);
    std::vector<float> xs;
    for (const auto& p : ps->getParticles()) xs.push_back(p.position.x);
    return xs;
  };
  const auto a = run(42), b = run(42), c = run(43);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  // Without this check a seed that was ignored would pass the comparison above.
  EXPECT_NE(a, c);
}

TEST_F(ParticleTest, MissingTextureFallsBackToADot) {
  std::string error;
  ParticleSystem* ps = scene()->addChild(ParticleSystem::create("missing_texture.plist", &error));
  ASSERT_NE(ps, nullptr) << error;
  ps->setPosition(360, 640);
  harness_.advance(0.2);
  const auto entries = drawFrame();
  ASSERT_FALSE(entries.empty());
  EXPECT_TRUE(ps->isUsingFallbackTexture());
  for (const auto& e : entries) {
    // The effect still draws when its picture cannot be found, under a name that stands for the
    // dot and not for a file.
    EXPECT_EQ(e.texture, "@particle-dot");
    EXPECT_GT(e.worldRect.size.width, 0);
  }
}
