// The settings (layer 5) that the HUD's settings button opens, and its three picture choosers
// (layers 6, 7 and 10). The full list of entries and the choosers' pictures come with the
// settings; the frame, the close button and the two entries of the online features (the
// achievements and the server's messages) are here.
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "game/game_play.h"
#include "game/table_constants.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
// An entry: a plate with its word on it.
void addEntryText(MenuItemImage* entry, const char* text) {
  auto* label = entry->addChild(Label::createWithTTF(text, Label::kDefaultFont, 30), 1);
  label->setBold(true);
  label->setTextColor(ui_style::kTextColor);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(entry->getContentSize().width / 2, entry->getContentSize().height / 2);
}
}  // namespace

void GamePlay::addSettingsContent(PopupFrame& f) {
  addEntryText(addButton(f, "selectPanel1.png", screenPoint(0, 60), GAMEPLAY_HANDLER(btnAchievementCallback)),
               "ACHIEVEMENTS");
  addEntryText(addButton(f, "selectPanel1.png", screenPoint(0, -20), GAMEPLAY_HANDLER(btnNotificationCallback)),
               "NOTIFICATIONS");
  addButton(f, "btnNewClose.png", screenPoint(110, -375), GAMEPLAY_HANDLER(btnSettingCloseCallback));
}

void GamePlay::btnSettingCloseCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kSettings);
  gameState_ = table::kStatePlay;
}
