// The window on a real X server (Xvfb, started for the test): what the server shows of it is
// read back over a connection of the test's own and compared with the frame drawn whole.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/sprite.h"
#include "engine/services/texture_cache.h"
#include "tests/support/xvfb.h"
#include "tests/support/scoped_env.h"

using namespace engine;

namespace {

using test::ScopedEnv;

class X11Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (xvfb_.display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    display_.emplace("DISPLAY", xvfb_.display());
    driver_.emplace("SDL_VIDEODRIVER", "x11");
    SdlBackend::installHeadless();
    std::string error;
    WindowOptions options;
    options.title = "x11 test";
    window_ = SdlWindow::open(options, &error);
    ASSERT_TRUE(window_) << error;
    director_ = std::make_unique<Director>();
    director_->getView().setFrameSize(window_->frameSize());
    director_->getView().setDesignResolution(View::kDefaultDesignSize, FitPolicy::FixedWidth);
    director_->runWithScene(Scene::create());
    reader_ = XOpenDisplay(xvfb_.display().c_str());
    ASSERT_TRUE(reader_);
  }
  void TearDown() override {
    if (reader_) XCloseDisplay(reader_);
    director_.reset();
    window_.reset();
    SdlBackend::shutdown();
  }

  Sprite* addSquare(const char* name, Color4B c, float size, Vec2 at) {
    auto& cache = TextureCache::instance();
    const unsigned char px[4] = {c.r, c.g, c.b, c.a};
    cache.addTexture(name, cache.loader().createFromPixels(name, 1, 1, px));
    Sprite* s = director_->getRunningScene()->addChild(Sprite::create(name));
    s->setScale(size);
    s->setPosition(at.x, at.y);
    return s;
  }

  // The window as the server shows it, rows from the top, RGB.
  std::vector<unsigned char> shown() {
    std::vector<unsigned char> rgb;
    ::Window found = 0;
    ::Window root = DefaultRootWindow(reader_), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(reader_, root, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(reader_, children[i], &name) && name && std::string(name) == "x11 test") found = children[i];
        if (name) XFree(name);
      }
      if (children) XFree(children);
    }
    if (!found) return rgb;
    XWindowAttributes a;
    XGetWindowAttributes(reader_, found, &a);
    XImage* img = XGetImage(reader_, found, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img) return rgb;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        rgb.insert(rgb.end(), {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p});
      }
    XDestroyImage(img);
    return rgb;
  }

  // The scene drawn whole into a canvas of the window's size, RGB.
  std::vector<unsigned char> drawnWhole() {
    const Size px = window_->frameSize();
    auto canvas = SdlCanvas::createOffscreen(int(px.width), int(px.height));
    canvas->drawFrame(*director_, director_->getView().getScale());
    const std::vector<unsigned char> rgba = canvas->readPixels();
    std::vector<unsigned char> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
  }

  // The frame presented, then what the server shows. The server may serve our reading
  // connection before it reads what the window sent, so it is read again for a while; the
  // window does nothing meanwhile, and what it had not sent stays unsent.
  void expectShownAsDrawn(const char* when) {
    window_->showFrame(*director_);
    const auto whole = drawnWhole();
    size_t differ = whole.size();
    for (int attempt = 0; attempt < 50 && differ != 0; ++attempt) {
      if (attempt > 0) usleep(10'000);
      XSync(reader_, False);
      const auto onScreen = shown();
      ASSERT_EQ(onScreen.size(), whole.size()) << when;
      differ = 0;
      for (size_t i = 0; i < whole.size(); ++i) differ += onScreen[i] != whole[i];
    }
    EXPECT_EQ(differ, 0u) << when;
  }

  test::Xvfb xvfb_;
  std::optional<ScopedEnv> display_, driver_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<Director> director_;
  Display* reader_ = nullptr;
};

// The server shows every frame as drawn: the first whole, then only the moved parts, frame
// after frame (the pixels are drawn again before anything from the server could be read, so
// the window waits for it).
TEST_F(X11Window, TheServerShowsWhatEachFrameDrew) {
  ASSERT_TRUE(window_->presentsFromSharedMemory());
  addSquare("felt", {20, 110, 40, 255}, 2000, {360, 640});
  Sprite* card = addSquare("card", {240, 240, 230, 255}, 120, {200, 300});
  Sprite* glass = addSquare("glass", {30, 60, 200, 128}, 90, {400, 900});
  expectShownAsDrawn("the first frame");
  for (int i = 1; i <= 12; ++i) {
    card->setPosition(200 + 13 * i, 300 + 29 * i);
    glass->setPositionX(400 - 17 * i);
    expectShownAsDrawn(("frame " + std::to_string(i)).c_str());
  }
  for (int i = 0; i < 30; ++i) {  // back to back, the server read back only at the end
    card->setPositionY(650 - 7 * i);
    window_->showFrame(*director_);
  }
  expectShownAsDrawn("after 30 frames back to back");
}

}  // namespace
