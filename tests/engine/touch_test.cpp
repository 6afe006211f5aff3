/*
 * Sends touches and keys through the harness and compares the order in which listeners hear of
 * them. Listeners attached by the helper write name, phase and touch id into a shared log, so one
 * list shows both who was asked and who was left out. A touch is offered from the topmost node
 * down; the answer to its beginning decides who gets the rest of it. Input is queued and handed
 * out when a frame runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/events.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Several listeners may write into one log, but the pointer names only the one attached last. The
// node owns the listener.
struct Probe {
  std::vector<std::string> log;
  TouchListener* listener = nullptr;
};

// A full-screen node whose listener logs every phase under `name`.
Probe* attach(Node* n, const std::string& name, bool take, bool swallow, Probe* p) {
  auto l = std::make_unique<TouchListener>();
  l->setSwallowTouches(swallow);
  // The callbacks keep the bare pointer p, so the probe has to live as long as touches are
  // delivered. The value returned here claims or refuses the touch.
  l->onTouchBegan = [p, name, take](const Touch& t) { p->log.push_back(name + ":began:" + std::to_string(t.id)); return take; };
  l->onTouchMoved = [p, name](const Touch& t) { p->log.push_back(name + ":moved:" + std::to_string(t.id)); };
  l->onTouchEnded = [p, name](const Touch& t) { p->log.push_back(name + ":ended:" + std::to_string(t.id)); };
  l->onTouchCancelled = [p, name](const Touch& t) { p->log.push_back(name + ":cancelled:" + std::to_string(t.id)); };
  p->listener = n->addTouchListener(std::move(l));
  return p;
}

// The nodes are given no size, yet the tests expect them to be offered touches anywhere: checking
// the location is up to the callback.
struct TouchTest : ::testing::Test {
  Harness h;
  Scene* scene = h.runEmptyScene();
  Node* below = scene->addChild(Node::create(), 0);
  Node* above = scene->addChild(Node::create(), 1);
};

TEST_F(TouchTest, SwallowingStopsTheTouchAtTheTopmostTaker) {
  struct Case {
    bool aboveTakes, aboveSwallows;
    std::vector<std::string> want;
  };
  // Swallowing counts only for a listener that takes the touch: in the third case above refuses,
  // so below is asked although above is set to swallow.
  const std::vector<Case> cases = {
      {true, true, {"above:began:0", "above:ended:0"}},
      {true, false, {"above:began:0", "below:began:0", "above:ended:0", "below:ended:0"}},
      {false, true, {"above:began:0", "below:began:0", "below:ended:0"}},
  };
  for (const Case& c : cases) {
    // A fresh harness for each case keeps the listeners of the case before out of the log.
    Harness local;
    Scene* s = local.runEmptyScene();
    Node* b = s->addChild(Node::create(), 0);
    Node* a = s->addChild(Node::create(), 1);
    Probe p;
    attach(a, "above", c.aboveTakes, c.aboveSwallows, &p);
    attach(b, "below", true, true, &p);
    local.tap({100, 100});
    EXPECT_EQ(p.log, c.want);
  }
}

TEST_F(TouchTest, MovesAndEndGoOnlyToTheListenersThatTookTheTouch) {
  Probe p;
  attach(above, "above", false, false, &p);
  attach(below, "below", true, true, &p);
  // The drag makes two moves, and both reach below alone, because above refused the beginning.
  h.drag({10, 10}, {100, 10}, 2);
  EXPECT_EQ(p.log, (std::vector<std::string>{"above:began:0", "below:began:0", "below:moved:0", "below:moved:0",
                                             "below:ended:0"}));
}

TEST_F(TouchTest, AnExclusiveListenerRefusesASecondTouchWhileHoldingOne) {
  Probe p;
  attach(below, "game", true, true, &p);
  // The listener can still be changed after the node has taken it over, through the pointer the
  // probe kept.
  p.listener->setExclusive(true);
  h.down({10, 10}, 0);
  h.down({20, 20}, 1);  // second finger: not offered
  // Touch 1 was not taken, so its end is not logged and does not free the listener, which still
  // holds touch 0.
  h.up({20, 20}, 1);
  h.up({10, 10}, 0);
  h.down({30, 30}, 2);  // free again
  EXPECT_EQ(p.log, (std::vector<std::string>{"game:began:0", "game:ended:0", "game:began:2"}));
}

TEST_F(TouchTest, TouchLocationsTrackTheFingerAndKeepTheStart) {
  Vec2 start, prev, last;
  auto l = std::make_unique<TouchListener>();
  l->onTouchBegan = [](const Touch&) { return true; };
  l->onTouchEnded = [&](const Touch& t) { start = t.getStartLocation(); prev = t.getPreviousLocation(); last = t.getLocation(); };
  below->addTouchListener(std::move(l));
  h.down({1, 2});
  h.move({5, 6});
  h.up({9, 10});
  EXPECT_EQ(start, Vec2(1, 2));
  // The previous location is that of the last move, not of the start.
  EXPECT_EQ(prev, Vec2(5, 6));
  EXPECT_EQ(last, Vec2(9, 10));
}

TEST_F(TouchTest, AListenerWhoseNodeLeavesMidTouchHearsNothingMore) {
  Probe p;
  attach(above, "above", true, true, &p);
  h.down({10, 10});
  // Leaving drops the held touch without a cancelled call. The member above is not used after
  // this.
  above->removeFromParent();
  h.move({20, 20});
  h.up({20, 20});
  EXPECT_EQ(p.log, (std::vector<std::string>{"above:began:0"}));
}

TEST_F(TouchTest, InvisibleNodesAndDisabledListenersAreSkipped) {
  Probe p;
  attach(above, "above", true, true, &p);
  attach(below, "below", true, true, &p);
  above->setVisible(false);
  h.tap({1, 1});
  // The node above is still hidden, so with this listener off nobody is left for the second tap
  // and the log stays as it was.
  below->touchListeners()[0]->setEnabled(false);
  h.tap({1, 1});
  EXPECT_EQ(p.log, (std::vector<std::string>{"below:began:0", "below:ended:0"}));
}

TEST_F(TouchTest, KeyReleaseReachesEveryKeyListener) {
  std::vector<std::string> got;
  for (auto [n, name] : {std::pair{below, "below"}, std::pair{above, "above"}}) {
    auto k = std::make_unique<KeyListener>();
    // The name is copied into the callback, which runs long after the loop has ended.
    k->onKeyReleased = [&got, name = std::string(name)](KeyCode c) {
      got.push_back(name + (c == KeyCode::Back ? ":back" : c == KeyCode::Backspace ? ":backspace" : ":other"));
    };
    n->addKeyListener(std::move(k));
  }
  // The false marks a release. Escape reaches the listeners as Back, so they need not know both
  // keys.
  h.director().getEventDispatcher().queueKey(KeyCode::Escape, false);
  h.director().getEventDispatcher().queueKey(KeyCode::Backspace, false);
  h.frame();
  // Keys go out in the order they were queued, and each one reaches both nodes, topmost first,
  // before the next.
  EXPECT_EQ(got, (std::vector<std::string>{"above:back", "below:back", "above:backspace", "below:backspace"}));
}

}  // namespace
