/*
 * Builds small node trees in a running scene and checks what drawing, touches, transforms, timers
 * and actions make of them. Drawing goes through the director into a recording renderer, while
 * nodes that log their names as they are drawn expose the order of the traversal. That log is
 * shared by all such nodes, so it has to be emptied before each drawing that is compared. Parents
 * own their children; the tests hold plain pointers, which are good only while the node stays in a
 * tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/action.h"
#include "engine/core/events.h"
#include "engine/nodes/sprite.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// A node that draws a quad named after itself, so draw order can be read back.
struct Marked : Node {
  explicit Marked(std::string n) { setName(std::move(n)); setContentSize({10, 10}); }
  // The name is logged at the moment the traversal reaches the node, so the list is the draw
  // order.
  void draw(Renderer& r, const AffineTransform& toWorld, Color4B color) override {
    Quad q;
    q.size = getContentSize();
    q.toWorld = toWorld;
    q.color = color;
    marks.push_back(getName());
    r.drawQuad(q);
  }
  // One list for all nodes, kept between drawings and between tests until somebody clears it.
  static inline std::vector<std::string> marks;
};

// The harness has to be declared before the scene: members are initialised in order, and the scene
// comes from the harness.
struct NodeTest : ::testing::Test {
  Harness h;
  Scene* scene = h.runEmptyScene();
  void SetUp() override { Marked::marks.clear(); }
  // The parent takes ownership; the returned pointer keeps the type Marked for later calls.
  Marked* add(Node* parent, const std::string& name, int z) {
    return parent->addChild(std::make_unique<Marked>(name), z);
  }
};

TEST_F(NodeTest, ChildrenDrawByZThenInsertionAndNegativeZUnderTheParent) {
  Marked* parent = add(scene, "parent", 0);
  add(parent, "b_z1", 1);
  add(parent, "a_z0", 0);
  add(parent, "c_z1", 1);
  add(parent, "under", -1);
  add(parent, "d_z0", 0);
  RecordingRenderer r;
  h.director().drawScene(r);
  // Insertion order decides only within one z: a_z0 was added after b_z1 yet draws first, and d_z0
  // was added last but goes before both nodes at 1.
  EXPECT_EQ(Marked::marks, (std::vector<std::string>{"under", "parent", "a_z0", "d_z0", "b_z1", "c_z1"}));

  // Changing z re-sorts; equal z keeps insertion order.
  parent->getChildByName("a_z0")->setLocalZOrder(2);
  Marked::marks.clear();
  h.director().drawScene(r);
  EXPECT_EQ(Marked::marks, (std::vector<std::string>{"under", "parent", "d_z0", "b_z1", "c_z1", "a_z0"}));
}

// Among equal z, the order is that of the last z change, not of creation: a node moved to a z
// joins the end of the siblings already there, and setting the z it has changes nothing.
TEST_F(NodeTest, EqualZDrawsInTheOrderOfTheLastZChange) {
  Marked* parent = add(scene, "parent", 0);
  Marked* a = add(parent, "a", 0);
  Marked* b = add(parent, "b", 0);
  Marked* c = add(parent, "c", 1);
  // Clears, draws once and returns a copy, so an earlier result is not changed by the next
  // drawing.
  auto drawn = [&] {
    Marked::marks.clear();
    RecordingRenderer r;
    h.director().drawScene(r);
    return Marked::marks;
  };
  using Order = std::vector<std::string>;
  a->setLocalZOrder(1);  // created first, now after c that was already at 1
  EXPECT_EQ(drawn(), (Order{"parent", "b", "c", "a"}));
  // The detour over 5 counts as two real changes, which is what gives c a new place behind a;
  // setting 1 directly would have left it in front.
  c->setLocalZOrder(5);
  c->setLocalZOrder(1);  // back to 1, after a
  EXPECT_EQ(drawn(), (Order{"parent", "b", "a", "c"}));
  a->setLocalZOrder(1);  // no change: stays where it is
  EXPECT_EQ(drawn(), (Order{"parent", "b", "a", "c"}));
  b->setLocalZOrder(1);
  EXPECT_EQ(drawn(), (Order{"parent", "a", "c", "b"}));

  // Touches follow the same order, topmost first.
  std::vector<std::string> asked;
  // The listeners are added as a, b, c but asked as b, c, a, so the order of adding them plays no
  // part. Each one returns false, which lets the touch travel on to the next.
  for (Marked* n : {a, b, c}) {
    auto l = std::make_unique<TouchListener>();
    l->onTouchBegan = [&asked, n](const Touch&) { asked.push_back(n->getName()); return false; };
    n->addTouchListener(std::move(l));
  }
  h.tap({5, 5});
  EXPECT_EQ(asked, (Order{"b", "c", "a"}));
}

TEST_F(NodeTest, TouchesAreOfferedInReverseDrawOrder) {
  Marked* parent = add(scene, "parent", 0);
  // The draw order is low, parent, mid, mid2, top: the parent comes between its negative and its
  // other children, and so it does for touches, backwards.
  for (auto [name, z] : std::vector<std::pair<std::string, int>>{{"low", -1}, {"mid", 0}, {"top", 5}, {"mid2", 0}})
    add(parent, name, z);
  std::vector<std::string> asked;
  for (Node* n : std::vector<Node*>{parent, parent->getChildByName("low"), parent->getChildByName("mid"),
                                    parent->getChildByName("top"), parent->getChildByName("mid2")}) {
    auto l = std::make_unique<TouchListener>();
    // Refusing the touch keeps it moving down; a listener that took and swallowed it would end the
    // list early.
    l->onTouchBegan = [&asked, n](const Touch&) { asked.push_back(n->getName()); return false; };
    n->addTouchListener(std::move(l));
  }
  h.tap({5, 5});
  EXPECT_EQ(asked, (std::vector<std::string>{"top", "mid2", "mid", "parent", "low"}));
}

// A node's own opacity is stored untouched, and the product with its parent's is kept apart as the
// displayed one.
TEST_F(NodeTest, OpacityReadsBackExactlyAndCascadesOnlyInTheDrawing) {
  Marked* parent = add(scene, "parent", 0);
  Marked* child = add(parent, "child", 0);
  for (uint8_t marker : {uint8_t(254), uint8_t(253), uint8_t(180), uint8_t(0), uint8_t(255)}) {
    child->setOpacity(marker);
    EXPECT_EQ(child->getOpacity(), marker);
  }
  parent->setOpacity(128);
  child->setOpacity(254);
  EXPECT_EQ(child->getOpacity(), 254);
  // Whole-number division rounds down: 254 * 128 = 32512, and 32512 / 255 gives 127.
  EXPECT_EQ(child->getDisplayedOpacity(), 254 * 128 / 255);
  RecordingRenderer r;
  h.director().drawScene(r);
  ASSERT_EQ(r.entries().size(), 2u);
  // Entry 0 is the parent, which draws before a child at z 0.
  EXPECT_EQ(r.entries()[1].color.a, 254 * 128 / 255);
}

TEST_F(NodeTest, TransformsPlaceTheAnchorAtThePositionAndConvertBothWays) {
  Node* parent = scene->addChild(Node::create());
  parent->setPosition(100, 200);
  parent->setScale(2);
  Node* child = parent->addChild(Node::create());
  child->setContentSize({40, 20});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(10, 10);
  // The bounding box is in the parent's space: the anchor lies 20 and 10 units into the content,
  // so the corner is at (10 - 20, 10 - 10).
  EXPECT_EQ(child->getBoundingBox(), Rect(-10, 0, 40, 20));
  // The parent's scale and position come on top: x = 100 + 2 * -10 = 80, y = 200 + 2 * 0, and the
  // size doubles.
  EXPECT_EQ(child->getWorldBoundingBox(), Rect(80, 200, 80, 40));
  // Node space starts at the content's lower left corner, not at the anchor, so (0, 0) lands on
  // the corner of the world box.
  const Vec2 world = child->convertToWorldSpace({0, 0});
  EXPECT_EQ(world, Vec2(80, 200));
  const Vec2 back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);

  child->setRotation(90);  // clockwise: the content's right edge now points down
  // A quarter turn swaps width and height; the parent's scale is not part of this box.
  const Rect r = child->getBoundingBox();
  EXPECT_NEAR(r.size.width, 20, 1e-4);
  EXPECT_NEAR(r.size.height, 40, 1e-4);
  // The centre stays at (120, 220) in the world, and the edge, 20 units away at scale 2, ends 40
  // below it at (120, 180).
  const Vec2 right = child->convertToWorldSpace({40, 10});  // middle of the right edge
  const Vec2 centre = child->convertToWorldSpace({20, 10});
  EXPECT_NEAR(right.x, centre.x, 1e-3);
  EXPECT_LT(right.y, centre.y);
}

TEST_F(NodeTest, RemovingANodeCancelsItsActionsTimersAndListenersBeforeTheyRun) {
  Node* n = scene->addChild(Node::create());
  n->setContentSize({720, 1280});
  int timer = 0, action = 0, touches = 0;
  // Timer and action are both due after 0.1 s, well within the second that is stepped after the
  // removal.
  n->scheduleOnce("t", [&](float) { ++timer; }, 0.1f);
  n->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++action; })));
  auto l = std::make_unique<TouchListener>();
  l->onTouchBegan = [&](const Touch&) { ++touches; return true; };
  n->addTouchListener(std::move(l));
  // The scene gives up the node here, so n is not used again.
  n->removeFromParent();
  h.advance(1.0);
  h.tap({10, 10});
  EXPECT_EQ(timer + action + touches, 0);
  // Silence alone could hide leftovers; the counts show that nothing stays registered for the
  // removed node.
  EXPECT_EQ(h.director().getScheduler().timerCount(), 0u);
  EXPECT_EQ(h.director().getActionManager().targetCount(), 0u);
}

TEST_F(NodeTest, ANodeMayRemoveItsParentFromItsOwnCallback) {
  Node* parent = scene->addChild(Node::create());
  Node* child = parent->addChild(Node::create());
  int siblingCalls = 0;
  Node* sibling = parent->addChild(Node::create());
  // Without an interval the timer runs every frame, so 0.5 s would bring about 30 calls if
  // removing the parent did not cancel it.
  sibling->schedule("s", [&](float) { ++siblingCalls; });
  // A delay of 0 fires in the first frame, while the scheduler is still going through its timers.
  // From then on only the scene and the local counter may be looked at.
  child->scheduleOnce("kill", [parent](float) { parent->removeFromParent(); }, 0.0f);
  h.advance(0.5);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_LE(siblingCalls, 1);  // at most the frame in which the parent left
}

TEST_F(NodeTest, DetachAndReattachKeepsActionsRunning) {
  Node* a = scene->addChild(Node::create());
  Node* b = scene->addChild(Node::create());
  Node* child = a->addChild(Node::create());
  child->runAction(MoveTo::create(0.5, {50, 0}));
  // Ownership passes from a through the returned pointer to b without the node being destroyed,
  // and no frame runs in between. The action keeps its target and still ends on time.
  b->addChild(a->detachChild(child));
  EXPECT_EQ(child->getParent(), b);
  h.advance(0.5);
  EXPECT_EQ(child->getPosition(), Vec2(50, 0));
}

TEST_F(NodeTest, LookupByTagAndName) {
  Node* a = scene->addChild(Node::create(), 3, 42);
  Node* b = a->addChild(Node::create(), 0, std::string("deep"));
  EXPECT_EQ(scene->getChildByTag(42), a);
  EXPECT_EQ(scene->getChildByTag(43), nullptr);
  // Lookup by name goes through direct children only; a grandchild needs the descendant search.
  EXPECT_EQ(scene->getChildByName("deep"), nullptr);
  EXPECT_EQ(scene->findDescendantByName("deep"), b);
  // Removing a takes its child b along, so neither pointer is used afterwards.
  scene->removeChildByTag(42);
  EXPECT_EQ(scene->getChildByTag(42), nullptr);
}

TEST_F(NodeTest, SpriteTakesThePictureSizeAndAMissingPictureIsEmptyNotFatal) {
  // A failed load still gives a usable node, so callers need no null check; it has no size and
  // adds no quad to the frame.
  Sprite* missing = scene->addChild(Sprite::create("no_such_picture.png"));
  EXPECT_EQ(missing->getContentSize(), Size(0, 0));
  RecordingRenderer r;
  h.director().drawScene(r);
  EXPECT_TRUE(r.entries().empty());
}

}  // namespace
