// The settings (layer 5) that the HUD's settings button opens, and its three picture choosers
// (layers 6, 7 and 10). The list of entries and the choosers' pictures come with the settings;
// the frame and the close button are here.
#include "engine/nodes/menu.h"
#include "game/game_play.h"
#include "game/table_constants.h"

using namespace engine;

void GamePlay::addSettingsContent(PopupFrame& f) {
  addButton(f, "btnNewClose.png", screenPoint(110, -375), GAMEPLAY_HANDLER(btnSettingCloseCallback));
}

void GamePlay::btnSettingCloseCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kSettings);
  gameState_ = table::kStatePlay;
}
