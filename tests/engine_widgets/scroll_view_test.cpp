/*
 * Checks a vertical scroll view: jumps, drags, flicks, clipping and the scroll bar. The offset is
 * the view height less the content height at the top, here 880 - 3960 = -3080, and 0 at the
 * bottom, so scrolling down raises it. Tests move the view by jump calls or by harness touches,
 * with y growing upwards, and read the offset back. A flick runs on simulated time, so its tests
 * advance the clock and also check whether the director wants more frames.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "tests/engine_widgets/widgets_fixture.h"

using namespace engine;

namespace {
// Records clip changes around the quads.
class ClipRecorder : public RecordingRenderer {
 public:
  void pushClip(const Rect& r) override {
    clips.push_back(r);
    ++depth;
    log += "push ";
  }
  void popClip() override {
    --depth;
    log += "pop ";
  }
  // The base class call keeps the quad readable through entries(); the log only notes whether a
  // clip was in force when it came.
  void drawQuad(const Quad& q) override {
    RecordingRenderer::drawQuad(q);
    log += depth > 0 ? "clipped " : "free ";
  }
  std::vector<Rect> clips;
  int depth = 0;
  std::string log;
};
}  // namespace

class ScrollViewTest : public WidgetsTest {
 protected:
  // On screen the view covers x 50 to 710 and y 200 to 1080, and a touch has to start in there to
  // scroll it. Setting the inner size leaves the content at its top, which the tests take as their
  // start.
  void SetUp() override {
    WidgetsTest::SetUp();
    view_ = scene()->addChild(ScrollView::create());
    view_->setPosition(50, 200);
    view_->setViewSize({660, 880});
    view_->setInnerContainerSize({630, 3960});
  }
  ScrollView* view_ = nullptr;
};

TEST_F(ScrollViewTest, JumpsToTopBottomAndPercent) {
  const float top = 880 - 3960;
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), top);
  EXPECT_FLOAT_EQ(view_->getScrolledPercentVertical(), 0);
  view_->jumpToBottom();
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), 0);
  struct Case {
    float percent, offset;
  };
  // Percentages outside 0 to 100 are clamped: -20 acts as 0 and 140 as 100. Halfway is -3080 / 2 =
  // -1540.
  for (const Case& c : {Case{0, top}, Case{50, top / 2}, Case{100, 0}, Case{-20, top}, Case{140, 0}}) {
    view_->jumpToPercentVertical(c.percent);
    EXPECT_FLOAT_EQ(view_->getContentOffsetY(), c.offset) << c.percent;
  }
  view_->jumpToTop();
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), top);

  // Content shorter than the view sits at its top and does not move.
  view_->setInnerContainerSize({630, 630});
  // 880 - 630 = 250: short content gets a positive offset, which lifts it to the upper edge of the
  // view.
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), 250);
  view_->jumpToPercentVertical(100);
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), 250);
  harness_.drag({300, 600}, {300, 900});
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), 250);
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAndStaysInBounds) {
  const float top = view_->getContentOffsetY();
  harness_.down({300, 400});
  harness_.move({300, 405});
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), top) << "below the threshold nothing moves";
  harness_.move({300, 500});
  harness_.move({300, 600});
  // The full way from the touch at 400 to 600 counts, so the stretch spent below the threshold is
  // not lost.
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), top + 200);
  // Hold still before lifting: no flick.
  harness_.advance(0.5);
  harness_.up({300, 600});
  harness_.advance(1);
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), top + 200);

  // Dragging down from the top goes nowhere.
  view_->jumpToTop();
  // Unbounded, this would take the offset 500 below the top, to -3580.
  harness_.drag({300, 900}, {300, 400}, 10);
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), top);

  // A touch outside the visible area does not scroll.
  harness_.drag({300, 100}, {300, 180});
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), top);
}

TEST_F(ScrollViewTest, AFlickKeepsGoingAndSlowsDown) {
  const float top = view_->getContentOffsetY();
  harness_.drag({300, 300}, {300, 700}, 8);  // 50 units a frame: 3000 units a second
  const float released = view_->getContentOffsetY();
  // The drag itself accounts for 400 units; what goes beyond is the flick.
  EXPECT_GT(released, top + 400) << "the flick went on in the frame of the release";
  EXPECT_TRUE(view_->isMoving());
  EXPECT_EQ(harness_.director().timeToNextFrame(), 0) << "a running flick wants frames";
  harness_.advance(0.1);
  const float after1 = view_->getContentOffsetY();
  harness_.advance(0.1);
  const float after2 = view_->getContentOffsetY();
  // Both spans last 0.1 s, so comparing distances compares speeds.
  EXPECT_GT(after1 - released, after2 - after1) << "slows down";
  EXPECT_GT(after2 - after1, 0);
  harness_.advance(5);
  EXPECT_FALSE(view_->isMoving());
  const float rest = view_->getContentOffsetY();
  EXPECT_LE(rest, 0);
  harness_.advance(1);
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), rest);
  EXPECT_EQ(harness_.director().timeToNextFrame(), std::numeric_limits<double>::infinity())
      << "a list at rest asks for none";

  // A touch stops a running flick.
  view_->jumpToTop();
  harness_.drag({300, 300}, {300, 700}, 8);
  harness_.down({300, 500});
  const float held = view_->getContentOffsetY();
  harness_.advance(0.3);
  EXPECT_FLOAT_EQ(view_->getContentOffsetY(), held);
  harness_.up({300, 500});
  // A touch lifted without moving must not start a new flick.
  EXPECT_FALSE(view_->isMoving());
}

TEST_F(ScrollViewTest, ClipsItsChildrenAndDrawsTheBar) {
  view_->setScrollBarColor({255, 255, 255});
  Sprite* s = view_->addContent(Sprite::create("button.png"));
  // At y 3900 of 3960 the sprite is in view while the content is at its top.
  s->setPosition(100, 3900);
  auto* outside = scene()->addChild(Sprite::create("button.png"));
  outside->setPosition(360, 100);
  ClipRecorder r;
  harness_.director().drawScene(r);
  ASSERT_EQ(r.clips.size(), 1u);
  EXPECT_EQ(r.clips[0], Rect(50, 200, 660, 880));
  // The clipped quads are the sprite and then the bar, so the bar is entry 1. The clip is popped
  // before the sibling sprite is drawn.
  EXPECT_EQ(r.log, "push clipped clipped pop free ");
  // The bar: white, at the right edge, at the top, as long as the share shown.
  const auto& bar = r.entries()[1];
  EXPECT_EQ(bar.texture, "");
  EXPECT_EQ(bar.color.r, 255);
  EXPECT_NEAR(bar.worldRect.getMaxX(), 50 + 660, 4);
  EXPECT_NEAR(bar.worldRect.getMaxY(), 200 + 880, 0.01);
  // 880 * 880 / 3960 is about 195.6 units.
  EXPECT_NEAR(bar.worldRect.size.height, 880.0f * 880 / 3960, 0.01);

  view_->jumpToBottom();
  // This rectangle is measured from the view's own lower edge, unlike the drawn entry above, which
  // is in world coordinates.
  EXPECT_NEAR(view_->getScrollBarRect().origin.y, 0, 0.01);
  view_->setScrollBarEnabled(false);
  EXPECT_EQ(view_->getScrollBarRect().size.height, 0);
}
