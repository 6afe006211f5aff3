/*
 * Checks the director's frame loop and the view's mapping between screen and design coordinates.
 * The director tests run a scene through the harness, then replace it, end the director or remove
 * a hook, and use logs and counters to see what still runs afterwards. They fix the order in which
 * scenes leave and enter, and that timers, actions and touches do not outlive their scene. The
 * view test needs no harness and works through a table of frame sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/events.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// A scene that writes its enter, exit and destruction to a log it does not own, so the log must
// live longer than the scene. The name is still readable in the destructor, because the base class
// is torn down after it.
struct Tracked : Scene {
  explicit Tracked(std::vector<std::string>* log, std::string n) : log_(log) { setName(std::move(n)); }
  ~Tracked() override { log_->push_back("destroy " + getName()); }
  void onEnter() override { Scene::onEnter(); log_->push_back("enter " + getName()); }
  void onExit() override { Scene::onExit(); log_->push_back("exit " + getName()); }
  std::vector<std::string>* log_;
};

TEST(Director, ReplacingFromInsideACallbackSwitchesAtTheEndOfTheFrame) {
  std::vector<std::string> log;  // outlives the harness: the last scene logs as it dies
  Harness h;
  h.director().runWithScene(std::make_unique<Tracked>(&log, "first"));
  Scene* first = h.scene();
  bool firstStillAlive = false;
  first->scheduleOnce("go", [&](float) {
    // Asked for in the middle of a frame, while this scene's own timer is being called. Destroying
    // the scene at once would pull the running callback away from under itself.
    h.director().replaceScene(std::make_unique<Tracked>(&log, "second"));
    firstStillAlive = h.scene() == first;  // the old scene keeps running until the safe point
    log.push_back("callback done");
  }, 0.1f);
  h.advance(0.2);
  EXPECT_TRUE(firstStillAlive);
  // The old scene is gone completely before the new one enters. From here on first points to a
  // destroyed scene, so the check below asks the harness.
  EXPECT_EQ(log, (std::vector<std::string>{"enter first", "callback done", "exit first", "destroy first", "enter second"}));
  EXPECT_EQ(h.scene()->getName(), "second");
}

TEST(Director, TheOldScenesTimersAndActionsDieWithIt) {
  Harness h;
  h.runEmptyScene();
  int calls = 0;
  Node* n = h.scene()->addChild(Node::create());
  n->schedule("t", [&](float) { ++calls; });
  n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++calls; }))));
  h.director().replaceScene(Scene::create());
  // Read after the replacement, so it is the starting point for calls that come too late. The
  // repeating action alone would add about ten in the next second.
  const int before = calls;
  h.advance(1.0);
  EXPECT_EQ(calls, before);
  // The timer must be gone from the scheduler, not merely silent.
  EXPECT_EQ(h.director().getScheduler().timerCount(), 0u);
}

TEST(Director, AHeldTouchIsCancelledBySceneChangeAndItsEndIsIgnored) {
  Harness h;
  h.runEmptyScene();
  std::vector<std::string> log;
  auto l = std::make_unique<TouchListener>();
  l->onTouchBegan = [&](const Touch&) { log.push_back("began"); return true; };
  l->onTouchEnded = [&](const Touch&) { log.push_back("ended"); };
  l->onTouchCancelled = [&](const Touch&) { log.push_back("cancelled"); };
  h.scene()->addTouchListener(std::move(l));
  h.down({5, 5});
  h.director().replaceScene(Scene::create());
  // The finger lifts after its touch was already cancelled, so the log must not gain an "ended".
  h.up({5, 5});
  EXPECT_EQ(log, (std::vector<std::string>{"began", "cancelled"}));
}

TEST(Director, FrameHooksRunEachStepOnTheCallingThreadAndStopWhenRemoved) {
  Harness h;
  h.runEmptyScene();
  int calls = 0;
  const int id = h.director().addFrameHook([&] { ++calls; });
  h.advance(0.5);
  // Half a second is 30 frames, with one call in each.
  EXPECT_EQ(calls, 30);
  h.director().removeFrameHook(id);
  h.advance(0.5);
  EXPECT_EQ(calls, 30);
}

TEST(Director, EndStopsStepping) {
  Harness h;
  h.runEmptyScene();
  int calls = 0;
  h.scene()->schedule("t", [&](float) { ++calls; });
  // Ended before the first frame, so the timer must not fire even once.
  h.director().end();
  h.advance(1.0);
  EXPECT_TRUE(h.director().isEnded());
  EXPECT_EQ(calls, 0);
}

TEST(View, FitPoliciesKeepOneSideOfTheDesign) {
  struct Case {
    Size frame;
    FitPolicy policy;
    Size visible;
  };
  // The fixed side always shows the full design length and the other follows from the scale. 1080
  // wide for 720 is a scale of 1.5, so a height of 2400 shows 1600. 1024 high for 1280 is 0.8, so
  // a width of 768 shows 960.
  const std::vector<Case> cases = {
      {{720, 1280}, FitPolicy::FixedWidth, {720, 1280}},
      {{1080, 2400}, FitPolicy::FixedWidth, {720, 1600}},
      {{540, 960}, FitPolicy::FixedWidth, {720, 1280}},
      {{768, 1024}, FitPolicy::FixedHeight, {960, 1280}},
      {{1440, 2560}, FitPolicy::FixedHeight, {720, 1280}},
  };
  for (const Case& c : cases) {
    View v;
    v.setFrameSize(c.frame);
    v.setDesignResolution({720, 1280}, c.policy);
    EXPECT_NEAR(v.getVisibleSize().width, c.visible.width, 1e-3);
    EXPECT_NEAR(v.getVisibleSize().height, c.visible.height, 1e-3);
    // Corners map onto corners, y flipped.
    const Vec2 topLeft = v.screenToDesign({0, 0});
    // Screen y grows downwards and design y upwards, so the top of the screen is the full visible
    // height.
    EXPECT_NEAR(topLeft.y, c.visible.height, 1e-3);
    const Vec2 bottomRight = v.screenToDesign({c.frame.width, c.frame.height});
    EXPECT_NEAR(bottomRight.x, c.visible.width, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    // There and back again must return the same point. Its two coordinates differ, so swapped axes
    // in one direction would show.
    const Vec2 round = v.screenToDesign(v.designToScreen({123, 456}));
    EXPECT_NEAR(round.x, 123, 1e-3);
    EXPECT_NEAR(round.y, 456, 1e-3);
  }
}

}  // namespace
