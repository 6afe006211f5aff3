/*
 * Checks how rich text is cut into lines and runs, how large the result is, and which runs get a
 * picture when a frame is drawn. The tests push elements and read back lines, each with a width, a
 * height and its runs. Sizes come from the real font, so they are compared with measured values
 * instead of fixed numbers. Picture counts depend on the way a frame is taken: recording a
 * DisplayList makes the runs that can show, while drawing into a RecordingRenderer makes them all.
 */
#include <gtest/gtest.h>

#include "engine/core/display_list.h"
#include "engine/nodes/rich_text.h"
#include "engine/nodes/scroll_view.h"
#include "engine/services/font.h"
#include "tests/engine_widgets/widgets_fixture.h"

using namespace engine;

class RichTextTest : public WidgetsTest {
 protected:
  // Keeps the font file the same for all text here. The line heights measured directly from
  // FontRenderer below name the same file and must be changed with it.
  static RichElement text(const std::string& s, float size = 28, bool bold = false, Color3B c = {255, 255, 255}) {
    return RichElement::makeText(0, c, 255, s, "Roboto-Medium.ttf", size, bold);
  }
};

TEST_F(RichTextTest, WrapsWordsToTheWidthAcrossElements) {
  auto rt = RichText::create();
  // A height of 0 lets the box grow with its text, which is why the content height is later
  // compared with the sum of the lines, rounded up.
  rt->setLayoutSize({300, 0});
  rt->pushBackElement(text("Once an undo has sent a "));
  rt->pushBackElement(text("WILD", 29, true));
  rt->pushBackElement(text(" card home, undo can no longer be used for the rest of the game."));
  const auto& lines = rt->getLines();
  ASSERT_GT(lines.size(), 2u);
  for (const auto& line : lines) {
    EXPECT_LE(line.width, 300);
    ASSERT_FALSE(line.runs.empty());
    EXPECT_NE(line.runs.front().text.front(), ' ') << "a wrapped line starts with a word";
  }
  EXPECT_EQ(rt->getContentSize().width, 300);
  float height = 0;
  for (const auto& line : lines) height += line.height;
  EXPECT_FLOAT_EQ(rt->getContentSize().height, std::ceil(height));
  // No word was lost or cut.
  std::string all = rt->describeContent();
  // describeContent puts a newline between lines. Turning these into spaces lets a phrase be found
  // even where the wrap fell inside it, as it may between WILD and card.
  for (char& ch : all)
    if (ch == '\n') ch = ' ';
  EXPECT_NE(all.find("WILD card"), std::string::npos);
  EXPECT_NE(all.find("rest of the game."), std::string::npos);

  // The bold run keeps its own font on its line.
  bool foundBold = false;
  for (const auto& line : lines)
    for (const auto& run : line.runs)
      if (run.text.find("WILD") != std::string::npos) {
        foundBold = true;
        EXPECT_TRUE(run.spec.bold);
        EXPECT_EQ(run.spec.size, 29);
      }
  EXPECT_TRUE(foundBold);
}

TEST_F(RichTextTest, NewLinesAndMixedSizes) {
  auto rt = RichText::create();
  rt->pushBackElement(text("Quindle", 40, true, {255, 0, 0}));
  rt->pushBackElement(RichElement::makeNewLine());
  // The first new line ends the title and the second leaves an empty line behind it, which makes
  // three lines in all.
  rt->pushBackElement(RichElement::makeNewLine());
  rt->pushBackElement(text("How to Play", 32, true));
  rt->pushBackElement(text(" small", 20));
  ASSERT_EQ(rt->getLines().size(), 3u);
  const float big = FontRenderer::instance().lineHeight({"Roboto-Medium.ttf", 40, true});
  const float mid = FontRenderer::instance().lineHeight({"Roboto-Medium.ttf", 32, true});
  EXPECT_FLOAT_EQ(rt->getLines()[0].height, big);
  EXPECT_FLOAT_EQ(rt->getLines()[1].height, big) << "an empty line is as tall as the text before it";
  EXPECT_FLOAT_EQ(rt->getLines()[2].height, mid) << "the tallest run sets the line";
  EXPECT_EQ(rt->getLines()[2].runs.size(), 2u);
  // Without a width only new lines break.
  EXPECT_FLOAT_EQ(rt->getContentSize().width, std::ceil(std::max(rt->getLines()[0].width, rt->getLines()[2].width)));
  EXPECT_EQ(rt->describeContent(), "Quindle\n\nHow to Play small");

  // A fixed box keeps its size; narrowing it re-lays the text.
  rt->setLayoutSize({120, 3960});
  // With both sides given, the content size is the box itself and no longer follows the text.
  EXPECT_EQ(rt->getContentSize(), Size(120, 3960));
  EXPECT_GT(rt->getLines().size(), 3u);
}

TEST_F(RichTextTest, DrawsEachRunOnceFromTheTop) {
  RichText* rt = scene()->addChild(RichText::create());
  rt->setLayoutSize({630, 0});
  rt->pushBackElement(text("Rankings", 32, true));
  rt->pushBackElement(RichElement::makeNewLine());
  rt->pushBackElement(text("Won games earn points."));
  rt->setPosition(360, 640);
  auto entries = drawFrame();
  // The second draw must reuse the pictures of the first: two runs keep the count at 2, where
  // making them anew would give 4.
  drawFrame();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(rt->getRenderCount(), 2);
  EXPECT_GT(entries[0].worldRect.origin.y, entries[1].worldRect.origin.y) << "first line on top";
  // The node is placed by its centre, so the top edge lies half the height above 640 and the left
  // edge 630 / 2 = 315 before 360.
  EXPECT_NEAR(entries[0].worldRect.getMaxY(), 640 + rt->getContentSize().height / 2, 1);
  EXPECT_NEAR(entries[0].worldRect.getMinX(), 360 - 315, 0.01);
}

// A window's frame makes pictures only of what can reach the screen: a long page parked beside
// it costs none, and shown in a scroll view only the lines in view (and near it) are made.
TEST_F(RichTextTest, AWindowFrameMakesPicturesOnlyOfRunsThatCanShow) {
  ScrollView* view = scene()->addChild(ScrollView::create());
  view->setViewSize({660, 880});
  auto made = RichText::create();
  made->setLayoutSize({600, 0});
  constexpr int kLines = 60;
  for (int i = 0; i < kLines; ++i) {
    made->pushBackElement(text("Line " + std::to_string(i)));
    // One run to a line makes the render count a count of lines.
    made->pushBackElement(RichElement::makeNewLine());
  }
  made->setAnchorPoint({0, 0});
  RichText* page = view->addContent(std::move(made));
  view->setInnerContainerSize({630, page->getContentSize().height});
  ASSERT_GT(page->getContentSize().height, 2 * 880) << "the page is taller than two views";
  view->jumpToTop();

  DisplayList frame;
  auto shownRuns = [&] {
    int n = 0;
    // Items of the page without a picture carry serial 0 and are not counted as shown.
    for (const DrawItem& item : frame.items()) n += item.node == page->getUid() && item.textureSerial != 0;
    return n;
  };
  view->setPosition(7200, 200);  // parked ten screens aside
  frame.record(harness_.director());
  EXPECT_EQ(page->getRenderCount(), 0);
  EXPECT_EQ(shownRuns(), 0);

  view->setPosition(50, 200);
  frame.record(harness_.director());
  const int lineHeight = int(page->getLines().front().height);
  // The division drops the partly visible line: at a line height of 33 it would give 880 / 33 =
  // 26. The upper bound below allows 4 more for lines at or near the edges.
  const int inView = 880 / lineHeight;
  EXPECT_GE(shownRuns(), inView) << "every line in view is drawn";
  EXPECT_LE(page->getRenderCount(), inView + 4) << "lines far below the view wait";
  EXPECT_EQ(page->getRenderCount(), shownRuns());

  view->jumpToBottom();
  frame.record(harness_.director());
  EXPECT_GE(shownRuns(), inView);
  // The count adds up over frames, so it now covers the lines made at the top and those made at
  // the bottom.
  EXPECT_LT(page->getRenderCount(), kLines) << "the middle of the page was never in view";

  // A renderer that keeps every quad (a test's, a tool's) still gets them all.
  engine::RecordingRenderer all;
  harness_.director().drawScene(all);
  // Exactly 60 also shows that the pictures made by the earlier frames were kept and not made a
  // second time.
  EXPECT_EQ(page->getRenderCount(), kLines);
}
