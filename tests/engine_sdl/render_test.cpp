// Drawing into the offscreen canvas: where quads land and what colour they leave. Pixels are
// only checked roughly at a few points well inside shapes; node state is checked elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_texture.h"
#include "engine/core/display_list.h"
#include "engine/nodes/sprite.h"
#include "engine/services/file_utils.h"
#include "engine/services/image_info.h"
#include "engine/services/texture_cache.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// A 20 x 20 picture: top left red, top right blue, bottom left green, bottom right yellow.
constexpr int kSide = 20;
std::vector<unsigned char> quadrantPixels() {
  std::vector<unsigned char> px;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const bool right = x >= kSide / 2, bottom = y >= kSide / 2;
      const unsigned char r = (!right && !bottom) || (right && bottom) ? 255 : 0;
      const unsigned char g = bottom ? 255 : 0;
      const unsigned char b = right && !bottom ? 255 : 0;
      px.insert(px.end(), {r, g, b, 255});
    }
  return px;
}
constexpr unsigned char kWhite[] = {255, 255, 255, 255};

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<Harness>(Size{720, 1280});
    SdlBackend::installHeadless();
    auto& cache = TextureCache::instance();
    cache.addTexture("quadrants", cache.loader().createFromPixels("quadrants", kSide, kSide, quadrantPixels().data()));
    cache.addTexture("white", cache.loader().createFromPixels("white", 1, 1, kWhite));
    scene_ = h_->runEmptyScene();
    std::string error;
    canvas_ = SdlCanvas::createOffscreen(720, 1280, &error);
    ASSERT_TRUE(canvas_) << error;
  }
  void TearDown() override {
    canvas_.reset();
    h_.reset();
    SdlBackend::shutdown();
  }
  // A 200 x 200 sprite of the quadrant picture centred at (cx, cy).
  Sprite* quadrants(float cx, float cy) {
    auto s = Sprite::create("quadrants");
    s->setScale(200.0f / kSide);
    s->setPosition(cx, cy);
    return scene_->addChild(std::move(s));
  }
  // Design point to canvas pixel at scale 1 (y down in the canvas).
  Color4B at(float x, float y) { return canvas_->readPixel(int(x), int(1280 - y)); }
  void draw(float scale = 1) { canvas_->drawFrame(h_->director(), scale); }

  std::unique_ptr<Harness> h_;
  Scene* scene_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
};

struct Rgb {
  int r, g, b;
};
::testing::AssertionResult near(Color4B c, Rgb want, int tolerance = 12) {
  if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << "), want ("
                                       << want.r << ", " << want.g << ", " << want.b << ")";
}

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0}, kBlack{0, 0, 0};

}  // namespace

TEST_F(Render, PictureIsUprightWithTopRowsAtTheTop) {
  quadrants(360, 640);
  draw();
  EXPECT_TRUE(near(at(310, 690), kRed));
  EXPECT_TRUE(near(at(410, 690), kBlue));
  EXPECT_TRUE(near(at(310, 590), kGreen));
  EXPECT_TRUE(near(at(410, 590), kYellow));
  EXPECT_TRUE(near(at(360, 800), kBlack));  // outside the sprite
}

TEST_F(Render, FlipsMirrorTheContent) {
  Sprite* s = quadrants(360, 640);
  s->setFlippedX(true);
  draw();
  EXPECT_TRUE(near(at(310, 690), kBlue));
  EXPECT_TRUE(near(at(410, 590), kGreen));
  s->setFlippedX(false);
  s->setFlippedY(true);
  draw();
  EXPECT_TRUE(near(at(310, 690), kGreen));
  EXPECT_TRUE(near(at(410, 590), kBlue));
}

TEST_F(Render, RotationIsClockwise) {
  Sprite* s = quadrants(360, 640);
  s->setRotation(90);
  draw();
  // Turned a quarter clockwise, the top-left red quadrant is now at the top right.
  EXPECT_TRUE(near(at(410, 690), kRed));
  EXPECT_TRUE(near(at(410, 590), kBlue));
  EXPECT_TRUE(near(at(310, 690), kGreen));
  EXPECT_TRUE(near(at(310, 590), kYellow));
  s->setRotation(-90);
  draw();
  EXPECT_TRUE(near(at(310, 690), kBlue));
  EXPECT_TRUE(near(at(410, 590), kGreen));
  s->setRotation(180);
  draw();
  EXPECT_TRUE(near(at(310, 690), kYellow));
  EXPECT_TRUE(near(at(410, 590), kRed));
  s->setRotation(45);  // a diamond: its corners are off the box
  draw();
  EXPECT_TRUE(near(at(360, 730), kRed));  // the top corner was the top left
  EXPECT_TRUE(near(at(265, 735), kBlack));
}

TEST_F(Render, ATextureRectShowsOnlyThatPart) {
  auto& cache = TextureCache::instance();
  cache.addSpriteFrame("right_half", "quadrants", {kSide / 2.0f, 0, kSide / 2.0f, float(kSide)});
  auto s = Sprite::createWithSpriteFrameName("right_half");
  s->setScale(200.0f / kSide);  // 100 x 200
  s->setPosition(360, 640);
  Sprite* raw = scene_->addChild(std::move(s));
  draw();
  EXPECT_TRUE(near(at(340, 700), kBlue));
  EXPECT_TRUE(near(at(380, 580), kYellow));
  EXPECT_TRUE(near(at(420, 640), kBlack));
  raw->setRotation(30);  // the textured-shape path keeps to the same part
  draw();
  EXPECT_TRUE(near(at(360, 700), kBlue));
  EXPECT_TRUE(near(at(360, 580), kYellow));
}

TEST_F(Render, ScaleAndAnchorPlaceTheQuad) {
  Sprite* s = quadrants(100, 100);
  s->setAnchorPoint({0, 0});
  s->setScale(100.0f / kSide, 300.0f / kSide);  // 100 x 300 from (100, 100)
  draw();
  EXPECT_TRUE(near(at(120, 380), kRed));
  EXPECT_TRUE(near(at(180, 120), kYellow));
  EXPECT_TRUE(near(at(220, 200), kBlack));
  EXPECT_TRUE(near(at(150, 420), kBlack));
}

TEST_F(Render, TintAndOpacityModulate) {
  auto w = Sprite::create("white");
  w->setScale(100);
  w->setPosition(200, 200);
  w->setColor({255, 0, 0});
  scene_->addChild(std::move(w));
  auto half = Sprite::create("white");
  half->setScale(100);
  half->setPosition(500, 200);
  half->setOpacity(128);
  scene_->addChild(std::move(half));
  draw();
  EXPECT_TRUE(near(at(200, 200), kRed));
  EXPECT_TRUE(near(at(500, 200), {128, 128, 128}));
}

TEST_F(Render, CascadedOpacityOfAParent) {
  auto parent = Node::create();
  parent->setOpacity(128);
  Node* p = scene_->addChild(std::move(parent));
  auto w = Sprite::create("white");
  w->setScale(100);
  w->setPosition(200, 200);
  p->addChild(std::move(w));
  draw();
  EXPECT_TRUE(near(at(200, 200), {128, 128, 128}));
}

TEST_F(Render, AdditiveBlendingAddsUp) {
  for (int i = 0; i < 2; ++i) {
    auto s = Sprite::create("white");
    s->setScale(100);
    s->setPosition(300, 300);
    s->setColor({100, 40, 0});
    s->setBlendMode(BlendMode::Additive);
    scene_->addChild(std::move(s));
  }
  draw();
  EXPECT_TRUE(near(at(300, 300), {200, 80, 0}));
}

TEST_F(Render, SolidQuadsOfColorLayers) {
  auto layer = ColorLayer::create({0, 0, 255, 255}, {100, 100});
  layer->setPosition(50, 50);
  scene_->addChild(std::move(layer));
  draw();
  EXPECT_TRUE(near(at(100, 100), kBlue));
  EXPECT_TRUE(near(at(200, 100), kBlack));
}

TEST_F(Render, NestedClipsIntersect) {
  Quad q;
  q.size = {720, 1280};
  q.color = {255, 255, 255, 255};
  canvas_->beginFrame(1);
  canvas_->pushClip({100, 100, 300, 300});  // 100..400
  canvas_->pushClip({300, 300, 300, 300});  // 300..600, so 300..400 is left
  canvas_->drawQuad(q);
  canvas_->popClip();
  q.color = {255, 0, 0, 255};
  q.size = {150, 150};  // only the outer clip applies again: 100..150 drawn red
  canvas_->drawQuad(q);
  canvas_->popClip();
  EXPECT_TRUE(near(at(350, 350), {255, 255, 255}));
  EXPECT_TRUE(near(at(250, 250), kBlack));
  EXPECT_TRUE(near(at(500, 500), kBlack));
  EXPECT_TRUE(near(at(125, 125), kRed));
  EXPECT_TRUE(near(at(50, 50), kBlack));
}

// A see-through quad inside a clip beyond the right edge (a scroll view parked to the side):
// nothing of it may land in the picture, neither wrapped onto a lower row nor past its end.
TEST_F(Render, AQuadClippedBeyondTheSurfaceDrawsNothing) {
  Quad q;
  q.size = {6, 1280};
  q.color = {255, 255, 255, 160};
  canvas_->beginFrame(1);
  for (float x : {7250.0f, 715.0f}) {
    canvas_->pushClip({x, 0, 660, 1280});
    q.toWorld.tx = x + 650;
    canvas_->drawQuad(q);
    canvas_->popClip();
  }
  for (float x : {0.0f, 10.0f, 350.0f, 700.0f, 719.0f})
    for (float y : {1.0f, 640.0f, 1279.0f}) EXPECT_TRUE(near(at(x, y), kBlack)) << x << ", " << y;
}

TEST_F(Render, WindowScaleMapsDesignToPixels) {
  std::string error;
  canvas_ = SdlCanvas::createOffscreen(360, 640, &error);
  ASSERT_TRUE(canvas_) << error;
  quadrants(360, 640);
  draw(0.5f);
  // Design (310, 690) is pixel (155, 640 - 345).
  EXPECT_TRUE(near(canvas_->readPixel(155, 295), kRed));
  EXPECT_TRUE(near(canvas_->readPixel(205, 345), kYellow));
}

// Transforms far out of the ordinary draw what they mean or nothing, never stray pixels, and the
// canvas draws the next ordinary frame as before.
TEST_F(Render, ExtremeTransformsDrawWhatTheyMeanOrNothing) {
  enum Want { kNothing, kCoversTheScreen, kUpright };
  struct Case {
    const char* name;
    float scaleX, scaleY, rotation, x, y;
    Want want;
  } cases[] = {
      {"far too small", 1e-9f, 1e-9f, 10, 360, 640, kNothing},
      {"far too large", 1e9f, 1e9f, 10, 360, 640, kCoversTheScreen},
      {"far away", 1, 1, 10, 1e20f, -1e20f, kNothing},
      {"a hair, very long", 1e6f, 1e-6f, 33, 360, 640, kNothing},
      {"no width", 0, 1, 10, 360, 640, kNothing},
      {"not a number", 1, 1, 10, std::nanf(""), 5, kNothing},
      {"mirrored both ways and half turned", -10, -10, 180, 360, 640, kUpright},
      {"a thread through the corner", 1e-3f, 1e5f, 45, 0, 0, kNothing},
  };
  // Well inside each quadrant of the centred sprite, and the four corners of the screen.
  const Vec2 inside[] = {{310, 690}, {410, 690}, {310, 590}, {410, 590}};
  const Vec2 corners[] = {{20, 20}, {700, 20}, {20, 1260}, {700, 1260}};
  auto expectUpright = [&] {
    EXPECT_TRUE(near(at(310, 690), kRed));
    EXPECT_TRUE(near(at(410, 690), kBlue));
    EXPECT_TRUE(near(at(310, 590), kGreen));
    EXPECT_TRUE(near(at(410, 590), kYellow));
    EXPECT_TRUE(near(at(360, 800), kBlack));
  };
  Sprite* s = quadrants(360, 640);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->setScale(c.scaleX, c.scaleY);
    s->setRotation(c.rotation);
    s->setPosition(c.x, c.y);
    draw();
    switch (c.want) {
      case kNothing:
        for (Vec2 p : inside) EXPECT_TRUE(near(at(p.x, p.y), kBlack)) << p.x << "," << p.y;
        for (Vec2 p : corners) EXPECT_TRUE(near(at(p.x, p.y), kBlack)) << p.x << "," << p.y;
        break;
      case kCoversTheScreen:
        for (Vec2 p : corners) EXPECT_FALSE(near(at(p.x, p.y), kBlack)) << p.x << "," << p.y;
        break;
      case kUpright:
        expectUpright();
        break;
    }
    // The next ordinary frame is drawn as ever.
    s->setScale(200.0f / kSide);
    s->setRotation(0);
    s->setPosition(360, 640);
    draw();
    expectUpright();
  }
}

// A moving picture that is opaque inside is drawn there without what lies under it; the pixels
// it does not cover (its corners, a single clear pixel at an edge, a half-clear one) must still
// show what is under them, as a whole redraw shows them.
TEST_F(Render, PartialRedrawsUnderAnOpaqueInsideHoldTheWholeFramesPixels) {
  constexpr int kW = 30, kH = 40;
  std::vector<unsigned char> card;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool corner = (x < 3 || x >= kW - 3) && (y < 3 || y >= kH - 3);
      const unsigned char a = corner || (y == 20 && x == 0) ? 0 : y == 12 && x == kW - 1 ? 128 : 255;
      card.insert(card.end(), {240, 240, 240, a});
    }
  auto& cache = TextureCache::instance();
  cache.addTexture("card", cache.loader().createFromPixels("card", kW, kH, card.data()));
  quadrants(360, 640)->setScale(720.0f / kSide);  // a busy background under everything
  Sprite* under = quadrants(300, 600);              // and something between
  under->setScale(3);
  Sprite* moving = scene_->addChild(Sprite::create("card"), 5);
  auto whole = SdlCanvas::createOffscreen(720, 1280);
  ASSERT_TRUE(whole);
  FrameDamage damage;
  struct Case {
    const char* what;
    float scale;  // of the moving picture: one to one, or through a scaled copy
    uint8_t opacity;
  };
  const Case cases[] = {{"one to one", 1, 255}, {"scaled", 2.5f, 255}, {"marked 254", 1, 254}, {"faded", 1, 200}};
  for (const Case& c : cases) {
    moving->setScale(c.scale);
    moving->setOpacity(c.opacity);
    for (int step = 0; step < 12; ++step) {
      // Out and back, so each edge in turn moves onto pixels the picture covered before.
      const float out = float(step < 6 ? step : 12 - step);
      moving->setPosition(290 + 7 * out, 590 + 5 * out);
      const auto& areas = damage.update(h_->director());
      canvas_->redraw(damage.current(), areas, 1);
      whole->drawFrame(h_->director(), 1);
      ASSERT_EQ(canvas_->readPixels(), whole->readPixels()) << c.what << ", step " << step;
    }
  }
}

// Rows of a picture are blended several pixels at a time and their ends one by one, so where a
// redrawn area begins decides how a pixel is blended: a picture of every opacity, redrawn in
// columns of every width from 1 to 9 pixels, must come out as a whole frame draws it.
TEST_F(Render, APictureOfEveryOpacityBlendsTheSameInColumnsOfAnyWidth) {
  constexpr int kW = 64, kH = 4;
  std::vector<unsigned char> px;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int i = y * kW + x;  // 0 to 255: every opacity once
      px.insert(px.end(), {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13 + 5), uint8_t(i)});
    }
  auto& cache = TextureCache::instance();
  cache.addTexture("glass", cache.loader().createFromPixels("glass", kW, kH, px.data()));
  quadrants(360, 640)->setScale(720.0f / kSide);
  Sprite* glass = scene_->addChild(Sprite::create("glass"), 5);
  glass->setPosition(340 + kW / 2.0f, 630 + kH / 2.0f);  // its left edge on the quadrants' seam
  auto whole = SdlCanvas::createOffscreen(720, 1280);
  ASSERT_TRUE(whole);
  // The clear pixel (top left) leaves the background, the opaque one (bottom right) is the
  // picture's own.
  const int top = 1280 - 630 - kH;
  glass->setVisible(false);
  whole->drawFrame(h_->director(), 1);
  const Color4B background = whole->readPixel(340, top);
  glass->setVisible(true);
  whole->drawFrame(h_->director(), 1);
  EXPECT_EQ(whole->readPixel(340, top), background);
  EXPECT_EQ(whole->readPixel(340 + kW - 1, top + kH - 1), (Color4B{uint8_t(255 * 7), 0, uint8_t(255 * 13 + 5), 255}));
  FrameDamage damage;
  damage.update(h_->director());
  for (int width = 1; width <= 9; ++width) {
    canvas_->drawFrame(h_->director(), 0.5f);  // other pixels, to be drawn over
    std::vector<PixelRect> columns;
    for (int x = 330; x < 340 + kW + 10; x += width) columns.push_back({x, top, width, kH});
    canvas_->redraw(damage.current(), columns, 1);
    for (const PixelRect& c : columns)
      for (int x = c.x; x < c.x + c.w; ++x)
        for (int y = top; y < top + kH; ++y)
          ASSERT_EQ(canvas_->readPixel(x, y), whole->readPixel(x, y)) << "columns " << width << " wide, at " << x << "," << y;
  }
}

TEST_F(Render, MissingPictureDrawsNothingAndDoesNotCrash) {
  auto s = Sprite::create("no_such_picture.png");
  s->setPosition(360, 640);
  scene_->addChild(std::move(s));
  draw();
  EXPECT_TRUE(near(at(360, 640), kBlack));
}

// The screenshot is the visible area at one pixel per design unit, whatever the frame.
TEST(Screenshot, WritesAPngOfTheVisibleSize) {
  struct Case {
    Size frame;
    int width, height;
  } cases[] = {{{540, 960}, 720, 1280}, {{540, 1080}, 720, 1440}, {{720, 1280}, 720, 1280}};
  for (const Case& c : cases) {
    Harness h(c.frame);
    SdlBackend::installHeadless();
    h.runEmptyScene()->addChild(ColorLayer::create({10, 200, 30, 255}));
    const std::string path = (std::filesystem::temp_directory_path() / "quindle_shot_test.png").string();
    std::string error;
    ASSERT_TRUE(saveSceneScreenshot(h.director(), path, 1, &error)) << error;
    auto size = readImageSize(path);
    ASSERT_TRUE(size);
    EXPECT_EQ(int(size->width), c.width);
    EXPECT_EQ(int(size->height), c.height);
    // It decodes as a picture, too.
    SdlTextureLoader loader;
    auto tex = loader.loadFile("shot", path);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->getWidth(), c.width);
    std::filesystem::remove(path);
    SdlBackend::shutdown();
  }
}

TEST(Screenshot, UnwritablePathIsAnErrorNotACrash) {
  Harness h;
  SdlBackend::installHeadless();
  h.runEmptyScene();
  std::string error;
  EXPECT_FALSE(saveSceneScreenshot(h.director(), "/nonexistent-dir/x/shot.png", 1, &error));
  EXPECT_FALSE(error.empty());
  SdlBackend::shutdown();
}

// Pictures read ahead on other threads are the pictures addImage would have read; a file that
// is missing is still told when it is asked for, and dropping the loader waits for the reading.
TEST(Prefetch, PicturesReadAheadAreTheOnesAskedFor) {
  Harness h({100, 100});
  SdlBackend::installHeadless();
  h.runEmptyScene()->addChild(ColorLayer::create({10, 200, 30, 255}));
  const auto dir = std::filesystem::temp_directory_path() / ("quindle_prefetch_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(saveSceneScreenshot(h.director(), (dir / "a.png").string(), 1, &error)) << error;
  ASSERT_TRUE(saveSceneScreenshot(h.director(), (dir / "b.png").string(), 0.5f, &error)) << error;
  FileUtils::instance().addSearchPath(dir.string(), true);
  auto& cache = TextureCache::instance();
  cache.prefetch({"a.png", "b.png", "a.png", "not_there.png"});
  EXPECT_FALSE(cache.isCached("a.png"));  // read, not yet taken
  const Texture* a = cache.addImage("a.png");
  EXPECT_EQ(a->getSize(), (Size{720, 720}));  // the visible area of a square frame
  EXPECT_EQ(cache.addImage("a.png"), a);
  EXPECT_EQ(cache.addImage("not_there.png")->getSize(), (Size{0, 0}));
  EXPECT_EQ(cache.missing().count("not_there.png"), 1u);
  // b.png is still being read, or read and waiting, when the backend goes away.
  SdlBackend::shutdown();
  EXPECT_FALSE(cache.isCached("b.png"));
  std::vector<std::string> paths = FileUtils::instance().searchPaths();
  std::erase(paths, dir.string());
  FileUtils::instance().setSearchPaths(paths);
  std::filesystem::remove_all(dir);
}

// Pictures from files are sized when read (the file checked whole) and decoded when first
// drawn: one that is drawn shows as it was written; one whose compressed data is spoiled inside
// a well-formed file draws nothing.
TEST(FilePictures, ReadWhenFirstDrawn) {
  Harness h({100, 100});
  SdlBackend::installHeadless();
  const auto dir = std::filesystem::temp_directory_path() / ("quindle_lazy_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string error;
  h.runEmptyScene()->addChild(ColorLayer::create({200, 40, 20, 255}));
  ASSERT_TRUE(saveSceneScreenshot(h.director(), (dir / "red.png").string(), 0.1f, &error)) << error;
  {
    // The same file with the compressed pixels overwritten; its chunks are as they were.
    std::ifstream in(dir / "red.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    for (size_t i = data + 4; i < data + 14 && i < bytes.size(); ++i) bytes[i] = char(0xA5);
    std::ofstream(dir / "broken.png", std::ios::binary) << bytes;
  }
  FileUtils::instance().addSearchPath(dir.string(), true);
  Scene* scene = h.runEmptyScene();
  Sprite* red = scene->addChild(Sprite::create("red.png"));
  Sprite* broken = scene->addChild(Sprite::create("broken.png"));
  EXPECT_EQ(red->getContentSize(), (Size{72, 72}));
  EXPECT_EQ(broken->getContentSize(), (Size{72, 72}));
  red->setPosition(40, 50);
  broken->setPosition(60, 50);
  broken->setLocalZOrder(1);
  auto canvas = SdlCanvas::createOffscreen(100, 100, &error);
  ASSERT_TRUE(canvas) << error;
  canvas->drawFrame(h.director(), 1);
  EXPECT_TRUE(near(canvas->readPixel(10, 50), {200, 40, 20}));  // the picture, read
  EXPECT_TRUE(near(canvas->readPixel(90, 50), kBlack));          // the broken one drew nothing
  SdlBackend::shutdown();
  std::vector<std::string> paths = FileUtils::instance().searchPaths();
  std::erase(paths, dir.string());
  FileUtils::instance().setSearchPaths(paths);
  std::filesystem::remove_all(dir);
}

// A picture shown only scaled, large or card-sized, lets its own pixels go when the window
// rests, draws the same from its scaled copy, and is read again from its file only when a new
// size needs it; one drawn as it is keeps its pixels.
TEST(FilePictures, LargeOriginalsGoWhileOnlyTheirScaledCopiesAreDrawn) {
  Harness h({100, 100});
  SdlBackend::installHeadless();
  const auto dir = std::filesystem::temp_directory_path() / ("quindle_release_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string error;
  // A large picture (600 x 600, 1.4 MB decoded) and a card-sized one (160 x 160, 100 KB).
  for (const int side : {600, 160}) {
    SCOPED_TRACE(side);
    const std::string file = "pic" + std::to_string(side) + ".png";
    {
      // Red on the left, blue on the right.
      Scene* art = h.runEmptyScene();
      art->addChild(ColorLayer::create({255, 0, 0, 255}, {360, 720}));
      art->addChild(ColorLayer::create({0, 0, 255, 255}, {360, 720}))->setPosition(360, 0);
      ASSERT_TRUE(saveSceneScreenshot(h.director(), (dir / file).string(), float(side) / 720, &error)) << error;
    }
    FileUtils::instance().addSearchPath(dir.string(), true);
    releaseScaledOriginals();  // none from before
    Scene* scene = h.runEmptyScene();
    Sprite* pic = scene->addChild(Sprite::create(file));
    pic->setAnchorPoint({0, 0});
    pic->setScale(0.5f);
    auto canvas = SdlCanvas::createOffscreen(720, 720, &error);
    ASSERT_TRUE(canvas) << error;
    auto halves = [&](int shown) {
      canvas->drawFrame(h.director(), 1);
      return near(canvas->readPixel(shown / 4, 720 - shown / 2), {255, 0, 0}) &&
             near(canvas->readPixel(shown * 3 / 4, 720 - shown / 2), {0, 0, 255});
    };
    const size_t bytes = size_t(side) * size_t(side) * 4;
    EXPECT_TRUE(halves(side / 2));
    EXPECT_EQ(releaseScaledOriginals(), bytes);
    EXPECT_TRUE(halves(side / 2));             // from the scaled copy
    EXPECT_EQ(releaseScaledOriginals(), 0u);   // nothing was read again
    pic->setScale(0.75f);
    EXPECT_TRUE(halves(side * 3 / 4));         // a new size: read again from the file's bytes
    EXPECT_EQ(releaseScaledOriginals(), bytes);
    pic->setScale(1);
    EXPECT_TRUE(halves(side));                 // as it is: the pixels stay
    EXPECT_EQ(releaseScaledOriginals(), 0u);
    EXPECT_TRUE(halves(side));
  }

  SdlBackend::shutdown();
  std::vector<std::string> paths = FileUtils::instance().searchPaths();
  std::erase(paths, dir.string());
  FileUtils::instance().setSearchPaths(paths);
  std::filesystem::remove_all(dir);
}
