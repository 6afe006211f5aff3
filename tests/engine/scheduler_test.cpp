/*
 * Steps a running scene frame by frame and checks when timers fire, in what order, and what stops
 * them. The harness advances 60 frames per second, so due times turn into frame numbers that can
 * be compared exactly. Timers belong to a node and are found by key, and their time counts only
 * while that node is in the running scene and neither it nor the director is paused. Callbacks may
 * change the set of timers while it is being worked through, and several tests pin down what then
 * happens in the same frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

struct SchedulerTest : ::testing::Test {
  Harness h;
  Scene* scene = h.runEmptyScene();
};

TEST_F(SchedulerTest, IntervalTimerFiresOnTheFrameThatCrossesEachSecond) {
  std::vector<uint64_t> frames;
  scene->schedule("tick", [&](float dt) {
    // The callback gets the interval, not the length of the frame that crossed it.
    EXPECT_FLOAT_EQ(dt, 1.0f);
    frames.push_back(h.director().getFrameCount());
  }, 1.0f);
  h.advance(3.0);
  EXPECT_EQ(frames, (std::vector<uint64_t>{60, 120, 180}));
}

TEST_F(SchedulerTest, OnceFiresExactlyOnceAfterItsDelay) {
  int calls = 0;
  uint64_t at = 0;
  scene->scheduleOnce("once", [&](float) { ++calls; at = h.director().getFrameCount(); }, 0.2f);
  h.advance(2.0);
  EXPECT_EQ(calls, 1);
  // 0.2 s at 60 frames per second is 12 frames.
  EXPECT_EQ(at, 12u);
  EXPECT_FALSE(scene->isScheduled("once"));
}

// Eight seconds pass in the first two stretches, more than the first timer's 5, so any call would
// show that it survived. The second is due 5 s after its own start: 4 + 1.1 reaches that.
TEST_F(SchedulerTest, ReschedulingAKeyReplacesTheTimer) {
  int first = 0, second = 0;
  scene->scheduleOnce("hint", [&](float) { ++first; }, 5.0f);
  h.advance(4.0);
  scene->scheduleOnce("hint", [&](float) { ++second; }, 5.0f);  // the 5 s start again
  h.advance(4.0);
  EXPECT_EQ(first + second, 0);
  h.advance(1.1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(SchedulerTest, UnschedulingAnUnknownKeyIsHarmless) {
  scene->unschedule("never");
  // This node belongs to no scene and has no timers at all.
  Node plain;
  plain.unschedule("never");
  EXPECT_FALSE(scene->isScheduled("never"));
}

TEST_F(SchedulerTest, RepeatCountsExtraCallsAndDelayComesFirst) {
  std::vector<uint64_t> frames;
  // The arguments are interval, repeats and delay: the first call comes at 1 s, then two more
  // follow 0.5 s apart, at frames 60, 90 and 120.
  scene->schedule("r", [&](float) { frames.push_back(h.director().getFrameCount()); }, 0.5f, 2, 1.0f);
  h.advance(5.0);
  EXPECT_EQ(frames, (std::vector<uint64_t>{60, 90, 120}));
}

TEST_F(SchedulerTest, ALongFrameCatchesUpEveryMissedCall) {
  int calls = 0;
  scene->schedule("tick", [&](float) { ++calls; }, 1.0f);
  // One single step of 3.5 s crosses 1, 2 and 3 s, and each crossing gets its own call.
  h.director().step(3.5f);
  EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, TimerAddedDuringAnUpdateRunsFromTheNextOne) {
  std::vector<std::string> log;
  scene->schedule("outer", [&](float) {
    log.push_back("outer");
    scene->schedule("inner", [&](float) { log.push_back("inner"); });
    // Without this, outer would run again in the second frame and the log would hold it twice.
    scene->unschedule("outer");
  });
  h.frame();
  EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
  h.frame();
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleItselfAndOthers) {
  int a = 0, b = 0;
  // Timers run in the order they were added, so b is cancelled before its turn in the very first
  // frame and gets no call.
  scene->schedule("a", [&](float) { ++a; scene->unschedule("a"); scene->unschedule("b"); });
  scene->schedule("b", [&](float) { ++b; });
  h.advance(0.5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameWithTheFrameTime) {
  struct Counter : Node {
    int frames = 0;
    float total = 0;
    void update(float dt) override { ++frames; total += dt; }
  };
  auto* c = scene->addChild(std::make_unique<Counter>());
  c->scheduleUpdate();
  h.advance(1.0);
  EXPECT_EQ(c->frames, 60);
  // The total is a sum of 60 rounded floats, hence the tolerance.
  EXPECT_NEAR(c->total, 1.0f, 1e-4);
  c->unscheduleUpdate();
  h.advance(1.0);
  EXPECT_EQ(c->frames, 60);
}

TEST_F(SchedulerTest, PausedNodesAndNodesOutsideTheSceneDoNotAdvance) {
  int calls = 0;
  auto loose = Node::create();
  loose->schedule("t", [&](float) { ++calls; }, 0.1f);
  h.advance(1.0);
  EXPECT_EQ(calls, 0);  // not in the running scene
  // The second spent outside the scene is not made up for: the timer needs a full 0.1 s from here,
  // and a catch-up would have brought many calls at once.
  Node* n = scene->addChild(std::move(loose));
  h.advance(0.1);
  EXPECT_EQ(calls, 1);
  n->pause();
  h.advance(1.0);
  EXPECT_EQ(calls, 1);
  // The same holds for the paused second; one more interval gives one more call.
  n->resume();
  h.advance(0.1);
  EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, DirectorPauseStopsTimeAndResumeContinues) {
  int calls = 0;
  scene->schedule("tick", [&](float) { ++calls; }, 1.0f);
  h.advance(0.5);
  h.director().pause();
  h.advance(10.0);
  EXPECT_EQ(calls, 0);
  h.director().resume();
  // The half second from before the pause is kept, so 0.5 + 0.5 completes the interval and the 10
  // s between add nothing.
  h.advance(0.5);
  EXPECT_EQ(calls, 1);
}

// A passive refresh (a counter's label) sees what the frame did last: a change made by a timer
// that runs after it, or by the end of an action, is on the label when the frames stop and the
// window goes to sleep. A passive timer added in a frame runs from the next one.
TEST_F(SchedulerTest, APassiveTimerSeesTheFramesLastChangeBeforeTheWindowSleeps) {
  int value = 0, shown = -1;
  std::vector<std::string> log;
  scene->schedulePassive("label", [&](float) { shown = value; });
  auto sleepy = [&] {  // steps as the window does, until it would sleep
    // With only passive timers left the wait is infinite, which 1e9 stands in for; the limit of
    // 600 frames ends the loop if something keeps asking for frames.
    for (int i = 0; i < 600 && h.director().timeToNextFrame() < 1e9; ++i) h.frame();
  };
  scene->scheduleOnce("late", [&](float) { value = 1; }, 0.1f);  // after the refresh in order
  sleepy();
  EXPECT_EQ(shown, 1);
  scene->runAction(Sequence::create(DelayTime::create(0.2), CallFunc::create([&] {
    value = 2;
    scene->schedulePassive("born", [&](float) { log.push_back("born"); });
  })));
  sleepy();
  EXPECT_EQ(shown, 2);
  // The action ended in the last frame before sleep, so the timer added there has not had its
  // turn; it takes one more frame.
  EXPECT_TRUE(log.empty());
  h.frame();
  EXPECT_EQ(log, (std::vector<std::string>{"born"}));
}

}  // namespace
