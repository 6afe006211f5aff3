// The table as JSON for the automation dump: stacks by number, cards by id (with what the player
// sees of them: glow, colour word, wild-card overlay), the undo record, the wild-card panel, the
// rewarded video's countdown and the placeholders' empty marks. Positions are design units of
// the visible area.
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/services/json_writer.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/screen_globals.h"
#include "game/table_constants.h"

using namespace engine;

// Streams one JSON object straight into a string buffer, section by section. The writer holds
// nothing back, so each key must be followed at once by its value and every Start needs its
// matching End; a section added in between has to close before the next key.
std::string GamePlay::dumpTable() const {
  rapidjson::StringBuffer buf;
  JsonWriter w(buf);
  auto key = [&](const std::string& k) { w.Key(k.c_str(), rapidjson::SizeType(k.size())); };
  w.StartObject();
  key("state");
  w.Int(gameState_);
  key("moves");
  w.Int(moves_);
  key("clock");
  const std::string clock = clockShown();
  w.String(clock.c_str(), rapidjson::SizeType(clock.size()));
  key("score");
  w.Int(score_.gameScore);
  key("autoFinish");
  // The button may not exist, so the pointer is tested first and a missing button reads as false.
  w.Bool(screen_.autoFinishButton && screen_.autoFinishButton->isVisible());
  key("collecting");
  w.Bool(collect_.running);
  key("hints");
  w.StartArray();
  // Sources and targets are parallel lists: entry i of both makes one hint, so they must stay
  // equally long.
  for (size_t i = 0; i < hints_.sources.size(); ++i) {
    w.StartObject();
    key("card"), w.Int(cardId(hints_.sources[i]));
    const std::string& target = hints_.targets[i]->getName();
    key("target"), w.String(target.c_str(), rapidjson::SizeType(target.size()));
    w.EndObject();
  }
  w.EndArray();

  key("stacks");
  w.StartObject();
  // Stacks 1 to 13 run without a gap: piles 1 to 7, stock 8, home 9, foundations 10 to 13. An
  // empty stack still gets its key, with an empty array.
  for (int s = table::kFirstPile; s <= table::kLastFoundation; ++s) {
    key(std::to_string(s));
    w.StartArray();
    for (const Card* c : stackList(s)) w.Int(cardId(c));
    w.EndArray();
  }
  w.EndObject();

  key("cards");
  w.StartObject();
  auto card = [&](const Card* c) {
    if (!c) return;
    key(std::to_string(cardId(c)));
    // A card's position is relative to the board node, so it is converted before it is written.
    const Vec2 at = board_->convertToWorldSpace(c->getPosition());
    w.StartObject();
    key("num"), w.Int(c->getCardNum());
    key("type"), w.Int(c->getCardType());
    key("color"), w.Int(c->getCardColor());
    key("open"), w.Bool(c->isCardOpen());
    key("wild"), w.Bool(c->isWildCard());
    key("assigned"), w.Bool(c->isAssigned());
    key("stack"), w.Int(c->getCurStack());
    key("x"), w.Double(at.x);
    key("y"), w.Double(at.y);
    key("z"), w.Int(c->getLocalZOrder());
    key("opacity"), w.Int(c->getOpacity());
    key("glow"), w.Bool(c->getGlow()->isVisible());
    // A hidden label may still hold text; writing an empty string then keeps the dump to what
    // shows.
    const std::string label = c->getColorLabel()->isVisible() ? c->getColorLabel()->getString() : std::string();
    key("label"), w.String(label.c_str(), rapidjson::SizeType(label.size()));
    key("overlay"), w.Int(c->getOverlay()->getOpacity());
    w.EndObject();
  };
  // Regular and wild cards share this one object, so their ids must differ or a key would appear
  // twice.
  for (const Card* c : cards_) card(c);
  for (const Card* c : wildCards_) card(c);
  w.EndObject();

  key("undo");
  w.StartArray();
  // One undo record is spread over parallel lists, read here at the same index.
  for (size_t i = 0; i < undo_.size(); ++i) {
    w.StartObject();
    key("card"), w.Int(undo_.UndoCardList[i]);
    key("prev"), w.Int(undo_.UndoPrevStack[i]);
    key("new"), w.Int(undo_.UndoNewStack[i]);
    w.EndObject();
  }
  w.EndArray();

  key("keyCursor");
  w.StartObject();
  key("shown"), w.Bool(keyCursor_.shown && keyCursor_.outline && keyCursor_.outline->isVisible());
  key("place"), w.String(cursorPlaceName(keyCursor_.spot.place));
  key("number"), w.Int(keyCursor_.spot.number);
  key("depth"), w.Int(keyCursor_.spot.depth);
  const Card* under = cardAtSpot(keyCursor_.spot);
  // No card is written as -1 because 0 is a real id: cardIdOf(1, 1) gives 0.
  key("card"), w.Int(under ? cardId(under) : -1);
  key("taken"), w.Int(keyCursor_.taken ? cardId(keyCursor_.taken) : -1);
  key("carried");
  w.StartArray();
  // The carried run is listed only while the selection belongs to the card the key cursor took;
  // otherwise the array stays empty.
  if (keyCursor_.taken && selection_.card == keyCursor_.taken)
    for (const Card* c : selection_.carried) w.Int(cardId(c));
  w.EndArray();
  w.EndObject();

  key("wildPanel");
  w.StartObject();
  key("visible"), w.Bool(popups_.isVisible(popup::kWildCardPanel));
  key("candidates");
  w.StartArray();
  for (const Card* c : wildPanel_.candidates) {
    // Empty slots are skipped, so a candidate's position in the array can differ from its slot in
    // the panel.
    if (!c) continue;
    w.StartObject();
    key("num"), w.Int(c->getCardNum());
    key("type"), w.Int(c->getCardType());
    key("color"), w.Int(c->getCardColor());
    w.EndObject();
  }
  w.EndArray();
  key("chosen"), w.Int(wildPanel_.chosen);
  key("targetCard"), w.Int(wildPanel_.targetCard ? cardId(wildPanel_.targetCard) : -1);
  key("targetPile"), w.Int(wildPanel_.targetPile);
  w.EndObject();

  key("video");
  w.StartObject();
  key("minutes"), w.Int(videoCountdown_.minutes);
  key("seconds"), w.Int(videoCountdown_.seconds);
  key("loaded"), w.Bool(isVideoLoaded);
  key("shown"), w.String(video_.shown.c_str(), rapidjson::SizeType(video_.shown.size()));
  w.EndObject();

  key("placeholders");
  w.StartObject();
  // The opacity doubles as a mark: 254 for an empty pile, 255 for an occupied one. Numbers start
  // at 1, the holders' indexes at 0.
  for (int p = 1; p <= 7; ++p) key("pile:" + std::to_string(p)), w.Int(pileHolders_[size_t(p - 1)]->getOpacity());
  for (int f = 1; f <= 4; ++f) key("foundation:" + std::to_string(f)), w.Int(foundationHolders_[size_t(f - 1)]->getOpacity());
  key("stock"), w.Int(stockHolder_->getOpacity());
  for (size_t k = 0; k < homeHolders_.size(); ++k) key("home:" + std::to_string(k + 1)), w.Int(homeHolders_[k]->getOpacity());
  w.EndObject();

  w.EndObject();
  // The text is copied into the returned string before the buffer goes out of scope.
  return buf.GetString();
}
