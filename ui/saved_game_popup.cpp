// Layer 23: a new game screen asks whether to continue the saved game. Yes rebuilds the table
// from the record, No clears it and the new-game options come back (game/save_restore.cpp).
#include "engine/nodes/label.h"
#include "game/game_play.h"
#include "ui/ui_style.h"

#include <sstream>
#include <string>

using namespace engine;

namespace {
// The question's spaces centre its lines by hand, which in our font leaves them uneven: each
// line is shown without them and centred instead.
std::string centredLines(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(' ');
    const size_t last = line.find_last_not_of(' ');
    if (!out.empty()) out += '\n';
    if (first != std::string::npos) out += line.substr(first, last - first + 1);
  }
  return out;
}
}  // namespace

void GamePlay::addContinueSavedGameContent(PopupFrame& f) {
  auto* text = f.layer->addChild(
      Label::createWithTTF(centredLines("   Would You Like \n to Continue from \n     Saved Game ?"), Label::kDefaultFont,
                           35),
      1, std::string("savedGameQuestion"));
  text->setTextColor(ui_style::kTextColor);
  text->setHorizontalAlignment(TextHAlignment::Center);
  text->setPosition(screenPoint(0, 40));
  addButton(f, "BtnNo.png", screenPoint(110, -100), GAMEPLAY_HANDLER(btnOldGameNoCallBack));
  addButton(f, "BtnYes.png", screenPoint(-110, -100), GAMEPLAY_HANDLER(btnOldGameYesCallBack));
}

void GamePlay::btnOldGameYesCallBack(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kContinueSavedGame);
  fetchData();
}

void GamePlay::btnOldGameNoCallBack(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kContinueSavedGame);
  popups_.park(popup::kNewGameOptions, 0);
  popups_.park(popup::kSignIn, 0);
  resetData();
}
