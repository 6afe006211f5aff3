// Layer 17: a wild card sent home cannot be taken back. Its OK button is the undo's
// (btnErrorOkCallback, game/undo.cpp).
#include "engine/nodes/label.h"
#include "game/game_play.h"
#include "ui/ui_style.h"

using namespace engine;

void GamePlay::addWildUndoErrorContent(PopupFrame& f) {
  auto* text = f.layer->addChild(Label::createWithTTF("WILD card couldn't undo", Label::kDefaultFont, 38), 1,
                                 std::string("wildUndoText"));
  text->setBold(true);
  text->setTextColor(ui_style::kTextColor);
  text->setPosition(screenPoint(0, 20));
  addButton(f, "btnOk.png", screenPoint(0, -190), GAMEPLAY_HANDLER(btnErrorOkCallback));
}
