// The table as the window draws it: frames redrawn only where they changed must hold the pixels
// of frames drawn whole, an idle table asks for no frame, and the running clock redraws only
// its own label, once a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/automation/driver.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_font.h"
#include "engine/core/display_list.h"
#include "engine/nodes/particle_system.h"
#include "engine/services/font.h"
#include "tests/game/table_fixture.h"

using namespace engine;

namespace {

struct FramesTest : TableFixture {
  void SetUp() override {
    TableFixture::SetUp();
    SdlBackend::installHeadless();
    SdlFontRenderer::install();  // labels with real glyphs, whose pictures change with the text
    ParticleSystem::setDefaultSeed(7);
  }
  void TearDown() override {
    FontRenderer::install(nullptr);
    SdlBackend::shutdown();
    TableFixture::TearDown();
  }
  // The window's frame at this size, with the fit the launch would choose.
  void frameOf(Size pixels) {
    View& view = h.director().getView();
    view.setFrameSize(pixels);
    view.setDesignResolution(View::kDefaultDesignSize,
                             pixels.height / pixels.width > 1.77f ? FitPolicy::FixedWidth : FitPolicy::FixedHeight);
    scene = h.runEmptyScene();
    game = nullptr;
  }
  std::string nameOf(const Card* c) const { return "card:" + std::to_string(game->cardId(c)); }
};

// Plays a seeded game by script: the deal, taps, turns of the stock, a card dragged and let go
// (slides back or lands), a refused tap (the card shakes, turned). After every frame the window's
// way (redraw the changed areas of the last frame) must give the pixels of a whole redraw.
TEST_F(FramesTest, PartialRedrawsHoldThePixelsOfWholeFrames) {
  for (const Size window : {Size{540, 960}, Size{1280, 720}}) {
    SCOPED_TRACE(std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)));
    frameOf(window);
    deal(3, 2, 2, 7);
    const float scale = h.director().getView().getScale();
    auto partial = SdlCanvas::createOffscreen(int(window.width), int(window.height));
    auto whole = SdlCanvas::createOffscreen(int(window.width), int(window.height));
    ASSERT_TRUE(partial && whole);
    FrameDamage damage;
    int frames = 0, redrawn = 0, mismatched = 0;
    std::string firstMismatch;
    automation::ScriptDriver driver(h.director());
    bool dealing = true;
    driver.setFrameHook([&] {
      ++frames;
      const auto& areas = damage.update(h.director());
      if (!areas.empty()) ++redrawn;
      partial->redraw(damage.current(), areas, scale);
      // A fault stays in the kept pixels until that place is redrawn, so during the long deal
      // every fourth frame is enough to see it.
      if (dealing && frames % 4 != 0) return;
      whole->drawFrame(h.director(), scale);
      const auto a = partial->readPixels(), b = whole->readPixels();
      if (a == b) return;
      ++mismatched;
      if (firstMismatch.empty())
        for (size_t i = 0; i < a.size(); i += 4)
          if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
            const size_t p = i / 4;
            firstMismatch = "frame " + std::to_string(frames) + " at (" + std::to_string(p % size_t(window.width)) +
                            ", " + std::to_string(p / size_t(window.width)) + ")";
            break;
          }
    });
    ASSERT_EQ(driver.runText("wait 7.2\n", std::cerr), 0);  // the deal
    dealing = false;
    const std::string pile4 = nameOf(game->stackList(4).back()), pile2 = nameOf(game->stackList(2).back());
    std::ostringstream script;
    script << "touch @stock\nwait 0.5\ntouch @stock\nwait 0.5\n"
           << "touch @" << pile4 << "\nwait 0.6\n"           // moves, or shakes where it has nowhere to go
           << "drag @" << pile2 << " 360 300\nwait 0.5\n"    // let go on the felt: slides back
           << "drag @" << pile2 << " @" << pile4 << "\nwait 0.5\n"
           << "touch @stock\nwait 1.2\n";
    ASSERT_EQ(driver.runText(script.str(), std::cerr), 0);
    EXPECT_EQ(mismatched, 0) << "first at " << firstMismatch;
    // It was a real test: most frames changed something, and the idle end changed nothing.
    EXPECT_GT(redrawn, frames / 4);
    EXPECT_LT(redrawn, frames);
  }
}

// Dealt and untouched, the table runs nothing every frame: only its timers (the video
// countdown's tick) wake it, and their steps change nothing on screen. (The automatic hint,
// off here, blinks a card from 5 s after the deal until the next touch: an animation.)
TEST_F(FramesTest, ADealtTableAsksForNoFrameUntilTouched) {
  frameOf({540, 960});
  deal(3, 2, 2, 7);
  isAutoHintEnable = false;  // the screen has read the stored option by now
  h.advance(7.5);
  FrameDamage damage;
  damage.update(h.director());
  for (int i = 0; i < 360; ++i) {
    ASSERT_GT(h.director().timeToNextFrame(), 0) << "frame " << i;
    h.frame();
    ASSERT_TRUE(damage.update(h.director()).empty()) << "frame " << i;
  }
  isAutoHintEnable = true;
}

TEST_F(FramesTest, TheRunningClockRedrawsOnlyItsLabelOnceASecond) {
  frameOf({540, 960});
  deal(3, 2, 2, 7);
  h.advance(7.5);
  h.tap({360, 640});  // the first touch of the game starts the clock
  h.advance(1.5);     // whatever the touch started has settled
  const Node* clock = scene->findDescendantByName("clock");
  ASSERT_NE(clock, nullptr);
  const View& view = h.director().getView();
  FrameDamage damage;
  damage.update(h.director());
  int ticks = 0;
  for (int i = 0; i < 180; ++i) {  // three seconds
    EXPECT_GT(h.director().timeToNextFrame(), 0);
    const Rect before = clock->getWorldBoundingBox();
    h.frame();
    const auto& areas = damage.update(h.director());
    if (areas.empty()) continue;
    ++ticks;
    // The label's box before and after the tick (its width follows the digits).
    const Rect after = clock->getWorldBoundingBox();
    const float x0 = std::min(before.getMinX(), after.getMinX()), y0 = std::min(before.getMinY(), after.getMinY());
    const Rect both{x0, y0, std::max(before.getMaxX(), after.getMaxX()) - x0, std::max(before.getMaxY(), after.getMaxY()) - y0};
    const PixelRect label = toPixels(both, view.getScale(), view.getFrameSize());
    for (const PixelRect& a : areas) {
      EXPECT_GE(a.x, label.x);
      EXPECT_GE(a.y, label.y);
      EXPECT_LE(a.x + a.w, label.x + label.w);
      EXPECT_LE(a.y + a.h, label.y + label.h);
    }
  }
  EXPECT_EQ(ticks, 3);
}

}  // namespace
