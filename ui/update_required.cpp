// The version check: layer 28, which asks for the newest version and whose only button opens
// the store page, shown when the server names a current version that is not this build's.
#include <memory>

#include "app/game_controller.h"
#include "engine/core/events.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "game/screen_globals.h"
#include "platform/extras.h"
#include "ui/ui_style.h"

using namespace engine;

void GamePlay::addUpdateRequiredContent(PopupFrame& f) {
  auto* text = f.layer->addChild(
      Label::createWithTTF("Please update to the newest version to continue.", Label::kDefaultFont, 42), 1,
      std::string("updateText"));
  text->setTextColor(ui_style::kTextColor);
  text->setBold(true);
  text->setDimensions({0.78f * (f.panel ? f.panel->getContentSize().width : screen_.W), 0});
  text->setHorizontalAlignment(TextHAlignment::Center);
  text->setPosition(screenPoint(0, 40));
  addButton(f, "Update.png", {screen_.W / 2, screen_.H * 0.3f}, GAMEPLAY_HANDLER(btnUpdateCallback));
  // It has no way out: while it shows, no touch reaches what lies below.
  auto modal = std::make_unique<TouchListener>();
  modal->onTouchBegan = [](const Touch&) { return true; };
  modal->setSwallowTouches(true);
  f.layer->addTouchListener(std::move(modal));
}

void GamePlay::showUpdateIfRequired() {
  if (isUpdateRequired(currentVersionOfGame)) popups_.show(popup::kUpdateRequired);
}

void GamePlay::btnUpdateCallback(MenuItem*) {
  if (isBlockingPopupVisible() || popups_.isVisible(popup::kShop)) return;
  playClick();
  GameController::getInstance()->getExtras()->openAppStore();
}
