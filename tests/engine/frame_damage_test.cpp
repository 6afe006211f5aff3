// What a frame must redraw: the areas two recorded frames differ in, their pixels, and when the
// engine has nothing to step at all.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/action.h"
#include "engine/core/display_list.h"
#include "engine/nodes/sprite.h"
#include "engine/services/texture_cache.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// A solid 100 x 50 node, optionally with a second quad, so nodes drawing several quads count too.
struct Box : Node {
  explicit Box(bool twoQuads = false) : two(twoQuads) {
    setContentSize({100, 50});
    setAnchorPoint({0.5f, 0.5f});
  }
  void draw(Renderer& r, const AffineTransform& toWorld, Color4B color) override {
    Quad q;
    q.size = getContentSize();
    q.toWorld = toWorld;
    q.color = color;
    r.drawQuad(q);
    if (two) {
      q.size = {10, 10};
      r.drawQuad(q);
    }
  }
  bool two;
};

struct FrameDamageTest : ::testing::Test {
  Harness h;
  Scene* scene = h.runEmptyScene();
  DisplayList before, after;

  Box* box(Vec2 at, int z = 0) {
    Box* b = scene->addChild(std::make_unique<Box>(), z);
    b->setPosition(at);
    return b;
  }
  std::vector<Rect> change(const std::function<void()>& edit) {
    before.record(h.director());
    edit();
    after.record(h.director());
    return changedAreas(before, after);
  }
};

TEST_F(FrameDamageTest, AStillSceneChangesNothing) {
  box({100, 100});
  box({400, 600}, 3)->setRotation(30);
  EXPECT_TRUE(change([] {}).empty());
  // Setting what is already there is no change either.
  EXPECT_TRUE(change([&] { scene->getChildren()[0]->setPosition(100, 100); }).empty());
}

TEST_F(FrameDamageTest, AMovedSpriteMarksExactlyItsOldAndNewRectangles) {
  box({600, 1000});
  Box* moved = box({100, 100});
  const auto areas = change([&] { moved->setPosition(130, 90); });
  EXPECT_EQ(areas, (std::vector<Rect>{{50, 75, 100, 50}, {80, 65, 100, 50}}));
}

TEST_F(FrameDamageTest, EachKindOfChangeMarksWhatItTouched) {
  // Every case starts from the same two boxes: A at (100, 100), B at (150, 110) above it.
  struct Case {
    const char* what;
    std::function<void(Box* a, Box* b, Scene* s)> edit;
    std::vector<Rect> want;
  };
  const Rect a{50, 75, 100, 50}, b{100, 85, 100, 50};
  const std::vector<Case> cases = {
      {"fade", [](Box* x, Box*, Scene*) { x->setOpacity(128); }, {a, a}},
      {"tint", [](Box*, Box* y, Scene*) { y->setColor({255, 0, 0}); }, {b, b}},
      {"hide", [](Box* x, Box*, Scene*) { x->setVisible(false); }, {a}},
      {"remove", [](Box*, Box* y, Scene*) { y->removeFromParent(); }, {b}},
      {"add", [](Box*, Box*, Scene* s) { s->addChild(std::make_unique<Box>())->setPosition(500, 500); },
       {{450, 475, 100, 50}}},
      // A parent's change reaches its children's quads.
      {"parent", [](Box*, Box*, Scene* s) { s->setPosition(0, 10); }, {a, {50, 85, 100, 50}, b, {100, 95, 100, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.runEmptyScene();
    scene = h.scene();
    Box* x = box({100, 100});
    Box* y = box({150, 110}, 1);
    EXPECT_EQ(change([&] { c.edit(x, y, scene); }), c.want);
  }
}

TEST_F(FrameDamageTest, ChangingTheOrderRedrawsWhereTheOrderShows) {
  Box* a = box({100, 100});
  box({150, 110}, 1);
  box({600, 600}, 2);  // not involved: keeps its place
  const auto areas = change([&] { a->setLocalZOrder(5); });
  // One of the two is drawn again in the new order, which covers where they overlap.
  ASSERT_EQ(areas.size(), 1u);
  const Rect overlap{100, 85, 50, 40};
  EXPECT_TRUE(areas[0].containsPoint(overlap.origin) && areas[0].containsPoint({overlap.getMaxX(), overlap.getMaxY()}));
}

TEST_F(FrameDamageTest, QuadsOfOneNodeAreToldApart) {
  Box* two = scene->addChild(std::make_unique<Box>(true));
  two->setPosition(100, 100);
  before.record(h.director());
  ASSERT_EQ(before.items().size(), 2u);
  EXPECT_EQ(before.items()[0].node, before.items()[1].node);
  EXPECT_NE(before.items()[0].index, before.items()[1].index);
  EXPECT_TRUE(change([] {}).empty());
}

TEST_F(FrameDamageTest, AChangedPictureIsAChangeEvenAtTheSameAddress) {
  HeadlessBackend::install();
  auto& cache = TextureCache::instance();
  const unsigned char px[4] = {255, 255, 255, 255};
  cache.addTexture("swap", cache.loader().createFromPixels("swap", 1, 1, px));
  Sprite* s = scene->addChild(Sprite::create("swap"));
  s->setPosition(10, 10);
  before.record(h.director());
  // The texture is replaced under the same name; the sprite is pointed at the new one.
  cache.removeTextureForKey("swap");
  cache.addTexture("swap", cache.loader().createFromPixels("swap", 1, 1, px));
  s->setTexture("swap");
  after.record(h.director());
  EXPECT_EQ(changedAreas(before, after).size(), 2u);
}

TEST_F(FrameDamageTest, ClipsCutWhatAQuadCanTouch) {
  struct Clipper : Node {
    void visit(Renderer& r, const AffineTransform& t, uint8_t o, Color3B c) override {
      r.pushClip({0, 0, 120, 120});
      Node::visit(r, t, o, c);
      r.popClip();
    }
  };
  Node* clip = scene->addChild(std::make_unique<Clipper>());
  Box* inside = clip->addChild(std::make_unique<Box>());
  inside->setPosition(100, 100);
  EXPECT_EQ(change([&] { inside->setPositionX(110); }), (std::vector<Rect>{{50, 75, 70, 45}, {60, 75, 60, 45}}));
}

// A window's frame takes an unchanged subtree from the last frame without visiting it, and
// visits it again as soon as anything in it, or what it is drawn under, changed.
TEST_F(FrameDamageTest, UnchangedSubtreesAreTakenAsRecordedAndChangedOnesVisited) {
  struct Counted : Box {
    void draw(Renderer& r, const AffineTransform& t, Color4B c) override {
      ++draws;
      Box::draw(r, t, c);
    }
    int draws = 0;
  };
  struct Clipper : Node {
    Rect clip{0, 0, 400, 400};
    void visit(Renderer& r, const AffineTransform& t, uint8_t o, Color3B c) override {
      r.pushClip(clip);
      Node::visit(r, t, o, c);
      r.popClip();
    }
  };
  auto* clipper = scene->addChild(std::make_unique<Clipper>());
  Node* group = clipper->addChild(Node::create());
  Node* inner = group->addChild(Node::create());
  auto* leaf = inner->addChild(std::make_unique<Counted>());
  leaf->setPosition(100, 100);
  auto* other = scene->addChild(Node::create())->addChild(std::make_unique<Counted>());
  other->setPosition(500, 500);

  struct Step {
    const char* what;
    std::function<void()> edit;
    int leafDraws, otherDraws;  // visits of each since the step before
    size_t changed;             // areas that differ from the frame before
  };
  const std::vector<Step> steps = {
      {"first frame", [] {}, 1, 1, 0},
      {"nothing changed", [] {}, 0, 0, 0},
      {"the other box moved", [&] { other->setPositionX(510); }, 0, 1, 2},
      {"a change deep inside", [&] { leaf->setOpacity(100); }, 1, 0, 2},
      {"a parent moved", [&] { group->setPositionY(5); }, 1, 0, 2},
      {"a parent faded", [&] { inner->setOpacity(200); }, 1, 0, 2},
      // What changed frame after frame was not kept; a frame at rest records and keeps it.
      {"at rest", [] {}, 1, 0, 0},
      {"kept", [] {}, 0, 0, 0},
      {"hidden", [&] { group->setVisible(false); }, 0, 0, 1},
      {"shown again (as it was)", [&] { group->setVisible(true); }, 0, 0, 1},
      {"the clip it is drawn under", [&] { clipper->clip = {0, 0, 150, 400}; clipper->markDrawChanged(); }, 1, 0, 2},
      {"pictures dropped", [&] { Node::invalidateDrawCaches(); }, 1, 1, 0},
  };
  DisplayList frames[2];
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int leafBefore = leaf->draws, otherBefore = other->draws;
    step.edit();
    frames[n % 2].record(h.director());
    if (n > 0) {
      EXPECT_EQ(changedAreas(frames[(n + 1) % 2], frames[n % 2]).size(), step.changed);
    }
    EXPECT_EQ(leaf->draws - leafBefore, step.leafDraws);
    EXPECT_EQ(other->draws - otherBefore, step.otherDraws);
    ++n;
  }
  // Other renderers always draw the whole scene and leave the recorded frame alone.
  const int before = leaf->draws;
  RecordingRenderer plain;
  h.director().drawScene(plain);
  EXPECT_EQ(leaf->draws, before + 1);
  frames[0].record(h.director());
  EXPECT_EQ(leaf->draws, before + 1);
}

// A node of many children (the table and its cards) visits again only the children that
// changed; what it records must still be what a whole visit records, quad for quad and in order.
TEST_F(FrameDamageTest, OfManyChildrenOnlyTheChangedAreVisitedAndTheFrameIsAsAWholeVisitDrawsIt) {
  struct Counted : Box {
    explicit Counted(int* visits) : visits(visits) {}
    void draw(Renderer& r, const AffineTransform& t, Color4B c) override {
      ++*visits;
      Box::draw(r, t, c);
    }
    int* visits;
  };
  int visits = 0;
  Node* table = scene->addChild(Node::create());
  table->setPosition(5, 5);
  std::vector<Node*> cards;
  for (int i = 0; i < 12; ++i) {
    Node* c = table->addChild(std::make_unique<Counted>(&visits), i % 3);
    c->setPosition(40.0f * float(i), 60.0f * float(i % 4));
    cards.push_back(c);
  }
  // A card holding a card of its own, like a pile's holder.
  Node* held = cards[4]->addChild(std::make_unique<Counted>(&visits));
  struct Step {
    const char* what;
    std::function<void()> edit;
    int visits;  // cards drawn again: -1 for all of them
  };
  // The table's own order changed: every card drawn again but the one holding a card, which
  // rests and is taken as recorded.
  const Step steps[] = {
      {"first frame", [] {}, -1},
      {"one card moved", [&] { cards[2]->setPositionX(300); }, 1},
      {"the same card again (it changes every frame)", [&] { cards[2]->setPositionX(310); }, 1},
      {"two cards changed", [&] { cards[5]->setOpacity(120), cards[9]->setScale(2); }, 2},
      {"a card's own card", [&] { held->setPositionY(30); }, 2},
      {"a card hidden", [&] { cards[7]->setVisible(false); }, 0},
      {"and shown", [&] { cards[7]->setVisible(true); }, 1},
      {"a card raised over the others", [&] { cards[0]->setLocalZOrder(150); }, 11},
      {"a card taken away", [&] { table->removeChild(cards[11]); }, 10},
      {"a card added", [&] { table->addChild(std::make_unique<Counted>(&visits), 1)->setPosition(7, 7); }, 11},
      {"the table moved", [&] { table->setPositionX(9); }, -1},
      {"the table faded", [&] { table->setOpacity(200); }, -1},
      {"nothing", [] {}, 0},
  };
  DisplayList window, whole;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.edit();
    visits = 0;
    window.record(h.director());
    const int drawn = visits;
    Node::invalidateDrawCaches();
    visits = 0;
    whole.record(h.director());
    const int all = visits;
    if (step.visits >= 0) {
      EXPECT_EQ(drawn, step.visits);
    } else {
      EXPECT_EQ(drawn, all);
    }
    EXPECT_TRUE(changedAreas(window, whole).empty());
    ASSERT_EQ(window.items().size(), whole.items().size());
    for (size_t i = 0; i < whole.items().size(); ++i) EXPECT_EQ(window.items()[i].node, whole.items()[i].node) << i;
  }
}

TEST(PixelDamage, DesignRectanglesCoverEveryPixelTheyTouch) {
  struct Case {
    Rect design;
    float scale;
    PixelRect want;
  };
  const Size frame{540, 960};
  const std::vector<Case> cases = {
      {{0, 0, 720, 1280}, 0.75f, {0, 0, 540, 960}},
      {{10, 20, 100, 50}, 0.75f, {7, 907, 76, 38}},  // 7.5..82.5 across, 907.5..945 down
      {{-50, -50, 60, 60}, 1, {0, 950, 10, 10}},      // cut to the frame
      {{300, 100, 0, 40}, 1, {}},                     // no width on a pixel edge: nothing
      {{900, 10, 20, 20}, 1, {}},                     // off the frame
  };
  for (const Case& c : cases) EXPECT_EQ(toPixels(c.design, c.scale, frame), c.want);
}

TEST(PixelDamage, MergingCoversTheSamePixelsWithFewerRectangles) {
  // Overlapping and touching ones become one; far apart ones stay apart.
  auto merged = mergeDamage({{0, 0, 100, 100}, {50, 50, 100, 100}, {400, 400, 90, 130}}, 1000, 1000);
  EXPECT_EQ(merged, (std::vector<PixelRect>{{0, 0, 150, 150}, {400, 400, 90, 130}}));
  // Nearly all of the frame: the frame.
  merged = mergeDamage({{0, 0, 1000, 700}, {0, 800, 10, 10}}, 1000, 1000);
  EXPECT_EQ(merged, (std::vector<PixelRect>{{0, 0, 1000, 1000}}));
  // A crowd of small ones (a firework): their bounding box.
  std::vector<PixelRect> sparks;
  for (int i = 0; i < 100; ++i) sparks.push_back({100 + (i % 10) * 30, 100 + (i / 10) * 30, 4, 4});
  merged = mergeDamage(sparks, 1000, 1000);
  EXPECT_EQ(merged, (std::vector<PixelRect>{{100, 100, 274, 274}}));
  EXPECT_TRUE(mergeDamage({{5, 5, 0, 10}}, 100, 100).empty());
}

TEST_F(FrameDamageTest, TheWindowsDamageIsTheWholeFrameFirstThenOnlyWhatChanged) {
  h.director().getView().setFrameSize({540, 960});
  Box* b = box({100, 100});
  FrameDamage damage;
  EXPECT_EQ(damage.update(h.director()), (std::vector<PixelRect>{{0, 0, 540, 960}}));
  EXPECT_TRUE(damage.update(h.director()).empty());
  b->setPositionY(101);
  // 75..125 units up became 76..126: 865.5..903 and 866.25..903.75 pixels down, merged.
  EXPECT_EQ(damage.update(h.director()), (std::vector<PixelRect>{{37, 865, 76, 39}}));
  damage.invalidate();
  EXPECT_EQ(damage.update(h.director()).size(), 1u);
  h.director().getView().setFrameSize({720, 1280});
  EXPECT_EQ(damage.update(h.director()), (std::vector<PixelRect>{{0, 0, 720, 1280}}));
}

// A frame asked for when nothing changed (a hand held still on a dragged card) visits no node,
// but only while the marks it goes by are its own to read.
TEST_F(FrameDamageTest, TheWindowRecordsAgainOnlyWhenSomethingCouldDiffer) {
  h.director().getView().setFrameSize({540, 960});
  Box* b = box({100, 100});
  Box* other = box({300, 300});
  FrameDamage damage;
  damage.update(h.director());
  struct Case {
    const char* what;
    std::function<void()> edit;
    bool records;
    bool damaged;
  };
  const Case cases[] = {
      {"nothing", [] {}, false, false},
      {"a moved box", [&] { b->setPositionX(120); }, true, true},
      {"a box set where it is", [&] { b->setPositionX(120); }, false, false},
      {"a box hidden", [&] { other->setVisible(false); }, true, true},
      // Another recording of the changed scene takes its marks: the window must not miss it.
      {"a move recorded elsewhere first", [&] { b->setPositionX(140), DisplayList().record(h.director()); }, true, true},
      {"recorded subtrees forgotten", [] { Node::invalidateDrawCaches(); }, true, false},
      {"a box added", [&] { box({500, 500}); }, true, true},
  };
  for (const Case& c : cases) {
    c.edit();
    const uint64_t before = Node::recordings();
    const bool damaged = !damage.update(h.director()).empty();
    EXPECT_EQ(Node::recordings() != before, c.records) << c.what;
    EXPECT_EQ(damaged, c.damaged) << c.what;
  }
}

// --- when there is nothing to step ---

TEST(IdleTime, TheNextTimerTellsHowLongNothingCanChange) {
  Harness h;
  Scene* scene = h.runEmptyScene();
  EXPECT_EQ(h.director().timeToNextFrame(), kNever);

  Node* n = scene->addChild(Node::create());
  n->schedule("tick", [](float) {}, 1.0f);
  h.advance(0.25);
  EXPECT_NEAR(h.director().timeToNextFrame(), 0.75, 1e-4);
  n->scheduleOnce("soon", [](float) {}, 0.5f);
  EXPECT_NEAR(h.director().timeToNextFrame(), 0.5, 1e-4);
  n->unscheduleAllCallbacks();

  // A refresh that only follows other frames asks for none; a timer of every frame does.
  n->schedulePassive("refresh", [](float) {});
  EXPECT_EQ(h.director().timeToNextFrame(), kNever);
  n->scheduleUpdate();
  EXPECT_EQ(h.director().timeToNextFrame(), 0);
  n->unscheduleUpdate();

  // A paused node, or one outside the running scene, asks for nothing.
  n->schedule("tick", [](float) {}, 1.0f);
  n->pause();
  EXPECT_EQ(h.director().timeToNextFrame(), kNever);
  n->resume();
  auto loose = Node::create();
  n->unscheduleAllCallbacks();
  loose->scheduleUpdate();
  EXPECT_EQ(h.director().timeToNextFrame(), kNever);
}

TEST(IdleTime, ActionsInputSceneSwitchesAndBusyServicesWantTheNextFrame) {
  Harness h;
  Scene* scene = h.runEmptyScene();
  Node* n = scene->addChild(Node::create());
  n->runAction(MoveBy::create(0.5, {10, 0}));
  EXPECT_EQ(h.director().timeToNextFrame(), 0);
  h.advance(0.6);
  EXPECT_EQ(h.director().timeToNextFrame(), kNever);

  h.director().getEventDispatcher().queueTouch(TouchPhase::Began, 0, {1, 1});
  EXPECT_EQ(h.director().timeToNextFrame(), 0);
  h.frame();
  EXPECT_EQ(h.director().timeToNextFrame(), kNever);

  bool busy = true;
  const int hook = h.director().addFrameHook([] {}, [&busy] { return busy; });
  EXPECT_EQ(h.director().timeToNextFrame(), 0);
  busy = false;
  EXPECT_EQ(h.director().timeToNextFrame(), kNever);
  h.director().removeFrameHook(hook);

  // Paused (the app in the background), a timer does not count; input still does.
  n->schedule("tick", [](float) {}, 1.0f);
  h.director().pause();
  EXPECT_EQ(h.director().timeToNextFrame(), kNever);
  h.director().resume();
  EXPECT_LE(h.director().timeToNextFrame(), 1.0);
}

}  // namespace
