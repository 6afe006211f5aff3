/*
 * Builds the counters, the buttons and the wild-card panel on the board layer of a GamePlay, and
 * later rewrites the numbers in them. The add methods place each node at an offset from the game's
 * centre and keep the three labels whose text changes; the show methods format numbers into those
 * labels. showMoves and showClock use their labels unchecked, so addCounters must run before
 * either of them, while showWildCardStock does nothing until addWildCardGroup has made its label.
 */
#include "ui/game_hud.h"

#include <cstdio>
#include <string>

#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
Label* addLabel(Layer* board, const std::string& text, const std::string& name, Vec2 at) {
  Label* label = board->addChild(Label::createWithTTF(text, Label::kDefaultFont, 28), 1, name);
  label->setPosition(at);
  label->setTextColor(ui_style::kTextColor);
  return label;
}
}  // namespace

std::unique_ptr<Scene> GameHud::gameScene(int arg) { return GamePlay::scene(arg, std::make_unique<GameHud>()); }

void GameHud::addCounters(GamePlay& game) {
  Layer* board = game.board();
  const Vec2 c = game.centre();
  board->addChild(Sprite::create("selectPanel1.png"), 0, std::string("clockPanel"))->setPosition(c + Vec2{400, -429});
  clockLabel_ = addLabel(board, "00:00", "clock", c + Vec2{280, -429});
  board->addChild(Sprite::create("selectPanel1.png"), 0, std::string("movesPanel"))->setPosition(c + Vec2{360, -490});
  movesLabel_ = addLabel(board, "MOVES : 1000", "moves", c + Vec2{250, -490});
}

void GameHud::addSaveButton(GamePlay& game) {
  auto* menu = game.board()->addChild(Menu::create(), 1, std::string("saveMenu"));
  // The callback captures this bare pointer by value, so it may only run while the game exists.
  GamePlay* g = &game;
  auto* save = menu->addItem(MenuItemImage::createWithPressedOpacity("btnSave.png", [g](MenuItem*) {
    g->btnSaveGameCallBack();
  }));
  save->setName("btnSave");
  save->setPosition(game.centre() + Vec2{280, -360});
  save->setScale(0.8f);
}

// The four nodes stay children of the board; the returned pointers only let the caller treat them
// as one group. The count starts empty and shows a number after the first showWildCardStock.
std::vector<Node*> GameHud::addWildCardGroup(GamePlay& game) {
  Layer* board = game.board();
  const Vec2 c = game.centre();
  auto* panel = board->addChild(Sprite::create("selectPanel1.png"), 0, std::string("wildPanel"));
  panel->setPosition(c + Vec2{-400, -319});
  panel->setScaleY(0.7f);
  wildCountLabel_ = addLabel(board, "", "wildCount", c + Vec2{-280, -318});
  auto* wildText = board->addChild(Sprite::create("wildCardText.png"), 1, std::string("wildCardText"));
  wildText->setPosition(c + Vec2{-270, -355});
  auto* remaining = board->addChild(Sprite::create("txtremaining.png"), 1, std::string("txtremaining"));
  remaining->setPosition(c + Vec2{-270, -285});
  return {panel, wildCountLabel_, wildText, remaining};
}

void GameHud::addVideoButton(GamePlay& game) {
  auto* videoMenu = game.board()->addChild(Menu::create(), 1, std::string("videoMenu"));
  videoMenu->setSwallowTouches(false);
  auto* video = videoMenu->addItem(MenuItemImage::createWithPressedOpacity("btnshop_wildcard_0.png", [](MenuItem*) {}));
  video->setName("btnBuy");
  video->setPosition(game.centre() + Vec2{-80, -485});
  video->setScale(0.5f);
}

void GameHud::showMoves(int moves) {
  char text[32];
  std::snprintf(text, sizeof text, "MOVES : %d", moves);
  movesLabel_->setString(text);
}

void GameHud::showClock(int minutes, int seconds) {
  char text[16];
  // Each part is padded to two digits: 3 minutes and 7 seconds give 03:07. From 100 minutes on the
  // text simply grows wider.
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  clockLabel_->setString(text);
}

void GameHud::showWildCardStock(int stock) {
  if (!wildCountLabel_) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", stock);
  wildCountLabel_->setString(text);
}
