/*
 * Checks a label in two stages: layout, whose size and lines can be read at once, and the picture,
 * which is made when a frame or `getTexture` needs it. The render count shows when a picture was
 * made, and a loader put into the shared texture cache keeps the last one so that its pixels can
 * be examined. Tests that install that loader must take it out again at their end. The later tests
 * tie the picture to the window: its resolution follows the window's pixels, and labels out of
 * sight get none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/display_list.h"
#include "engine/nodes/label.h"
#include "engine/services/font.h"
#include "engine/services/texture_cache.h"
#include "tests/engine_widgets/widgets_fixture.h"

using namespace engine;

namespace {

// Keeps the pixels of pictures made in memory, to look at rendered text.
class KeepingLoader : public HeaderTextureLoader {
 public:
  // Four bytes a pixel, row after row without padding, so `rgba` holds width x height x 4 bytes.
  struct Picture {
    int width, height;
    std::vector<unsigned char> rgba;
  };
  std::unique_ptr<Texture> createFromPixels(const std::string& name, int width, int height,
                                            const unsigned char* rgba) override {
    // The pixels are copied so that they can be read after the call. Each new picture replaces the
    // last, so a test must look before anything else is rendered. The sizes are widened before
    // multiplying, to keep the product out of int range limits.
    last = {width, height, std::vector<unsigned char>(rgba, rgba + size_t(width) * size_t(height) * 4)};
    return std::make_unique<Texture>(name, width, height);
  }
  Picture last{0, 0, {}};
};

// Mean x of the ink, as a share of the picture's width.
float inkCentre(const KeepingLoader::Picture& p) {
  // Each pixel's x is weighted by its alpha, so faint edges count for little. In a picture 4 wide,
  // the alpha of pixel (2, 1) is at (1 * 4 + 2) * 4 + 3 = 27. A picture without ink gives -1,
  // which lies below every accepted range and so fails the caller's check.
  double sum = 0, weight = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const double a = p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4 + 3];
      sum += a * x;
      weight += a;
    }
  return weight > 0 ? float(sum / weight / p.width) : -1;
}

}  // namespace

class LabelTest : public WidgetsTest {};

TEST_F(LabelTest, SizeGrowsWithTextAndLines) {
  // The label is never added to a scene: its size is known without a frame.
  auto label = Label::createWithTTF("A", Label::kDefaultFont, 30);
  const Size one = label->getContentSize();
  EXPECT_GT(one.width, 0);
  EXPECT_GT(one.height, 20);
  float previous = one.width;
  for (const char* text : {"AB", "ABCD", "ABCD EFGH"}) {
    label->setString(text);
    EXPECT_GT(label->getContentSize().width, previous) << text;
    EXPECT_EQ(label->getContentSize().height, one.height) << text;
    previous = label->getContentSize().width;
  }
  // `previous` still holds the width of "ABCD EFGH". The widest line is now "ABCD", so the label
  // must have become narrower, while three lines make it exactly three times as tall.
  label->setString("ABCD\nEF\nG");
  EXPECT_EQ(label->getLineCount(), 3u);
  EXPECT_FLOAT_EQ(label->getContentSize().height, 3 * one.height);
  EXPECT_LT(label->getContentSize().width, previous);
  EXPECT_EQ(label->describeContent(), "ABCD\nEF\nG");

  // Empty text takes no room at all, not even the height of a line.
  label->setString("");
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, WrappingMakesItTallerAndNoWider) {
  const std::string text = "Tap a card to move it to its most useful place; dragging still works.";
  auto single = Label::createWithTTF(text, Label::kDefaultFont, 28);
  // If the single line were not wider than 300, the larger width below would not force a wrap and
  // the checks on it would mean nothing.
  ASSERT_GT(single->getContentSize().width, 300);
  for (float width : {300.0f, 150.0f}) {
    auto wrapped = Label::createWithTTF(text, Label::kDefaultFont, 28);
    wrapped->setWidth(width);
    // The label takes the width it was given, even where its longest line is shorter.
    EXPECT_EQ(wrapped->getContentSize().width, width);
    EXPECT_GT(wrapped->getContentSize().height, single->getContentSize().height);
    EXPECT_GT(wrapped->getLineCount(), 1u);
    std::string joined;
    // Each line is measured by itself, then the lines are joined with single spaces. Getting the
    // original back shows that no character was lost or repeated and that the space at a break
    // belongs to neither line.
    for (const std::string& line : wrapped->getLines()) {
      EXPECT_LE(FontRenderer::instance().measure({Label::kDefaultFont, 28}, line), width) << line;
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text) << "wrapping only breaks at spaces here";
  }
  // A word longer than the width is cut, and no line goes past the width.
  auto word = Label::createWithTTF("Connectction!Connectction!", Label::kDefaultFont, 28);
  // With no space to break at, the word has to be split between characters, and the pieces must
  // still keep to the width.
  word->setWidth(100);
  EXPECT_GT(word->getLineCount(), 2u);
  for (const std::string& line : word->getLines())
    EXPECT_LE(FontRenderer::instance().measure({Label::kDefaultFont, 28}, line), 100) << line;
}

TEST_F(LabelTest, BoxOutlineAndSystemFont) {
  auto boxed = Label::createWithTTF("OK", Label::kDefaultFont, 28, {300, 80}, TextHAlignment::Center,
                                    TextVAlignment::Center);
  // Given dimensions fix the size, whatever room the text itself would take.
  EXPECT_EQ(boxed->getContentSize(), Size(300, 80));

  auto plain = Label::createWithTTF("Score", Label::kDefaultFont, 30);
  auto outlined = Label::createWithTTF("Score", Label::kDefaultFont, 30);
  // An outline of 3 goes round all sides, so it adds 2 * 3 = 6 to both the width and the height.
  outlined->enableOutline({0, 0, 0, 255}, 3);
  EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6);
  EXPECT_FLOAT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 6);

  auto bold = Label::createWithTTF("Score", Label::kDefaultFont, 30);
  bold->setBold(true);
  EXPECT_GE(bold->getContentSize().width, plain->getContentSize().width);

  auto system = Label::createWithSystemFont("Loading", "Arial", 30);
  EXPECT_GT(system->getContentSize().width, 50);
  EXPECT_EQ(system->getFontFile(), "");
}

TEST_F(LabelTest, RendersOnlyWhenSomethingShownChanges) {
  Label* label = scene()->addChild(Label::createWithTTF("Moves: 0", Label::kDefaultFont, 30));
  EXPECT_EQ(label->getRenderCount(), 0) << "layout alone makes no picture";
  drawFrame();
  drawFrame();
  EXPECT_EQ(label->getRenderCount(), 1);
  // None of these three calls needs new pixels: the text is the same, and position and opacity
  // leave the picture itself alone.
  label->setString("Moves: 0");
  label->setPosition(100, 100);
  label->setOpacity(100);
  drawFrame();
  EXPECT_EQ(label->getRenderCount(), 1);

  struct Change {
    const char* what;
    std::function<void(Label&)> apply;
  };
  const Change changes[] = {
      {"text", [](Label& l) { l.setString("Moves: 1"); }},
      {"colour", [](Label& l) { l.setTextColor({61, 16, 30, 255}); }},
      {"size", [](Label& l) { l.setFontSize(40); }},
      {"outline", [](Label& l) { l.enableOutline({0, 0, 0, 255}, 2); }},
      {"alignment", [](Label& l) { l.setHorizontalAlignment(TextHAlignment::Right); }},
  };
  // One render has already happened, and each of the five changes adds exactly one, ending at 6.
  // The changes pile up on the same label, so each must differ from the state the earlier ones
  // left.
  int expected = 1;
  for (const Change& c : changes) {
    c.apply(*label);
    c.apply(*label);  // the same value again changes nothing more
    drawFrame();
    // The first frame makes the new picture; this one shows that the label has settled and does
    // not render again.
    drawFrame();
    EXPECT_EQ(label->getRenderCount(), ++expected) << c.what;
  }
  const auto entries = drawFrame();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].worldRect.size, label->getContentSize());
}

TEST_F(LabelTest, AlignmentPlacesTheInkAndUsesTheColour) {
  // The cache takes ownership, and the plain pointer is kept only to read `last`. It must not be
  // used once `setLoader(nullptr)` has run.
  auto* loader = new KeepingLoader;
  TextureCache::instance().setLoader(std::unique_ptr<TextureLoader>(loader));
  struct Case {
    TextHAlignment align;
    float minCentre, maxCentre;
  };
  for (const Case& c : {Case{TextHAlignment::Left, 0.0f, 0.3f}, Case{TextHAlignment::Center, 0.4f, 0.6f},
                        Case{TextHAlignment::Right, 0.7f, 1.0f}}) {
    auto label = Label::createWithTTF("Hi", Label::kDefaultFont, 30, {400, 60}, c.align, TextVAlignment::Center);
    label->setTextColor({61, 16, 30, 255});
    // Asking for the texture renders the label without a scene or a frame, and this is what fills
    // `loader->last`.
    ASSERT_NE(label->getTexture(), nullptr);
    const KeepingLoader::Picture& p = loader->last;
    ASSERT_EQ(p.width, 400);
    const float centre = inkCentre(p);
    EXPECT_GE(centre, c.minCentre);
    EXPECT_LE(centre, c.maxCentre);
    // The most opaque pixel has the text colour.
    size_t best = 0;
    // `i` steps over the alpha bytes (3, 7, 11 and so on) while `best` holds the start of a pixel,
    // hence the 3 added and taken off. A fully opaque pixel is wanted because its colour can be
    // compared exactly.
    for (size_t i = 3; i < p.rgba.size(); i += 4)
      if (p.rgba[i] > p.rgba[best + 3]) best = i - 3;
    EXPECT_EQ(p.rgba[best + 3], 255);
    EXPECT_EQ(p.rgba[best], 61);
    EXPECT_EQ(p.rgba[best + 1], 16);
    EXPECT_EQ(p.rgba[best + 2], 30);
  }
  TextureCache::instance().setLoader(nullptr);
}

// On a window with more pixels than design units the text is rendered at the window's pixels,
// and made again when that changes; the label keeps its size in units.
TEST_F(LabelTest, TextIsRenderedAtTheWindowsPixels) {
  auto* loader = new KeepingLoader;
  TextureCache::instance().setLoader(std::unique_ptr<TextureLoader>(loader));
  View& view = harness_.director().getView();
  Label* label = scene()->addChild(Label::createWithTTF("00:42", Label::kDefaultFont, 28));
  const Size size = label->getContentSize();
  struct Case {
    Size frame;
    float pixelsPerUnit;
  };
  // 540 x 960 shows 720 units in 540 pixels: the picture stays at one pixel a unit.
  for (const Case& c : {Case{{1440, 2560}, 2}, Case{{540, 960}, 1}, Case{{1080, 1920}, 1.5f}}) {
    // Each window differs in scale from the one before (2, then 1, then 1.5), so each must cause
    // one new render. That is where the count of 3 after the loop comes from.
    view.setFrameSize(c.frame);
    const auto entries = drawFrame();
    ASSERT_EQ(entries.size(), 1u);
    // Part of a pixel is rounded up so that the text is not cut: 75.5 units at 1.5 pixels a unit
    // are 113.25 pixels, giving 114.
    EXPECT_EQ(loader->last.width, int(std::ceil(size.width * c.pixelsPerUnit))) << c.frame.width;
    EXPECT_EQ(loader->last.height, int(std::ceil(size.height * c.pixelsPerUnit))) << c.frame.width;
    // Rounding up adds less than one pixel, which is 1 / pixelsPerUnit units. In units, 114 pixels
    // at 1.5 are 76, within 0.67 of 75.5.
    EXPECT_NEAR(entries[0].worldRect.size.width, size.width, 1 / c.pixelsPerUnit);
    EXPECT_EQ(label->getContentSize(), size);
  }
  EXPECT_EQ(label->getRenderCount(), 3);
  drawFrame();
  EXPECT_EQ(label->getRenderCount(), 3);
  view.setFrameSize({720, 1280});
  TextureCache::instance().setLoader(nullptr);
}

// A window's frame renders no picture for a label off the screen (in a popup parked aside) or
// fully transparent; one that comes into view gets its picture in that frame.
TEST_F(LabelTest, AWindowFrameRendersNoPictureOffTheScreen) {
  Label* label = scene()->addChild(Label::createWithTTF("About", Label::kDefaultFont, 30));
  DisplayList frame;
  // Counts the recorded items that belong to this label; each comparison adds 0 or 1.
  auto drawn = [&] {
    int n = 0;
    for (const DrawItem& item : frame.items()) n += item.node == label->getUid();
    return n;
  };
  struct Case {
    const char* where;
    Vec2 at;
    uint8_t opacity;
    bool shows;
  };
  // The visible case has to come last. Once the label had a picture, an unchanged render count
  // would no longer show that a hidden label is skipped. The first x is ten widths of 720 plus the
  // middle of the screen.
  const Case cases[] = {
      {"ten screens to the right", {7200 + 360, 640}, 255, false},
      {"below the screen", {360, -200}, 255, false},
      {"on the screen but transparent", {360, 640}, 0, false},
      {"half over the left edge", {0, 640}, 255, true},
  };
  int renders = 0;
  for (const Case& c : cases) {
    label->setPosition(c.at);
    label->setOpacity(c.opacity);
    frame.record(harness_.director());
    if (c.shows) ++renders;
    EXPECT_EQ(label->getRenderCount(), renders) << c.where;
    EXPECT_EQ(drawn(), c.shows ? 1 : 0) << c.where;
  }
}
