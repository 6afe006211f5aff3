#include "app/demo_scene.h"

#include <algorithm>
#include <string>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/nodes/sprite.h"
#include "engine/services/audio.h"

namespace quindle {

using namespace engine;

std::unique_ptr<DemoScene> DemoScene::create() { return std::make_unique<DemoScene>(); }

DemoScene::DemoScene() {
  setSceneId(kSceneId);
  const Size vis = Director::getInstance()->getVisibleSize();
  const Vec2 centre{vis.width / 2, vis.height / 2};

  // Colour layers first: they show even when the generated pictures are missing.
  addChild(ColorLayer::create({22, 92, 52, 255}, vis), -10, "demoFelt");
  auto bg = Sprite::create("bg_1.png");
  if (bg->getTexture()->isValid()) {
    bg->setPosition(centre);
    bg->setScale(std::max(vis.width / bg->getContentSize().width, vis.height / bg->getContentSize().height));
  }
  addChild(std::move(bg), -9, "demoBackground");

  auto bar = ColorLayer::create({61, 16, 30, 220}, {vis.width, 110});
  bar->setPosition(0, vis.height - 110);
  addChild(std::move(bar), 5, "demoTopBar");

  // A translucent panel, tinted and rotated, to show opacity and transforms together.
  auto panel = ColorLayer::create({250, 230, 160, 160}, {400, 160});
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition(centre.x, centre.y - 330);
  panel->setRotation(-4);
  addChild(std::move(panel), 1, "demoPanel");

  // A fan of card backs; the middle one is mirrored and one is half transparent.
  for (int i = 0; i < 5; ++i) {
    auto card = Sprite::create("card_" + std::to_string(i % 3 + 1) + ".png");
    card->setPosition(centre.x + float(i - 2) * 70, centre.y + 120);
    card->setRotation(float(i - 2) * 12);
    if (i == 2) card->setFlippedX(true);
    if (i == 4) card->setOpacity(128);
    if (i == 0) card->setColor({255, 200, 200});
    addChild(std::move(card), 2 + i, "demoCard" + std::to_string(i));
  }

  // A face-up card that jumps and clicks when tapped.
  auto face = Sprite::create("card_bg.png");
  face->setPosition(centre.x, centre.y - 120);
  Sprite* faceRaw = addChild(std::move(face), 10, "demoTapCard");
  auto listener = std::make_unique<TouchListener>();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [faceRaw](const Touch& t) {
    return faceRaw->getWorldBoundingBox().containsPoint(t.getLocation());
  };
  listener->onTouchEnded = [this, faceRaw](const Touch&) {
    ++taps_;
    AudioEngine::instance().playEffect("sfx_btn_click.mp3");
    if (faceRaw->getNumberOfRunningActions() == 0)
      faceRaw->runAction(Sequence::create(MoveBy::create(0.15, {0, 60}), MoveBy::create(0.15, {0, -60})));
  };
  faceRaw->addTouchListener(std::move(listener));

  // A slowly turning marker so a running frame is visible at a glance.
  auto spinner = ColorLayer::create({255, 215, 0, 255}, {40, 40});
  spinner->setAnchorPoint({0.5f, 0.5f});
  spinner->setPosition(vis.width - 60, vis.height - 55);
  Node* spin = addChild(std::move(spinner), 6, "demoSpinner");
  spin->runAction(RepeatForever::create(RotateBy::create(2.0, 360)));

  // WIDGETS: the title label ("Roboto-Medium.ttf", colour 61, 16, 30) goes on the top bar.
  // WIDGETS: an image button ("btnNewGame.png", pressed at opacity 180) in a menu under the fan.
  // WIDGETS: a vertical scroll view of a few rows at the bottom, with its scroll bar.
  // WIDGETS: a particle effect ("CardShine.plist") over the tapped card.
}

std::string DemoScene::dumpState() const { return "{\"taps\":" + std::to_string(taps_) + "}"; }

}  // namespace quindle
