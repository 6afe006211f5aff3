/*
 * Runs actions on nodes and checks where position, scale, opacity, rotation and visibility end up,
 * and in which frame. Each test starts from a fresh harness with an empty scene and one node,
 * starts its actions, then moves time on by single frames or by a number of seconds. A frame is
 * 1/60 s, so the expected frame numbers follow from the durations. Sequences and callbacks are
 * checked through counters and a log that the callbacks write to, including callbacks that stop or
 * start actions while one is running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/action.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// The members are initialised in the order they are declared, and each one uses the one before it,
// so the order must stay.
struct ActionsTest : ::testing::Test {
  Harness h;
  Scene* scene = h.runEmptyScene();
  Node* node = scene->addChild(Node::create());
};

TEST_F(ActionsTest, MoveReachesItsEndOnTheStepThatCrossesItsDuration) {
  node->setPosition(100, 100);
  node->runAction(MoveTo::create(0.2, {200, 300}));
  // 11 frames are about 0.183 s, just short of the duration.
  for (int i = 0; i < 11; ++i) h.frame();
  EXPECT_NE(node->getPosition(), Vec2(200, 300));
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  h.frame();  // frame 12: 12/60 s = 0.2 s
  EXPECT_EQ(node->getPosition(), Vec2(200, 300));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, IntervalActionsEndExactlyOnTheirTargets) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Action>()> make;
    std::function<bool(const Node&)> check;
  };
  // The checks use exact equality, so the last step has to land on the target itself and not on a
  // sum of rounded steps. MoveBy starts from the position set below: (50, 50) plus (10, -20) is
  // (60, 30). FadeTo 254 moves one unit from 255, the smallest change there is. The back easings
  // overshoot on the way but must still finish on the target.
  const std::vector<Case> cases = {
      {"MoveBy", [] { return MoveBy::create(0.3, {10, -20}); },
       [](const Node& n) { return n.getPosition() == Vec2(60, 30); }},
      {"ScaleTo xy", [] { return ScaleTo::create(0.2, 1.5f, 0.5f); },
       [](const Node& n) { return n.getScaleX() == 1.5f && n.getScaleY() == 0.5f; }},
      {"FadeTo 254", [] { return FadeTo::create(0.2, 254); }, [](const Node& n) { return n.getOpacity() == 254; }},
      {"FadeOut", [] { return FadeOut::create(0.5); }, [](const Node& n) { return n.getOpacity() == 0; }},
      {"RotateBy", [] { return RotateBy::create(0.25, 90); }, [](const Node& n) { return n.getRotation() == 90; }},
      {"EaseBackOut", [] { return EaseBackOut::create(MoveTo::create(0.5, {7, 9})); },
       [](const Node& n) { return n.getPosition() == Vec2(7, 9); }},
      {"EaseBackIn", [] { return EaseBackIn::create(ScaleTo::create(0.5, 2)); },
       [](const Node& n) { return n.getScaleX() == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new node for each case, so nothing is carried over from the one before.
    Node* n = scene->addChild(Node::create());
    n->setPosition(50, 50);
    n->setOpacity(255);
    n->runAction(c.make());
    // Longer than the longest case, which takes 0.5 s.
    h.advance(0.6);
    EXPECT_TRUE(c.check(*n));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionsTest, SequenceRunsDelaysAndCallbacksInOrderAndEachCallbackOnce) {
  std::vector<std::pair<std::string, uint64_t>> log;
  // what is captured by value because the callback runs long after this lambda has returned; the
  // log and the harness outlive the action and are taken by reference.
  auto at = [&](const char* what) { return CallFunc::create([&, what] { log.emplace_back(what, h.director().getFrameCount()); }); };
  node->runAction(Sequence::create(at("start"), DelayTime::create(0.5), at("half"), MoveBy::create(0.2, {10, 0}),
                                   at("moved"), DelayTime::create(0.1), at("end")));
  // Runs well past the end at 0.8 s, so a callback that fired twice would show up in the log.
  h.advance(2.0);
  // Callbacks take no time, so the first delay already counts frame 1: 0.5 s ends in frame 30, 12
  // more frames for the move make 42, and 6 for the last delay make 48.
  const std::vector<std::pair<std::string, uint64_t>> want = {{"start", 1}, {"half", 30}, {"moved", 42}, {"end", 48}};
  EXPECT_EQ(log, want);
}

TEST_F(ActionsTest, SequenceHandsLeftoverTimeToTheNextStepOnALongFrame) {
  node->runAction(Sequence::create(DelayTime::create(0.1), MoveBy::create(1.0, {100, 0})));
  h.director().step(0.6f);  // 0.1 of delay, then 0.5 of the move
  // Half of a one-second move over 100. If the leftover time were lost, x would still be 0 here.
  EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3);
}

TEST_F(ActionsTest, SpawnRunsTogetherAndEndsWithTheLongest) {
  int done = 0;
  node->runAction(Sequence::create(Spawn::create(MoveTo::create(0.2, {10, 0}), FadeTo::create(0.4, 100)),
                                   CallFunc::create([&] { ++done; })));
  h.advance(0.2);
  EXPECT_EQ(node->getPosition(), Vec2(10, 0));
  // The move is over but the fade is only halfway, so the sequence must not go on yet.
  EXPECT_EQ(done, 0);
  h.advance(0.2);
  EXPECT_EQ(node->getOpacity(), 100);
  EXPECT_EQ(done, 1);
}

TEST_F(ActionsTest, RepeatAndRepeatForever) {
  int count = 0;
  // The three rounds are over after 0.3 s; the rest of the second must not add another.
  node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++count; })), 3));
  int forever = 0;
  // runAction takes over the action and returns a plain pointer to it, which is kept to stop it
  // later.
  Action* f = node->runAction(
      RepeatForever::create(Sequence::create(DelayTime::create(0.25), CallFunc::create([&] { ++forever; }))));
  h.advance(1.0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(forever, 4);
  node->stopAction(f);
  h.advance(1.0);
  EXPECT_EQ(forever, 4);
}

TEST_F(ActionsTest, TagsFindAndStop) {
  auto a = MoveBy::create(1.0, {100, 0});
  // The tag is set first, because the std::move below gives the action away.
  a->setTag(99);
  node->runAction(std::move(a));
  auto b = FadeOut::create(1.0);
  b->setTag(7);
  node->runAction(std::move(b));
  ASSERT_NE(node->getActionByTag(99), nullptr);
  EXPECT_EQ(node->getActionByTag(5), nullptr);
  // Stopped before a frame has run, so x stays 0, while the fade with the other tag carries on to
  // its end.
  node->stopActionByTag(99);
  EXPECT_EQ(node->getActionByTag(99), nullptr);
  h.advance(1.0);
  EXPECT_EQ(node->getPositionX(), 0.0f);
  EXPECT_EQ(node->getOpacity(), 0);
  node->stopActionByTag(12345);  // not running: harmless
}

TEST_F(ActionsTest, StopAllFromACallbackInsideASequenceEndsIt) {
  int after = 0;
  // Both callbacks take no time and would run in the same step, so the sequence must notice the
  // stop between them.
  node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })));
  h.advance(0.5);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ShowHideAndFrameOfAnActionStartedInACallback) {
  node->setVisible(false);
  node->runAction(Sequence::create(DelayTime::create(0.1), Show::create(),
                                   CallFunc::create([&] { node->runAction(Hide::create()); })));
  h.advance(0.1);
  EXPECT_TRUE(node->isVisible());  // the Hide started in the callback waits for the next frame
  h.frame();
  EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionsTest, RemoveSelfEndsTheSequenceAndNothingRunsOnTheNodeAgain) {
  int after = 0;
  Node* child = scene->addChild(Node::create());
  child->runAction(Sequence::create(DelayTime::create(0.1), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
  h.advance(1.0);
  // Asks the scene instead of child, since that pointer may no longer be valid once the node has
  // removed itself.
  EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture's node remains
  EXPECT_EQ(after, 0);
}

}  // namespace
