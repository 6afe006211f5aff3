// Keeping what must show inside the visible area, for windows of any shape.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/layout.h"
#include "engine/core/node.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// The node's anchor is its centre, so half its size plus the margin has to fit on each side of the
// position.
TEST(Layout, KeepInsideMovesTheLeastDistanceOrCentres) {
  struct Case {
    const char* what;
    Vec2 at;
    Size size;
    float margin;
    Vec2 want;
  };
  const Rect area{0, 0, 720, 1280};
  // Off the right, 760 + 150 passes 720, so x becomes 720 - 150 = 570 and y stays. With a margin
  // of 8 at the lower left, x = 8 + 50 = 58 and y = 8 + 25 = 33.
  const std::vector<Case> cases = {
      {"inside: stays", {360, 640}, {100, 50}, 0, {360, 640}},
      {"off the right", {760, 211}, {300, 60}, 0, {570, 211}},  // the HUD's clock panel
      {"off the left and the bottom", {-10, 5}, {100, 50}, 8, {58, 33}},
      {"wider than the area: centred across", {100, 640}, {900, 40}, 0, {360, 640}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = Node::create();
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize(c.size);
    n->setPosition(c.at);
    keepInside(*n, area, c.margin);
    EXPECT_EQ(n->getPosition(), c.want);
  }
}

TEST(Layout, TheVisibleAreaFollowsTheWindowsShape) {
  struct Case {
    Size frame;
    FitPolicy policy;
    Rect want;
  };
  // The fixed side keeps its design length and the other follows the window's shape: 600 pixels
  // for 720 units turn 1300 pixels into 1560 units.
  for (const Case& c : {Case{{540, 960}, FitPolicy::FixedWidth, {0, 0, 720, 1280}},
                        Case{{1280, 720}, FitPolicy::FixedHeight, {0, 0, 2275.5556f, 1280}},
                        Case{{600, 1300}, FitPolicy::FixedWidth, {0, 0, 720, 1560}}}) {
    Harness h(c.frame, c.policy);
    const Rect r = visibleRect(h.director());
    EXPECT_NEAR(r.size.width, c.want.size.width, 0.01);
    EXPECT_NEAR(r.size.height, c.want.size.height, 0.01);
    EXPECT_EQ(r.origin, Vec2(0, 0));
  }
}

// The scale is the larger of the two side ratios, but at least 1: 720 / 960 and 1280 / 1600 are
// both below 1.
TEST(Layout, ABackgroundCoversAnyWindowAndNeverShrinks) {
  EXPECT_FLOAT_EQ(coverScale({960, 1600}, {720, 1280}), 1);           // a tall phone: as made
  EXPECT_FLOAT_EQ(coverScale({960, 1600}, {2275.5f, 1280}), 2275.5f / 960);  // landscape: wider
  EXPECT_FLOAT_EQ(coverScale({960, 1600}, {720, 1800}), 1800.0f / 1600);     // taller than made
  // A picture without a size has no ratio to take, so the scale falls back to 1.
  EXPECT_FLOAT_EQ(coverScale({0, 0}, {720, 1280}), 1);
}

}  // namespace
