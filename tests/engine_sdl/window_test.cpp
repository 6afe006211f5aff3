// The window's event translation, on SDL's dummy video driver: events go on SDL's queue as the
// system would put them there and come out as the engine's touches and keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_event_injector.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/services/application.h"
#include "engine/core/scene.h"
#include "engine/nodes/sprite.h"
#include "engine/services/texture_cache.h"
#include "engine/services/image_info.h"

using namespace engine;
namespace inject = engine::sdl_inject;

namespace {

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlBackend::installHeadless();
    std::string error;
    WindowOptions options;
    options.title = "test";
    window_ = SdlWindow::open(options, &error);
    if (!window_) GTEST_SKIP() << "no window on this machine: " << error;
    director_ = std::make_unique<Director>();
    director_->getView().setFrameSize(window_->frameSize());
    director_->getView().setDesignResolution(View::kDefaultDesignSize, FitPolicy::FixedWidth);
    director_->runWithScene(Scene::create());
    auto l = std::make_unique<TouchListener>();
    l->onTouchBegan = [this](const Touch& t) {
      log_.push_back("began " + str(t.getLocation()));
      return true;
    };
    l->onTouchMoved = [this](const Touch& t) { log_.push_back("moved " + str(t.getLocation())); };
    l->onTouchEnded = [this](const Touch& t) { log_.push_back("ended " + str(t.getLocation())); };
    director_->getRunningScene()->addTouchListener(std::move(l));
    auto k = std::make_unique<KeyListener>();
    k->onKeyReleased = [this](KeyCode c) {
      log_.push_back(c == KeyCode::Back ? "back" : c == KeyCode::Backspace ? "backspace" : "other key");
    };
    director_->getRunningScene()->addKeyListener(std::move(k));
  }
  void TearDown() override {
    director_.reset();
    window_.reset();
    SdlBackend::shutdown();
  }
  static std::string str(Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
  void frame() {
    window_->processEvents(*director_);
    director_->step(1.0f / 60);
  }

  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<Director> director_;
  std::vector<std::string> log_;
};

TEST_F(Window, MouseBecomesTouchesInDesignUnits) {
  ASSERT_EQ(window_->frameSize(), (Size{540, 960}));
  inject::mouseMotion(10, 10);  // no button held: not a touch
  inject::mouseButton(270, 480, true);
  inject::mouseMotion(0, 960);
  inject::mouseButton(540, 0, false);
  inject::mouseMotion(5, 5);  // after the lift: nothing
  frame();
  // 540 pixels show 720 units; y turns upwards.
  EXPECT_EQ(log_, (std::vector<std::string>{"began 360,640", "moved 0,0", "ended 720,1280"}));
}

// A scene run straight away (the program's --demo) leaves the view at its default frame; the
// window's own size must win, or a 540 x 960 window shows a quarter-scaled corner and clicks miss.
TEST_F(Window, TheViewFollowsTheWindowsSize) {
  director_->getView().setFrameSize(View::kDefaultDesignSize);
  inject::mouseButton(270, 480, true);
  frame();
  EXPECT_EQ(director_->getView().getFrameSize(), (Size{540, 960}));
  EXPECT_EQ(log_, std::vector<std::string>{"began 360,640"});

  director_->getView().setFrameSize(View::kDefaultDesignSize);
  window_->showFrame(*director_);  // a script's frame, without input
  EXPECT_EQ(director_->getView().getFrameSize(), (Size{540, 960}));
}

TEST_F(Window, EscapeIsBackAndTextReachesTheFocusedReceiver) {
  std::string typed;
  int owner = 0;
  director_->getEventDispatcher().setTextHandler(&owner, [&](const std::string& t) { typed += t; });
  inject::key(KeyCode::Escape, true);
  inject::key(KeyCode::Escape, false);
  inject::key(KeyCode::Backspace, true);
  inject::key(KeyCode::Backspace, false);
  inject::key(KeyCode::Unknown, false);  // a key the game does not know is dropped
  inject::text("Zoë");
  frame();
  EXPECT_EQ(log_, (std::vector<std::string>{"back", "backspace"}));
  EXPECT_EQ(typed, "Zoë");
  director_->getEventDispatcher().clearTextHandler(&owner);
}

// Every key of the game's table comes through with its modifiers; a held key's repeats reach only
// the listeners that ask for them, except Backspace, which repeats as presses for text fields.
TEST_F(Window, KeysComeWithTheirModifiersAndRepeats) {
  std::vector<std::string> events, plain;
  auto k = std::make_unique<KeyListener>();
  k->onKeyEvent = [&](const KeyEvent& e) {
    events.push_back(std::string(e.pressed ? "+" : "-") + chordName({e.key, e.mods}) + (e.repeat ? " repeat" : ""));
  };
  k->onKeyPressed = [&](KeyCode c) { plain.push_back(keyName(c)); };
  director_->getRunningScene()->addKeyListener(std::move(k));
  inject::key(KeyCode::Z, true, kModCtrl);
  inject::key(KeyCode::Z, false, kModCtrl);
  inject::key(KeyCode::Tab, true, kModShift);
  inject::key(KeyCode::Right, true);
  inject::key(KeyCode::Right, true, kModNone, true);
  inject::key(KeyCode::Backspace, true, kModNone, true);
  inject::key(KeyCode::Num7, true, uint8_t(kModAlt | kModMeta));
  inject::key(KeyCode::F5, true);
  frame();
  EXPECT_EQ(events, (std::vector<std::string>{"+ctrl+z", "-ctrl+z", "+shift+tab", "+right", "+right repeat", "+backspace",
                                              "+alt+meta+7", "+f5"}));
  EXPECT_EQ(plain, (std::vector<std::string>{"z", "tab", "right", "backspace", "7", "f5"}));
}

TEST_F(Window, MinimisingPausesAndRestoringResumes) {
  int background = 0, foreground = 0;
  window_->onEnterBackground = [&] { ++background; };
  window_->onEnterForeground = [&] { ++foreground; };
  inject::mouseButton(100, 100, true);
  frame();
  inject::minimized();
  frame();
  EXPECT_TRUE(director_->isPaused());
  EXPECT_EQ(background, 1);
  const double t = director_->getTotalTime();
  frame();
  EXPECT_EQ(director_->getTotalTime(), t);  // time stands still in the background
  inject::restored();
  frame();
  EXPECT_FALSE(director_->isPaused());
  EXPECT_EQ(foreground, 1);
  // The held press was cancelled when the window went away; its late lift is not a touch.
  inject::mouseButton(100, 100, false);
  frame();
  EXPECT_EQ(log_, (std::vector<std::string>{"began 133,1146"}));
}

// A phone sends the app away without a window event; minimised on top of that, or brought back
// twice, it is still one trip each way.
TEST_F(Window, TheSystemsBackgroundPausesOnceAndItsReturnResumes) {
  int background = 0, foreground = 0;
  window_->onEnterBackground = [&] { ++background; };
  window_->onEnterForeground = [&] { ++foreground; };
  inject::appEvent(true);
  frame();
  EXPECT_TRUE(director_->isPaused());
  inject::minimized();
  frame();
  EXPECT_EQ(background, 1);
  inject::appEvent(false);
  frame();
  EXPECT_FALSE(director_->isPaused());
  inject::restored();
  frame();
  EXPECT_EQ(foreground, 1);
}

TEST_F(Window, ScreenshotsAtTheWindowSizeOrTheDesignSize) {
  const std::string path = "/tmp/quindle_window_shot_" + std::to_string(getpid()) + ".png";
  std::string error;
  ASSERT_TRUE(window_->saveScreenshot(*director_, path, true, &error)) << error;
  auto size = readImageSize(path);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (Size{540, 960}));
  ASSERT_TRUE(window_->saveScreenshot(*director_, path, false, &error)) << error;
  size = readImageSize(path);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (Size{720, 1280}));
  std::remove(path.c_str());
}

TEST_F(Window, AStillSceneIsPresentedOnceAndAChangeOnlyWhereItIs) {
  auto& cache = TextureCache::instance();
  const unsigned char px[4] = {200, 30, 30, 255};
  cache.addTexture("red", cache.loader().createFromPixels("red", 1, 1, px));
  Sprite* s = director_->getRunningScene()->addChild(Sprite::create("red"));
  s->setScale(40);
  s->setPosition(100, 100);
  std::vector<PresentedFrame> shown;
  window_->onPresent = [&](const PresentedFrame& f) { shown.push_back(f); };
  EXPECT_TRUE(window_->showFrame(*director_));  // the first frame: all of it
  for (int i = 0; i < 10; ++i) {
    director_->step(1.0f / 60);
    EXPECT_FALSE(window_->showFrame(*director_));
  }
  s->setPositionX(120);
  EXPECT_TRUE(window_->showFrame(*director_));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(window_->framesPresented(), 2u);
  EXPECT_EQ(shown[0].pixels, 540 * 960);
  // 40 units moved by 20: 60 x 40 units of the 540 x 960 window's 0.75 pixels a unit.
  EXPECT_EQ(shown[1].rects, 1);
  EXPECT_EQ(shown[1].pixels, 45 * 30);
}

// The real loop: with nothing running it sleeps in the event wait until the one timer is due,
// instead of stepping 60 times a second.
TEST_F(Window, TheLoopSleepsUntilTheNextTimer) {
  Node* scene = director_->getRunningScene();
  int steps = 0;
  scene->schedulePassive("count", [&steps](float) { ++steps; });
  double stepped = 0;
  scene->scheduleOnce("end", [&](float) {
    stepped = director_->getTotalTime();
    director_->end();
  }, 0.3f);
  window_->run(*director_);
  EXPECT_EQ(window_->framesPresented(), 1u);
  EXPECT_LE(steps, 4);              // the first frame, the timer's, and a spare for rounding
  EXPECT_GE(stepped, 0.3 - 1e-3);   // the timer kept its time through the sleep
}

// After a burst of frames (here a second of a moving node) the resting window settles once;
// the ticks of a timer alone, a frame each, do not settle it.
TEST_F(Window, TheWindowSettlesOnceAfterABurstNotAfterEachTick) {
  Node* scene = director_->getRunningScene();
  int settled = 0;
  window_->onSettle = [&settled] { ++settled; };
  Node* mover = scene->addChild(ColorLayer::create({255, 255, 255, 255}, {50, 50}));
  mover->runAction(MoveBy::create(1.0, {100, 0}));
  scene->schedule("tick", [](float) {}, 0.3f);
  scene->scheduleOnce("end", [&](float) { director_->end(); }, 2.5f);
  window_->run(*director_);
  EXPECT_EQ(settled, 1);
}

TEST_F(Window, ClosingTheWindowEndsTheDirector) {
  inject::closeButton();
  window_->run(*director_);  // returns once the close is seen
  EXPECT_TRUE(director_->isEnded());
}

// The program may ask first (the game's quit confirmation); once it declines, the close ends.
TEST_F(Window, AProgramThatTakesTheCloseKeepsTheWindowUntilItDeclines) {
  int asked = 0;
  Application::instance().setCloseHandler([&asked] { return ++asked == 1; });
  inject::closeButton();
  frame();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(director_->isEnded());
  inject::closeButton();
  frame();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(director_->isEnded());
  Application::instance().setCloseHandler(nullptr);
}

// A quit from the system (SIGTERM at logout) is not a question for the player: nobody would
// answer it, and the system kills what does not end.
TEST_F(Window, TheSystemsQuitEndsEvenAProgramThatWouldAsk) {
  int asked = 0;
  Application::instance().setCloseHandler([&asked] { return ++asked > 0; });
  inject::quit();
  frame();
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(director_->isEnded());
  Application::instance().setCloseHandler(nullptr);
}

}  // namespace
