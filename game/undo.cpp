// Undo: the HUD's button takes back the newest record (a move, a stock turn or a recycle of the
// waste), animated, without limit. Taking back a wild card sent home is refused: the history is
// dropped and layer 17 says so.
#include <vector>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/table_constants.h"
#include "game/table_rules.h"
#include "game/undo_rules.h"
#include "game/wild_rules.h"

using namespace engine;

namespace {
bool isPileNumber(int s) { return s >= table::kFirstPile && s <= table::kLastPile; }
bool isFoundationNumber(int s) { return s >= table::kFirstFoundation && s <= table::kLastFoundation; }
// A wild card that undo takes back is usable again, unless the stock is used up.
bool returnsSpent() { return isStockOut(GameController::getInstance()->getIntegerForKey("totalWildCard", 0)); }
}  // namespace

void GamePlay::btnUndoCallback(MenuItem*) {
  // Also not while the wild-card panel waits: its wild card hangs over an empty pile that an
  // undo could fill.
  // Nor while the table collects itself.
  if (gameState_ != table::kStatePlay || isHudPopupVisible() || popups_.isVisible(popup::kWildCardPanel) ||
      collect_.running)
    return;
  playClick();
  undoAction();
}

void GamePlay::undoAction() {
  if (undo_.empty()) return;
  cancelPendingWildTap();
  unschedule("autoHint");
  scheduleAutoHint();
  blockTouches(table::kUndoTouchBlock);
  const UndoRecord r = undo_.back();
  undoCard(cardById(r.card), r.newStack, r.prevStack);
  noteSettlingAction();
  // An undo may take back what made the table ready to finish by itself (or make it so again).
  after(table::kUndoTouchBlock, [this] { checkAutoCollect(); });
}

void GamePlay::undoCard(Card* card, int newStack, int prevStack) {
  glowOffAll();
  const UndoRecord record = undo_.back();
  const bool inStock = card && card->getCurStack() == table::kStockStack && stock().placeOf(card) != CardStack::npos;
  switch (undoKindOf(prevStack, newStack, inStock)) {
    case UndoKind::Recycle:
      undoRecycle();
      break;
    case UndoKind::Draw:
      undoDraw(card, record);
      break;
    case UndoKind::Move:
      undoMove(card, newStack, prevStack, record);
      break;
  }
}

// --- moves ---

void GamePlay::undoMove(Card* card, int newStack, int prevStack, const UndoRecord& record) {
  const CardStack::Cards moved = takeBack(card, newStack, prevStack);
  for (int p = 1; p <= 7; ++p)
    if (pile(p).empty()) pileHolders_[size_t(p - 1)]->setOpacity(table::kEmptyMark);
  if (!moved.empty()) {
    for (Card* c : moved) c->setGlowOff();
    if (isPileNumber(prevStack))
      returnToPile(moved, prevStack, record);
    else if (prevStack == table::kStockStack)
      returnToWaste(moved.front());
    else if (prevStack == table::kHomeStack)
      returnHome(moved.front());
    else
      returnToFoundation(moved.front(), prevStack);
  }
  --moves_;
  undo_.popBack();
  if (moved.empty()) {
    failUndo();
    return;
  }
  after(table::kUndoDropSoundDelay, [this] { playSound("sfx_card_drop.mp3"); });
}

// The card (with the cards on it, on a pile) off the stack it went to, if the stack it came from
// can take it again. A wild card sent home cannot be taken back: nothing is taken from the home.
CardStack::Cards GamePlay::takeBack(Card* card, int newStack, int prevStack) {
  CardStack* from = card ? stackAt(newStack) : nullptr;
  if (!from) return {};
  size_t at = CardStack::npos;
  if (isFoundationNumber(newStack) && from->top() == card) at = from->size() - 1;
  if (isPileNumber(newStack)) at = from->placeOf(card);
  // Only the waste's top can be taken back from it.
  if (newStack == table::kStockStack && card->isCardOpen() && card->getLocalZOrder() == table::kWasteTopZ)
    at = from->placeOf(card);
  const size_t count = at == CardStack::npos ? 0 : isPileNumber(newStack) ? from->size() - at : 1;
  if (count == 0 || !stackTakes(prevStack, count, card->isWildCard())) return {};

  if (newStack == table::kStockStack) {
    // The two under it come up the fan.
    for (size_t k = 1; k <= 2 && at + k < from->size(); ++k) {
      Card* c = (*from)[at + k];
      c->setLocalZOrder(table::wasteFanZ(int(k) - 1));
      slideToWastePlace(c, int(k) - 1, 0, table::kCardSlide);
    }
    return {from->takeOut(at)};
  }
  CardStack::Cards moved = from->takeFrom(at);
  if (isFoundationNumber(newStack)) {
    if (Card* top = from->top())
      top->setLocalZOrder(table::kFoundationTopZ);
    else
      foundationHolders_[size_t(newStack - table::kFirstFoundation)]->setOpacity(table::kEmptyMark);
  }
  return moved;
}

void GamePlay::returnToPile(const CardStack::Cards& moved, int p, const UndoRecord& record) {
  Card* first = moved.front();
  CardStack& dest = pile(p);
  Sprite* holder = pileHolders_[size_t(p - 1)];
  // A wild card that took its identity with this move is a joker again.
  if (first->isWildCard() && record.gaveIdentity == 1) resetWildCard(first, returnsSpent());
  Vec2 base = holder->getPosition();
  int baseZ = 0;
  if (Card* top = dest.top()) {
    const PileReturn how = pileReturn({true, cardId(top), top->isCardOpen(), top->getCardNum(), top->getCardColor()},
                                      first->getCardNum(), first->getCardColor(), record.turnedUp);
    if (how.turnDown == PileReturn::TurnDown::Top) {
      top->closeCard();
    } else if (how.turnDown == PileReturn::TurnDown::AllFaceUp) {
      for (Card* c : dest)
        if (c->isCardOpen()) c->closeCard();
    }
    base = top->getPosition() - Vec2{0, how.gap};
    baseZ = top->getLocalZOrder() + 1;
  } else {
    holder->setOpacity(table::kOccupiedMark);
  }
  for (size_t k = 0; k < moved.size(); ++k) {
    Card* c = moved[k];
    const int z = baseZ + int(k);
    c->setLocalZOrder(table::kUndoTravelZ + int(k));
    moveCard(c, Sequence::create(MoveTo::create(table::kUndoSlide, base - Vec2{0, table::kPlacedStep * float(k)}),
                                 CallFunc::create([c, z] { c->setLocalZOrder(z); })));
    c->setOpacity(table::kOccupiedMark);
    c->setCurStack(p);
    dest.push(c);
  }
}

void GamePlay::returnToWaste(Card* card) {
  if (card->isWildCard())
    resetWildCard(card, returnsSpent());
  else
    card->setOpacity(table::kOccupiedMark);
  putOnWaste(card);
}

// It was the upper card when it left (only that one can be picked up), so it comes back as the
// upper one, and a card still at home slides back under it. The stock is not given back.
void GamePlay::returnHome(Card* wild) {
  resetWildCard(wild, returnsSpent());
  for (Card* other : home()) {
    other->setLocalZOrder(1);
    moveCard(other, MoveTo::create(table::kCardSlide, geometry_.homeSpots[0]));
  }
  wild->setLocalZOrder(TotalWildCard);
  moveCard(wild, MoveTo::create(table::kUndoSlide, geometry_.homeSpots[TotalWildCard >= 2 ? 1 : 0]));
  wild->setCurStack(table::kHomeStack);
  home().push(wild);
}

void GamePlay::returnToFoundation(Card* card, int f) {
  CardStack& dest = foundation(f - table::kFirstFoundation + 1);
  Sprite* holder = foundationHolders_[size_t(f - table::kFirstFoundation)];
  Vec2 to = holder->getPosition();
  if (Card* top = dest.top()) {
    top->setLocalZOrder(table::kFoundationUnderTopZ);
    to = top->getPosition();
  } else {
    holder->setOpacity(table::kOccupiedMark);
  }
  card->setLocalZOrder(table::kUndoTravelZ);
  moveCard(card, Sequence::create(MoveTo::create(table::kCardSlide, to),
                                  CallFunc::create([card] { card->setLocalZOrder(table::kFoundationTopZ); })));
  card->setOpacity(table::kAceOnFoundationMark);  // the mark of a card lying on a foundation
  after(table::kUndoShineDelay, [this, holder] { displayShine(holder); });
  card->setCurStack(f);
  dest.push(card);
}

// Nothing could be taken back: the history goes, and only layer 17's OK opens the table again.
void GamePlay::failUndo() {
  undo_.clear();
  unschedule("setTouchOn");
  gameState_ = table::kStateBlocked;
  popups_.show(popup::kWildUndoError);
}

void GamePlay::btnErrorOkCallback(MenuItem*) {
  if (gameState_ != table::kStatePlay) gameState_ = table::kStatePlay;
  playClick();
  popups_.hide(popup::kWildUndoError);
}

// --- stock turns ---

void GamePlay::undoDraw(Card* card, const UndoRecord& record) {
  CardStack& s = stock();
  const size_t m = s.placeOf(card);
  if (GameMode == 1 || GameMode == 3) {
    size_t turnedUpAt = kNoPlace;
    if (Card* last = record.turnedUp >= 0 ? cardById(record.turnedUp) : nullptr) turnedUpAt = s.placeOf(last);
    const DrawTakeBack d = drawTakeBack(GameMode, m, turnedUpAt, s.size());
    // The waste the turn covered fans out again.
    const float delay = GameMode == 1 ? table::kDrawUndoFanDelay : table::kDrawUndoCoveredDelay;
    const float time = GameMode == 1 ? table::kCardSlide : table::kUndoSlide;
    for (size_t k = 0; k < d.coveredCount; ++k) {
      Card* c = s[d.coveredFirst + k];
      c->setLocalZOrder(table::wasteFanZ(int(k)));
      slideToWastePlace(c, int(k), delay, time);
    }
    // The cards it turned go back face down, the deepest in the fan first under the others.
    for (size_t j = d.first; j <= d.last; ++j) {
      Card* c = s[j];
      const int z = int(j);
      c->setLocalZOrder(GameMode == 1 ? table::kWasteTopZ : table::wasteFanZ(2 - int(j - d.first)));
      c->closeCard();
      moveCard(c, Sequence::create(MoveTo::create(table::kUndoSlide, geometry_.stock),
                                   CallFunc::create([c, z] { c->setLocalZOrder(z); })));
    }
  }
  --moves_;
  undo_.popBack();
}

// --- recycles ---

void GamePlay::undoRecycle() {
  // Whether a card had been taken since an earlier recycle is not known: every card counts as
  // reachable again.
  collect_.wasteRecycled = false;
  const CardStack& s = stock();
  blockTouches(recycleUndoBlock(s.size()));
  for (size_t i = 0; i < s.size(); ++i) {
    Card* c = s[i];
    const RecycleReturn r = recycleReturn(GameMode, i, s.size());
    const int z = r.z;
    moveCard(c, Sequence::create(DelayTime::create(r.delay), CallFunc::create([c] {
                                   c->setLocalZOrder(table::kRecycleZ);
                                   c->openCard();
                                 }),
                                 DelayTime::create(table::kRecycleUndoFlipWait),
                                 MoveTo::create(table::kRecycleUndoSlide, geometry_.wastePlace(r.place)),
                                 CallFunc::create([c, z] { c->setLocalZOrder(z); })));
  }
  --moves_;
  undo_.popBack();
}
