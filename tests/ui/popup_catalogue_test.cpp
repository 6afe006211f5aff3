// The thirty popup layers: their z-orders and how each starts, the frame each is built in, the
// order of construction deciding which covers which (through real touches), layers 2 and 14,
// the buttons' names for scripts, and the screen in the automation dump.
#include <rapidjson/document.h>

#include <map>
#include <set>

#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "tests/ui/screen_fixture.h"

using namespace engine;

namespace {

struct Catalogue : ScreenFixture {};

// The catalogue as the game screen promises it: z-order, visible at start, x at start in
// screen widths (on a screen that is not the first run and offers no sign-in).
struct Expected {
  int z;
  bool visible;
  // A factor, not a position: 10 on a screen 720 wide means x = 7200. Such a layer counts as
  // visible but lies outside the picture.
  float parkedAt;
};
// Indexed by layer number. A layer is kept out of sight at start either by its visible flag or, as
// with 15 and 16, by being parked to the side.
const std::map<int, Expected> kExpected = {
    {0, {3, true, 0}},    {1, {3, false, 0}},   {2, {3, false, 0}},   {3, {3, false, 0}},   {4, {3, false, 0}},
    {5, {3, false, 0}},   {6, {3, false, 0}},   {7, {3, false, 0}},   {8, {3, false, 0}},   {9, {3, true, 0}},
    {10, {3, false, 0}},  {11, {12, false, 0}}, {12, {13, false, 0}}, {13, {3, false, 0}},  {14, {3, false, 0}},
    {15, {3, true, 10}},  {16, {3, true, 10}},  {17, {3, false, 0}},  {18, {8, false, 0}},  {19, {13, false, 0}},
    {20, {13, false, 0}}, {21, {13, false, 0}}, {22, {13, false, 0}}, {23, {13, false, 0}}, {24, {13, false, 0}},
    {25, {13, false, 0}}, {26, {13, false, 0}}, {27, {3, false, 0}},  {28, {3, false, 0}},  {29, {3, false, 0}},
};

TEST_F(Catalogue, EveryLayerHasItsZOrderItsStartAndItsFrame) {
  open();
  for (const auto& [id, want] : kExpected) {
    SCOPED_TRACE("layer " + std::to_string(id));
    Layer* l = popups()[id];
    ASSERT_TRUE(l);
    EXPECT_EQ(l->getName(), "layer:" + std::to_string(id));
    EXPECT_EQ(l->getParent(), game);
    EXPECT_EQ(l->getLocalZOrder(), want.z);
    EXPECT_EQ(l->isVisible(), want.visible);
    EXPECT_EQ(l->getPositionX(), want.parkedAt * W());
    // The buttons gather in one menu at z-order 10.
    auto* menu = l->getChildByName<Menu>("menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getLocalZOrder(), 10);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    // Looks at direct children only, so buttons inside the menu pass and one added straight to the
    // layer fails.
    for (Node* child : l->getChildren()) EXPECT_FALSE(dynamic_cast<MenuItem*>(child)) << "a button outside the menu";
    // A popup's first child dims what lies below it; the HUD dims nothing.
    auto* overlay = dynamic_cast<ColorLayer*>(l->getChildren().front());
    if (id == popup::kHud) {
      EXPECT_FALSE(overlay);
      continue;
    }
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getColor(), Color3B::black());
    EXPECT_EQ(overlay->getOpacity(), 150);
    EXPECT_EQ(overlay->getContentSize(), game->visibleSize());
  }
  // Checks the whole set at once. Layers 15 and 16 belong to it although they are parked, because
  // the flag alone decides.
  EXPECT_EQ(visibleLayers(), (std::vector<int>{0, 9, 15, 16}));
}

TEST_F(Catalogue, AnIdOutsideTheCatalogueBuildsNothing) {
  open();
  const size_t children = game->getChildrenCount();
  // A copy of the layer pointers, so that a changed entry would show up in the comparison below.
  const auto before = popups().layers;
  // 30 is the first number past the end and -1 the last before the start, so both edges are
  // covered.
  for (int id : {30, 31, -1, 1000}) game->createLayerOf(id);
  h.frame();
  EXPECT_EQ(game->getChildrenCount(), children);
  EXPECT_EQ(popups().layers, before);
  EXPECT_EQ(popups()[30], nullptr);
}

TEST_F(Catalogue, BuildingALayerAgainReplacesIt) {
  open();
  Layer* old = popups()[popup::kNotificationList];
  const size_t children = game->getChildrenCount();
  // Counted before the rebuild. An equal count afterwards means the new layer's entry took the
  // place of the old one; otherwise each rebuild would leave a stale entry behind.
  const size_t backgrounds = game->screen().backgrounds.size();
  game->createLayerOf(popup::kNotificationList);
  h.frame();
  EXPECT_NE(popups()[popup::kNotificationList], old);
  EXPECT_EQ(game->getChildrenCount(), children);
  EXPECT_EQ(game->screen().backgrounds.size(), backgrounds) << "the old layer's background copy is forgotten";
}

// Two layers hold a button at the same place; both are up. The touch goes to the one built
// later among equal z-orders, or to the higher z-order.
struct Covering {
  int below, above;
};
// GoogleTest finds this through the type's namespace and uses it to name a failing pair, so it has
// to stay beside Covering.
void PrintTo(const Covering& c, std::ostream* os) { *os << "layer " << c.above << " over layer " << c.below; }

// ScreenFixture already derives from the GoogleTest base, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class CoveringTest : public ScreenFixture, public ::testing::WithParamInterface<Covering> {};

TEST_P(CoveringTest, TheLaterOrHigherLayerTakesTheTouch) {
  open();
  const Covering c = GetParam();
  std::vector<int> pressed;
  for (int id : {c.below, c.above}) {
    auto* menu = popups()[id]->getChildByName<Menu>("menu");
    // The id is captured by value because the handler runs after the loop, when the loop variable
    // no longer exists. The shared list is captured by reference and outlives the tap.
    auto* item = menu->addItem(MenuItemImage::create("btnOk.png", "", [&pressed, id](MenuItem*) { pressed.push_back(id); }));
    item->setPosition(game->screenPoint(0, 300));
    popups().show(id);
    // Some layers start parked to the side. Moving both to x = 0 puts the two buttons at the same
    // point on the screen.
    popups().park(id, 0);
  }
  h.tap(game->screenPoint(0, 300));
  // Comparing the whole list also proves that the touch stops at the upper layer and does not
  // reach the lower button as well.
  EXPECT_EQ(pressed, std::vector<int>{c.above});
}

// In each pair the second layer must win. Some pairs form chains: the HUD lies below the new-game
// options and these below the sign-in, and how-to-play lies below the settings and these below the
// tutorial. Changing the order of construction or a z-order can break such a chain.
INSTANTIATE_TEST_SUITE_P(Screen, CoveringTest,
                         ::testing::Values(Covering{popup::kNotificationList, popup::kQuitConfirmation},
                                           Covering{popup::kNotificationView, popup::kQuitConfirmation},
                                           Covering{popup::kContinueSavedGame, popup::kQuitConfirmation},
                                           Covering{popup::kSettings, popup::kTutorial},
                                           Covering{popup::kCardBackChooser, popup::kTutorial},
                                           Covering{popup::kAchievements, popup::kLevelBonus},
                                           Covering{popup::kHowToPlay, popup::kSettings},
                                           Covering{popup::kHud, popup::kNewGameOptions},
                                           Covering{popup::kNewGameOptions, popup::kSignIn},
                                           Covering{popup::kShop, popup::kWinPanel},
                                           Covering{popup::kNoUsefulMoves, popup::kDailyBonus}));

TEST_F(Catalogue, TheEmptyOverlayAndTheCopyOfTheWildCardPanel) {
  open();
  Layer* empty = popups()[popup::kEmptyOverlay];
  ASSERT_EQ(empty->getChildrenCount(), 2u) << "the overlay and an empty menu";
  EXPECT_EQ(empty->getChildByName<Menu>("menu")->getChildrenCount(), 0u);

  // Both layers go through the same checks, so a change to one panel has to be made to its copy
  // too.
  for (int id : {popup::kWildCardPanel, popup::kWildCardPanelCopy}) {
    SCOPED_TRACE("layer " + std::to_string(id));
    Layer* l = popups()[id];
    const Sprite* panel = nullptr;
    // Keeps the last direct child that is a sprite. The overlay and the menu are not sprites, and
    // the buttons sit deeper, inside the menu.
    for (Node* n : l->getChildren())
      if (auto* s = dynamic_cast<Sprite*>(n)) panel = s;
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getTextureName(), "wildcardPanel.png");
    EXPECT_EQ(panel->getPosition(), game->screenPoint(0, 0));
    auto* ok = dynamic_cast<MenuItemImage*>(l->findDescendantByName("btnOk"));
    auto* cancel = dynamic_cast<MenuItemImage*>(l->findDescendantByName("btnCancel"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->describeContent(), "btnOk.png");
    // The two buttons mirror each other around the panel's own point, at -120 and +120.
    EXPECT_EQ(ok->getPosition(), game->screenPoint(-120, -175));
    EXPECT_EQ(cancel->describeContent(), "btncancel.png");
    EXPECT_EQ(cancel->getPosition(), game->screenPoint(120, -175));
    // Unchanged pressed pictures: the same file at full opacity.
    for (MenuItemImage* b : {ok, cancel}) {
      ASSERT_TRUE(b->getSelectedImage());
      EXPECT_EQ(b->getSelectedImage()->getTextureName(), b->getNormalImage()->getTextureName());
      EXPECT_EQ(b->getSelectedImage()->getOpacity(), 255);
    }
  }
}

// Every button is named after its handler for scripts; a second one of a layer gets ":2".
TEST_F(Catalogue, ButtonsAreNamedAfterTheirHandlers) {
  open();
  // Collects the numbered layers and then the two popups that have no number, so that the naming
  // rule is checked on them as well.
  std::vector<Layer*> layers(popups().layers.begin(), popups().layers.end());
  layers.push_back(popups().connectionError);
  layers.push_back(popups().ratePopup);
  for (Layer* l : layers) {
    SCOPED_TRACE(l->getName());
    // Made anew for each layer, because a name has to be unique only within its layer; btnOk, for
    // instance, occurs in both wild-card panels.
    std::set<std::string> names;
    for (Node* item : l->getChildByName("menu")->getChildren()) {
      const std::string& name = item->getName();
      // The reward offer's handlers are named on... as answers.
      EXPECT_TRUE(name.rfind("btn", 0) == 0 || name.rfind("on", 0) == 0) << name;
      // Both spellings of the handler suffix must be cut from the name, since scripts look buttons
      // up without it.
      EXPECT_EQ(name.find("Callback"), std::string::npos) << name;
      EXPECT_EQ(name.find("CallBack"), std::string::npos) << name;
      // insert reports false for a name already in the set, which would leave the second button
      // out of reach by name.
      EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    }
  }
  std::vector<std::string> panel;
  for (Node* item : popups()[popup::kNewGamePanel]->getChildByName("menu")->getChildren()) panel.push_back(item->getName());
  // The order is that of the menu's children, and the number goes to the later of two equal names:
  // the first btnResume stays plain and the next becomes btnResume:2.
  EXPECT_EQ(panel, (std::vector<std::string>{"btnNewGame", "btnResume", "btnHighScore", "btnResume:2"}));
  EXPECT_EQ(popups()[popup::kNewGamePanel]->findDescendantByName("btnHighScore")->getTag(), 313);
  EXPECT_TRUE(popups().connectionError->findDescendantByName("btnErrorFetchOk"));
  // These two are found by name directly under the game screen and are not part of the numbered
  // layers.
  EXPECT_EQ(game->getChildByName("loading"), game->screen().loading);
  EXPECT_EQ(game->getChildByName("connectionError"), popups().connectionError);
}

TEST_F(Catalogue, TheDumpShowsEachLayersPlaceAndVisibility) {
  open();
  game->showLoading();
  // Parked two widths to the left and then shown, which gives x = -2 * 720 = -1440 with visible
  // true. The dump must report place and visibility separately.
  popups().park(popup::kSettings, -2);
  popups().show(popup::kSettings);
  rapidjson::Document d;
  const std::string json = game->dumpScreen();
  ASSERT_FALSE(d.Parse(json.c_str()).HasParseError()) << json;
  const auto& layers = d["layers"];
  // Checked before the loop because looking up a missing member trips an assertion in rapidjson.
  // Exactly 30 also means that the unnumbered popups are not listed here.
  ASSERT_EQ(layers.MemberCount(), 30u);
  // Compares the dump with the live nodes; the fixed numbers after the loop then guard against
  // both being wrong in the same way.
  for (int id = 0; id < 30; ++id) {
    const auto& l = layers[std::to_string(id).c_str()];
    EXPECT_EQ(l["visible"].GetBool(), visible(id)) << id;
    EXPECT_EQ(l["x"].GetDouble(), x(id)) << id;
    EXPECT_EQ(l["z"].GetInt(), popups()[id]->getLocalZOrder()) << id;
  }
  EXPECT_EQ(layers["15"]["x"].GetInt(), 7200) << "parked, visible";
  EXPECT_TRUE(layers["15"]["visible"].GetBool());
  EXPECT_EQ(layers["5"]["x"].GetInt(), -1440);
  EXPECT_FALSE(d["connectionError"].GetBool());
  EXPECT_TRUE(d["loading"].GetBool());
  game->showConnectionError();
  // Parsing again replaces the document's contents, so the layers reference taken above must not
  // be used from here on.
  ASSERT_FALSE(d.Parse(game->dumpScreen().c_str()).HasParseError());
  EXPECT_TRUE(d["connectionError"].GetBool());
}

}  // namespace
