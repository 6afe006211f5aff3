// The counters beside the table: the clock, the move counter and the stock of wild cards on
// their panels, the save button and the rewarded-video button. The table asks for each piece
// where it builds its board, so the board keeps its drawing order.
#include <cstdio>
#include <string>

#include "engine/core/action.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "game/table_constants.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
// Puts the text at z-order 1, above the panels that its callers add at 0, and returns the label so
// that the caller can keep it for later updates.
Label* addLabel(Layer* board, const std::string& text, const std::string& name, Vec2 at) {
  Label* label = board->addChild(Label::createWithTTF(text, Label::kDefaultFont, 28), 1, name);
  label->setPosition(at);
  label->setTextColor(ui_style::kTextColor);
  return label;
}
}  // namespace

// Must run before showMoves or showClock, which write to these two labels without a null check.
void GamePlay::addTableCounters() {
  board_->addChild(Sprite::create("selectPanel1.png"), 0, std::string("clockPanel"))->setPosition(screenPoint(400, -429));
  counters_.clock = addLabel(board_, "00:00", "clock", screenPoint(280, -429));
  board_->addChild(Sprite::create("selectPanel1.png"), 0, std::string("movesPanel"))->setPosition(screenPoint(360, -490));
  // The number is only a starting text: the first showMoves replaces the whole string, prefix
  // included.
  counters_.moves = addLabel(board_, "MOVES : 1000", "moves", screenPoint(250, -490));
}

void GamePlay::addSaveButton() {
  auto* menu = board_->addChild(Menu::create(), 1, std::string("saveMenu"));
  auto* save = menu->addItem(MenuItemImage::createWithPressedOpacity("btnSave.png", [this](MenuItem* sender) {
    btnSaveGameCallBack(sender);
  }));
  save->setName("btnSaveGame");
  save->setPosition(screenPoint(280, -360));
  save->setScale(0.8f);
}

void GamePlay::showSaveNotice(bool saved) {
  // A second save while the last notice is still up replaces it, so two texts never overlap.
  if (Node* old = board_->getChildByName("saveNotice")) old->removeFromParent();
  auto* notice = board_->addChild(
      Label::createWithTTF(saved ? "Game Saved" : "The game could not be saved", Label::kDefaultFont, 26), 2,
      std::string("saveNotice"));
  notice->setTextColor(Color4B{255, 255, 255, 255});
  notice->enableOutline(Color4B{0, 0, 0, 160}, 2);
  notice->setHorizontalAlignment(TextHAlignment::Right);
  // Anchored at its right edge, so the longer failure text grows to the left from x = 340 instead
  // of spreading both ways.
  notice->setAnchorPoint({1.0f, 0.5f});
  notice->setPosition(screenPoint(340, -310));
  // The notice removes itself once faded, which is why it is found by name above and no pointer to
  // it is kept.
  notice->runAction(Sequence::create(DelayTime::create(table::kSaveNoticeTime), FadeOut::create(table::kSaveNoticeFade),
                                     RemoveSelf::create()));
}

// Hands back the four nodes so that the caller can treat them as one group; the board owns them.
// The count stays blank until showWildCardStock fills it.
std::vector<Node*> GamePlay::addWildCardGroup() {
  auto* panel = board_->addChild(Sprite::create("selectPanel1.png"), 0, std::string("wildPanel"));
  panel->setPosition(screenPoint(-400, -319));
  panel->setScaleY(0.7f);
  counters_.wildCount = addLabel(board_, "", "wildCount", screenPoint(-280, -318));
  auto* wildText = board_->addChild(Sprite::create("wildCardText.png"), 1, std::string("wildCardText"));
  wildText->setPosition(screenPoint(-270, -355));
  auto* remaining = board_->addChild(Sprite::create("txtremaining.png"), 1, std::string("txtremaining"));
  remaining->setPosition(screenPoint(-270, -285));
  return {panel, counters_.wildCount, wildText, remaining};
}

void GamePlay::addVideoButton() {
  auto* videoMenu = board_->addChild(Menu::create(), 1, std::string("videoMenu"));
  // A touch on this menu is also passed on to what lies beneath it.
  videoMenu->setSwallowTouches(false);
  auto* video = videoMenu->addItem(MenuItemImage::createWithPressedOpacity(
      "btnshop_wildcard_0.png", [this](MenuItem* sender) { btnBuyCallback(sender); }));
  video->setName("btnBuy");
  video->setTag(0);
  video_.tableButton = video;
  video->setPosition(screenPoint(-80, -485));
  video->setScale(0.5f);
}

void GamePlay::showMoves(int moves) {
  // Room for any int: 8 characters of prefix, at most 11 for the number and the terminator make
  // 20.
  char text[32];
  std::snprintf(text, sizeof text, "MOVES : %d", moves);
  counters_.moves->setString(text);
}

void GamePlay::showClock(ClockTime t) { counters_.clock->setString(clockText(t)); }

// Gives an empty string while the clock has not been built.
std::string GamePlay::clockShown() const { return counters_.clock ? counters_.clock->getString() : std::string(); }

void GamePlay::showWildCardStock(int stock) {
  // The stock may be reported before addWildCardGroup has made the label; that call changes
  // nothing, so the stock has to be shown again afterwards.
  if (!counters_.wildCount) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", stock);
  counters_.wildCount->setString(text);
}
