/*
 * Sends touches to menus of picture buttons and records which buttons fire. Each button made by
 * the shared helper appends its tag to one list, so the list shows both who was pressed and in
 * what order. The first tests use a menu directly in the scene, for pressing, cancelling, overlap,
 * disabling and swallowing. The later ones put the menu inside a scroll view, where a touch may
 * turn into a drag and rows may be out of sight.
 */
#include <gtest/gtest.h>

#include "engine/core/events.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "tests/engine_widgets/widgets_fixture.h"

using namespace engine;
using testing_support::Harness;

class MenuTest : public WidgetsTest {
 protected:
  // A menu at the origin with one 200 x 80 button centred at (360, 640).
  MenuItemImage* addButton(Menu* menu, Vec2 at, int tag) {
    // The callback writes to the fixture's own list through `this`. The menu is handed the item,
    // and the returned plain pointer is for looking at it and changing it.
    auto item = MenuItemImage::create("button.png", "button_pressed.png", "button_disabled.png",
                                      [this](MenuItem* sender) { pressed_.push_back(sender->getTag()); });
    item->setPosition(at);
    return menu->addItem(std::move(item), 0, tag);
  }
  std::vector<int> pressed_;
};

TEST_F(MenuTest, TapPressesAndShowsThePressedPicture) {
  Menu* menu = scene()->addChild(Menu::create());
  MenuItemImage* button = addButton(menu, {360, 640}, 7);
  EXPECT_EQ(button->getContentSize(), Size(200, 80));
  EXPECT_EQ(button->describeContent(), "button.png");

  harness_.down({380, 650});
  EXPECT_TRUE(button->isSelected());
  EXPECT_EQ(button->describeContent(), "button_pressed.png");
  EXPECT_TRUE(pressed_.empty()) << "a press acts on release";
  harness_.up({380, 650});
  EXPECT_FALSE(button->isSelected());
  EXPECT_EQ(pressed_, std::vector<int>{7});

  // Edges count; one unit outside does not.
  harness_.tap({460, 680});
  harness_.tap({461, 680});
  EXPECT_EQ(pressed_, (std::vector<int>{7, 7}));
}

TEST_F(MenuTest, ReleasingOutsideCancelsAndComingBackPresses) {
  Menu* menu = scene()->addChild(Menu::create());
  MenuItemImage* button = addButton(menu, {360, 640}, 1);
  harness_.down({360, 640});
  harness_.move({600, 640});
  EXPECT_FALSE(button->isSelected()) << "the pressed look follows the finger";
  harness_.up({600, 640});
  EXPECT_TRUE(pressed_.empty());

  // Leaving the button does not end the touch: the same finger coming back selects it again, and
  // the release counts.
  harness_.down({360, 640});
  harness_.move({600, 640});
  harness_.move({370, 640});
  EXPECT_TRUE(button->isSelected());
  harness_.up({370, 640});
  EXPECT_EQ(pressed_, std::vector<int>{1});
}

TEST_F(MenuTest, DisabledHiddenAndTopmostItems) {
  Menu* menu = scene()->addChild(Menu::create());
  MenuItemImage* low = addButton(menu, {360, 640}, 1);
  MenuItemImage* high = addButton(menu, {400, 640}, 2);  // overlaps, added later: on top
  // The buttons span x 260 to 460 and 300 to 500, so 380 is on both, while 480, used further down,
  // is on the second alone.
  harness_.tap({380, 640});
  EXPECT_EQ(pressed_, std::vector<int>{2});

  high->setEnabled(false);
  EXPECT_EQ(high->describeContent(), "button_disabled.png");
  harness_.tap({380, 640});
  EXPECT_EQ(pressed_, (std::vector<int>{2, 1})) << "a disabled item lets the one below take the touch";
  harness_.tap({480, 640});
  EXPECT_EQ(pressed_, (std::vector<int>{2, 1})) << "only the disabled item is there";

  high->setEnabled(true);
  high->setVisible(false);
  harness_.tap({380, 640});
  EXPECT_EQ(pressed_, (std::vector<int>{2, 1, 1}));

  // Both items were added at z-order 0, where the later one wins. Raising the first to 5 reverses
  // that, though the second is visible and enabled again.
  low->setLocalZOrder(5);
  high->setVisible(true);
  harness_.tap({380, 640});
  EXPECT_EQ(pressed_, (std::vector<int>{2, 1, 1, 1})) << "z-order decides which is on top";

  menu->setEnabled(false);
  harness_.tap({380, 640});
  EXPECT_EQ(pressed_.size(), 4u);
}

TEST_F(MenuTest, DisabledWhileHeldDoesNotFire) {
  Menu* menu = scene()->addChild(Menu::create());
  MenuItemImage* button = addButton(menu, {360, 640}, 1);
  harness_.down({360, 640});
  // Disabling comes between press and release, so being enabled when the finger went down is not
  // enough to fire.
  button->setEnabled(false);
  harness_.up({360, 640});
  EXPECT_TRUE(pressed_.empty());
}

TEST_F(MenuTest, PressedPictureAtOpacity) {
  Menu* menu = scene()->addChild(Menu::create());
  // One picture serves both looks, and only the opacity differs. There is no callback, so the
  // release below must cope with a null one.
  MenuItemImage* button = menu->addItem(MenuItemImage::createWithPressedOpacity("button.png", nullptr));
  button->setPosition(360, 640);
  EXPECT_EQ(button->getSelectedImage()->getTextureName(), "button.png");
  EXPECT_EQ(button->getSelectedImage()->getOpacity(), MenuItemImage::kPressedOpacity);
  harness_.down({360, 640});
  auto entries = drawFrame();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].color.a, 180);
  harness_.up({360, 640});
  entries = drawFrame();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].color.a, 255);
}

TEST_F(MenuTest, SwallowingIsAPerMenuChoice) {
  for (bool swallow : {true, false}) {
    SCOPED_TRACE(swallow ? "swallowing" : "passing through");
    // The previous pass's scene is replaced before anything is built. Its listener refers to that
    // pass's `below`, which no longer exists, and its menu would also take the tap.
    harness_.runEmptyScene();
    harness_.frame();
    int below = 0;
    auto underneath = std::make_unique<Node>();
    auto listener = std::make_unique<TouchListener>();
    // Returning true claims the touch. At z-order -1 this node lies under the menu, so it hears of
    // a touch only if the menu lets it through.
    listener->onTouchBegan = [&below](const Touch&) {
      ++below;
      return true;
    };
    underneath->addTouchListener(std::move(listener));
    scene()->addChild(std::move(underneath), -1);
    Menu* menu = scene()->addChild(Menu::create());
    menu->setSwallowTouches(swallow);
    addButton(menu, {360, 640}, 3);
    harness_.tap({360, 640});
    EXPECT_EQ(pressed_.size(), 1u);
    EXPECT_EQ(below, swallow ? 0 : 1);
    // No item is here, so the touch goes through in both passes and adds one to the earlier count:
    // 0 to 1 when swallowing, 1 to 2 when not.
    harness_.tap({100, 100});
    EXPECT_EQ(below, swallow ? 1 : 2) << "a touch beside the items is never taken";
    // The list belongs to the fixture and outlives the pass, and the next one expects exactly one
    // press.
    pressed_.clear();
  }
}

class MenuInScrollViewTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // A 480 x 525 view at (120, 300) over a 460 x 1170 list, one row button every 90 units.
    view_ = scene()->addChild(ScrollView::create());
    view_->setPosition(120, 300);
    view_->setViewSize({480, 525});
    view_->setInnerContainerSize({460, 1170});
    Menu* menu = view_->addContent(Menu::create());
    // Row 0 is centred 35 units below the list's top at 1170, and each row is 90 lower, which puts
    // row 8 at 415. A row's index in `rows_` is also its tag.
    for (int i = 0; i < 12; ++i) rows_.push_back(addButton(menu, {230, 1135.0f - 90 * i}, i));
  }
  ScrollView* view_ = nullptr;
  std::vector<MenuItemImage*> rows_;
};

TEST_F(MenuInScrollViewTest, ATapPressesTheRowUnderIt) {
  const Vec2 first = Harness::centreOf(rows_[0]);
  EXPECT_NEAR(first.y, 300 + 525 - 35, 0.01) << "the list opens at its top";
  harness_.tap(first);
  harness_.tap(Harness::centreOf(rows_[2]));
  EXPECT_EQ(pressed_, (std::vector<int>{0, 2}));
}

TEST_F(MenuInScrollViewTest, ADragScrollsAndDoesNotPress) {
  const float before = view_->getContentOffsetY();
  const Vec2 start = Harness::centreOf(rows_[1]);
  harness_.down(start);
  EXPECT_TRUE(rows_[1]->isSelected());
  harness_.move(start + Vec2(0, 5));
  EXPECT_TRUE(rows_[1]->isSelected()) << "a small wobble is still a press";
  // Small steps up to 200 units, like a real finger. Somewhere on the way the touch becomes a drag
  // and the row loses its pressed look.
  for (int i = 1; i <= 10; ++i) harness_.move(start + Vec2(0, 20.0f * i));
  EXPECT_FALSE(rows_[1]->isSelected());
  harness_.up(start + Vec2(0, 200));
  EXPECT_TRUE(pressed_.empty());
  // The margin below the full 200 leaves room for movement used up before the list starts to
  // follow.
  EXPECT_GT(view_->getContentOffsetY(), before + 150) << "the list followed the finger";

  // Dragging back onto the row and releasing there still does not press it.
  const Vec2 row = Harness::centreOf(rows_[3]);
  // The row's place was read after the first drag, since the list has moved. Moving 60 units hands
  // the touch to the scroll view for good, unlike in a plain menu, where coming back presses.
  harness_.down(row);
  harness_.move(row + Vec2(0, -60));
  harness_.move(row);
  harness_.up(row);
  EXPECT_TRUE(pressed_.empty());
}

TEST_F(MenuInScrollViewTest, RowsScrolledOutOfViewCannotBePressed) {
  // Row 8 lies below the visible area, at y = 300 + 525 - 1170 + 415.
  const Vec2 hidden = Harness::centreOf(rows_[8]);
  // The sum gives y = 70, well under the view's lower edge at 300. Were the row in view, the tap
  // below would prove nothing.
  ASSERT_LT(hidden.y, 300);
  harness_.tap(hidden);
  EXPECT_TRUE(pressed_.empty());
  view_->jumpToBottom();
  // The centre is asked for again because the jump moved the row. With the list's bottom at the
  // view's bottom it lies at 300 + 415 = 715, inside the visible 300 to 825.
  harness_.tap(Harness::centreOf(rows_[8]));
  EXPECT_EQ(pressed_, std::vector<int>{8});
}
