/*
 * Builds a scene from fixed layers, cards, a button and a scrolling list, placed in its
 * constructor from the visible size. Nodes are made as owning pointers, set up, then handed to
 * addChild; the raw pointer it returns is kept where a callback or a later step needs the node.
 * Taps, presses and row picks arrive through callbacks that update taps_, presses_ or lastRow_,
 * play the click sound and change the node concerned, and dumpState reports those numbers. The
 * Director must exist before the scene is created, because the constructor asks it for the visible
 * size.
 */
#include "main/demo_scene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/nodes/edit_box.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "engine/services/audio.h"
#include "ui/ui_style.h"

namespace quindle {

using namespace engine;

namespace {
constexpr Color4B kUiText = ui_style::kTextColor;
constexpr Color4B kCream{250, 238, 208, 255};
constexpr const char* kClick = "sfx_btn_click.mp3";
// The shine replays on this period so a still frame shows a running effect.
constexpr float kShinePeriod = 1.5f;
constexpr float kRowHeight = 70;
}  // namespace

// Shared by the label's first text and the button's callback, so both show the count in the same
// form.
std::string DemoScene::counterText(int presses) { return "New games: " + std::to_string(presses); }

std::unique_ptr<DemoScene> DemoScene::create() { return std::make_unique<DemoScene>(); }

DemoScene::DemoScene() {
  setSceneId(kSceneId);
  const Size vis = Director::getInstance()->getVisibleSize();
  const Vec2 centre{vis.width / 2, vis.height / 2};

  // Colour layers first: they show even when the generated pictures are missing.
  addChild(ColorLayer::create({22, 92, 52, 255}, vis), -10, "demoFelt");
  auto bg = Sprite::create("bg_1.png");
  // The scale divides by the picture's size, so it is worked out only for a valid texture. The
  // larger ratio makes the picture cover the view: 360 by 960 in a view of 720 by 1280 gives 2 and
  // 1.33, so 2 is used and the height spills over.
  if (bg->getTexture()->isValid()) {
    bg->setPosition(centre);
    bg->setScale(std::max(vis.width / bg->getContentSize().width, vis.height / bg->getContentSize().height));
  }
  addChild(std::move(bg), -9, "demoBackground");

  addTitle(vis);
  addNameField({centre.x, vis.height - 175});

  // A fan of card backs; the middle one is mirrored and one is half transparent.
  for (int i = 0; i < 5; ++i) {
    // The pictures run 1, 2, 3, 1, 2. Offsets from the middle go from -140 to 140 and angles from
    // -24 to 24, while 2 + i gives each card a higher z-order than its left neighbour.
    auto card = Sprite::create("card_" + std::to_string(i % 3 + 1) + ".png");
    card->setPosition(centre.x + float(i - 2) * 70, vis.height - 385);
    card->setRotation(float(i - 2) * 12);
    if (i == 2) card->setFlippedX(true);
    if (i == 4) card->setOpacity(128);
    if (i == 0) card->setColor({255, 200, 200});
    addChild(std::move(card), 2 + i, "demoCard" + std::to_string(i));
  }

  addTapCard({centre.x, vis.height - 600});

  // A light panel, translucent and turned a little, under the button and its counter.
  auto panel = ColorLayer::create({250, 236, 196, 225}, {420, 160});
  panel->setAnchorPoint({0.5f, 0.5f});
  // Centred at 510 with a height of 160, the panel spans 430 to 590 before its turn, which takes
  // in the button at 530 and the counter at 462.
  panel->setPosition(centre.x, 510);
  panel->setRotation(-4);
  addChild(std::move(panel), 1, "demoPanel");
  addButton({centre.x, 530});

  addList({60, 30, 600, 360});
}

void DemoScene::addTitle(Size vis) {
  auto bar = ColorLayer::create({kCream.r, kCream.g, kCream.b, 240}, {vis.width, 110});
  bar->setPosition(0, vis.height - 110);
  addChild(std::move(bar), 5, "demoTopBar");
  auto rule = ColorLayer::create(kUiText, {vis.width, 4});
  // The bar's lower edge is at height - 110, so a rule 4 high placed at height - 114 touches it
  // without a gap.
  rule->setPosition(0, vis.height - 114);
  addChild(std::move(rule), 5, "demoTopRule");

  auto title = Label::createWithTTF("Quindle demo", Label::kDefaultFont, 50);
  title->setTextColor(kUiText);
  title->setAnchorPoint({0, 0.5f});
  title->setPosition(32, vis.height - 55);
  addChild(std::move(title), 6, "demoTitle");

  // A slowly turning marker so a running frame is visible at a glance.
  auto spinner = ColorLayer::create({214, 160, 20, 255}, {40, 40});
  // The centre anchor makes the square turn about its middle, one full turn in two seconds.
  spinner->setAnchorPoint({0.5f, 0.5f});
  spinner->setPosition(vis.width - 60, vis.height - 55);
  Node* spin = addChild(std::move(spinner), 6, "demoSpinner");
  spin->runAction(RepeatForever::create(RotateBy::create(2.0, 360)));
}

void DemoScene::addNameField(Vec2 at) {
  // The plate's ends are round: the field sits inside it so the text keeps clear of them.
  auto plate = Sprite::create("highscorenameback.png");
  plate->setPosition(at);
  addChild(std::move(plate), 6, "demoNamePlate");
  auto box = EditBox::create({560, 56});
  box->setPosition(at);
  box->setFont(Label::kDefaultFont, 30);
  box->setPlaceholder("Your name");
  box->setMaxLength(16);
  box->setFontColor(kUiText);
  box->setPlaceholderFontColor({140, 110, 100, 255});
  addChild(std::move(box), 6, "demoNameField");
}

void DemoScene::addTapCard(Vec2 at) {
  // A face-up card that jumps, clicks and shines when tapped.
  auto face = Sprite::create("card_bg.png");
  face->setPosition(at);
  // The move leaves face empty, so the listeners below must use the raw pointer. The scene owns
  // the node, and the listener is attached to that same node.
  Sprite* faceRaw = addChild(std::move(face), 10, "demoTapCard");

  std::string error;
  if (auto shine = ParticleSystem::create("CardShine.plist", &error)) {
    shine->setPosition(at);
    shine_ = addChild(std::move(shine), 11, "demoShine");
    // The replay timer sits on the particle node itself, so it exists only when the effect loaded.
    // Otherwise shine_ stays null, and the tap handler tests for that.
    shine_->schedule("replay", [this](float) { shine_->resetSystem(); }, kShinePeriod);
  } else {
    std::fprintf(stderr, "quindle: demo: %s\n", error.c_str());
  }

  auto listener = std::make_unique<TouchListener>();
  listener->setSwallowTouches(true);
  // Returning true claims the touch; a touch that begins outside the card's box is declined and
  // does not count as a tap.
  listener->onTouchBegan = [faceRaw](const Touch& t) {
    return faceRaw->getWorldBoundingBox().containsPoint(t.getLocation());
  };
  listener->onTouchEnded = [this, faceRaw](const Touch&) {
    ++taps_;
    AudioEngine::instance().playEffect(kClick);
    if (shine_) shine_->resetSystem();
    // The jump takes 0.3 seconds. A tap during it still counts, clicks and shines, but starts no
    // second jump, so the moves do not pile up.
    if (faceRaw->getNumberOfRunningActions() == 0)
      faceRaw->runAction(Sequence::create(MoveBy::create(0.15, {0, 60}), MoveBy::create(0.15, {0, -60})));
  };
  faceRaw->addTouchListener(std::move(listener));
}

void DemoScene::addButton(Vec2 at) {
  Menu* menu = addChild(Menu::create(), 7, "demoMenu");
  // The callback uses counter_, which is set further down. That order works because the callback
  // runs on a press, after this method has filled the pointer in.
  auto button = MenuItemImage::createWithPressedOpacity("btnNewGame.png", [this](MenuItem*) {
    ++presses_;
    AudioEngine::instance().playEffect(kClick);
    counter_->setString(counterText(presses_));
  });
  button->setPosition(at);
  menu->addItem(std::move(button))->setName("demoButton");

  auto counter = Label::createWithTTF(counterText(0), Label::kDefaultFont, 28);
  counter->setTextColor(kUiText);
  counter->setPosition(at.x, at.y - 68);
  counter_ = addChild(std::move(counter), 7, "demoCounter");
}

void DemoScene::addList(Rect area) {
  // A dark frame around the list, so its edges show on the felt.
  auto frame = ColorLayer::create(kUiText, {area.size.width + 8, area.size.height + 8});
  // Four units further out on both axes and eight larger in size leaves an even border of four on
  // each side.
  frame->setPosition(area.origin.x - 4, area.origin.y - 4);
  addChild(std::move(frame), 3, "demoListFrame");

  auto view = ScrollView::create();
  view->setPosition(area.origin);
  view->setViewSize(area.size);
  // Twelve rows of 70 make a content height of 840 against a view of 360, so about five rows show
  // at once.
  view->setInnerContainerSize({area.size.width, kRowHeight * kRowCount});
  view->setScrollBarEnabled(true);
  view->setScrollBarColor({kUiText.r, kUiText.g, kUiText.b});
  ScrollView* list = addChild(std::move(view), 4, "demoList");

  const float top = kRowHeight * kRowCount;
  Menu* buttons = list->addContent(Menu::create(), 2, kInvalidTag);
  buttons->setName("demoListMenu");
  for (int row = 1; row <= kRowCount; ++row) {
    // Heights grow upwards, so rows are placed from the top down: row 1 starts at 840 - 70 = 770
    // and row 12 at 0.
    const float y = top - kRowHeight * float(row);
    const std::string name = "demoRow" + std::to_string(row);
    // One unit taller than the row: scrolled to a fraction, neighbours still meet without a seam.
    auto back = ColorLayer::create(row % 2 ? kCream : Color4B{236, 220, 184, 255}, {area.size.width, kRowHeight + 1});
    back->setPosition(0, y);
    list->addContent(std::move(back), 0, kInvalidTag)->setName(name);

    auto label = Label::createWithTTF("Row " + std::to_string(row), Label::kDefaultFont, 30);
    label->setTextColor(kUiText);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(24, y + kRowHeight / 2);
    Label* text = list->addContent(std::move(label), 1, kInvalidTag);
    text->setName(name + "Label");

    // row and text are captured by value, so each button keeps its own row number and label. A
    // repeated press sets the same text again.
    auto ok = MenuItemImage::createWithPressedOpacity("btnleaderok.png", [this, row, text](MenuItem*) {
      lastRow_ = row;
      AudioEngine::instance().playEffect(kClick);
      text->setString("Row " + std::to_string(row) + ": picked");
    });
    ok->setPosition(area.size.width - 84, y + kRowHeight / 2);
    buttons->addItem(std::move(ok))->setName(name + "Button");
  }
  // Row 1 has the highest position, so the list is moved to its top to open there.
  list->jumpToTop();
}

std::string DemoScene::dumpState() const {
  // The values are all integers, so the JSON can be joined by hand without escaping, for example
  // {"taps":2,"presses":1,"lastRow":3}.
  return "{\"taps\":" + std::to_string(taps_) + ",\"presses\":" + std::to_string(presses_) +
         ",\"lastRow\":" + std::to_string(lastRow_) + "}";
}

}  // namespace quindle
