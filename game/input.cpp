// Touches on the table: which card a touch picks up, dragging it, the stock turns and the
// recycle of the waste.
#include <memory>
#include <span>

#include "engine/core/action.h"
#include "engine/core/events.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/table_constants.h"

using namespace engine;

void GamePlay::createAllListener() {
  auto touch = std::make_unique<TouchListener>();
  touch->setSwallowTouches(true);
  touch->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
  touch->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
  touch->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
  touch->onTouchCancelled = [this](const Touch& t) { onTouchCancelled(t); };
  addTouchListener(std::move(touch));
  auto keys = std::make_unique<KeyListener>();
  keys->onKeyPressed = [this](KeyCode k) { onKeyPressed(k); };
  keys->onKeyReleased = [this](KeyCode k) { onKeyReleased(k); };
  keys->onKeyEvent = [this](const KeyEvent& e) { onKeyEvent(e); };
  addKeyListener(std::move(keys));
}

static bool under(const Node* n, Vec2 p) { return n->getBoundingBox().containsPoint(p); }

bool GamePlay::onTouchBegan(const Touch& touch) {
  // The pointer is back: the keyboard's cursor steps aside until a cursor key.
  if (touch.id != KeyCursorState::kTouchId) hideKeyCursor();
  // A table that collects itself takes no touches: the cards are on their way home.
  if (gameState_ != table::kStatePlay || !touchReady_ || isHudPopupVisible() || collect_.running) return false;
  unschedule("autoHint");
  touchReady_ = false;

  // While the wild-card panel waits, a touch only chooses among its candidates.
  if (popups_.isVisible(popup::kWildCardPanel)) {
    selectCandidateAt(touch.getLocation());
    touchReady_ = true;
    return false;
  }
  // Any touch on the table ends a hint: its copies go and the blinking stops.
  destroyAllDummyCards();
  glowOffAll();

  // A wild card waiting for its single-tap placement: a second tap on it counts, anything else
  // gives the placement up.
  const Selection pending = selection_.tapCount > 0 ? selection_ : Selection{};
  selection_.carried.clear();
  if (!clock_.started) {
    clock_.started = true;
    schedule("updateGameTimer", [this](float dt) { updateGameTimer(dt); }, table::kClockTick);
  }

  const Vec2 p = boardPoint(touch);
  bool picked = false;
  // a. Tableau piles, from the top card down: the first open card under the finger.
  for (int pl = 1; pl <= 7 && !picked; ++pl) {
    const CardStack& cards = pile(pl);
    for (size_t i = cards.size(); i-- > 0;) {
      Card* c = cards[i];
      if (c->isCardOpen() && c->getCurStack() < table::kStockStack && under(c, p)) {
        picked = pickUp(c, pl, pending.card);
        break;
      }
    }
  }
  // b. Foundation tops.
  for (int f = 1; f <= 4 && !picked; ++f) {
    const CardStack& cards = foundation(f);
    for (size_t i = cards.size(); i-- > 0;) {
      Card* c = cards[i];
      if (c->isCardOpen() && c->getLocalZOrder() == table::kFoundationTopZ && under(c, p)) {
        picked = pickUp(c, table::kFirstFoundation + f - 1, pending.card);
        break;
      }
    }
  }
  // c. The upper wild card at home, while it can be used.
  if (!picked) {
    for (Card* c : home()) {
      if (c->isCardOpen() && c->getLocalZOrder() == TotalWildCard && c->getOpacity() != table::kSpentWildOpacity &&
          under(c, p)) {
        picked = pickUp(c, table::kHomeStack, pending.card);
        break;
      }
    }
  }
  // d. Stock and waste, from the last card: a face-down card turns the stock, the waste top is taken.
  bool stockTouched = false;
  if (!picked) {
    for (size_t i = stock().size(); i-- > 0;) {
      Card* c = stock()[i];
      if (!under(c, p)) continue;
      if (!c->isCardOpen()) {
        turnStock(int(i));
        stockTouched = true;
        break;
      }
      if (c->getLocalZOrder() == table::kWasteTopZ) {
        picked = pickUp(c, table::kStockStack, pending.card);
        stockTouched = true;
        break;
      }
    }
  }
  // e. The empty stock's place turns the waste over.
  // (Face-down cards lie over the placeholder, so a stock with cards left was turned above.)
  if (!picked && !stockTouched && under(stockHolder_, p) && !stock().empty()) recycleWaste();

  if (!picked && pending.card) {
    // A pending wild-card single tap is given up (the stock may have cleared the selection).
    unschedule("changeWildCard");
    selection_.tapCount = 0;
    pending.card->setPosition(pending.startPosition);
    pending.card->setLocalZOrder(pending.startZ);
    pending.card->setGlowOff();
    selection_.clear();
  }
  return true;
}

bool GamePlay::pickUp(Card* card, int stack, const Card* pendingTapCard) {
  destroyAllDummyCards();
  selection_.card = card;
  selection_.startPosition = card->getPosition();
  selection_.startZ = card->getLocalZOrder();
  selection_.single = false;
  selection_.sourcePile = -1;
  card->setGlowOn();
  if (stack >= table::kFirstPile && stack <= table::kLastPile) {
    selection_.sourcePile = stack - 1;
    const std::span<Card* const> lifted = pile(stack).from(card);
    selection_.single = lifted.size() == 1;
    for (Card* on : lifted.empty() ? lifted : lifted.subspan(1)) {
      selection_.carried.push_back(on);
      on->setGlowOn();
    }
  }
  selection_.index = -1;
  for (int id = 0; id < 52; ++id)
    if (cards_[size_t(id)] == card) selection_.index = id;
  if (selection_.index < 0)
    for (size_t k = 0; k < wildCards_.size(); ++k)
      if (wildCards_[k] == card) selection_.index = int(k);
  // A second tap must be on the same wild card, not on the other one.
  if (!card->isWildCard() || stack == table::kHomeStack || card != pendingTapCard) {
    unschedule("changeWildCard");
    selection_.tapCount = 0;
  }
  return true;
}

void GamePlay::onTouchMoved(const Touch& touch) {
  Card* c = selection_.card;
  if (!c) return;
  c->setPosition(c->getPosition() + touch.getDelta());
  c->setLocalZOrder(table::kDragZ);
  for (size_t i = 0; i < selection_.carried.size(); ++i) {
    Card* carried = selection_.carried[i];
    carried->setPosition(c->getPositionX(), c->getPositionY() - table::kPlacedStep * float(i + 1));
    carried->setLocalZOrder(table::kCarriedDragZ + int(i));
  }
  if (selection_.tapCount == 1 && c->getPosition().distance(selection_.startPosition) > table::kTapCancelDistance) {
    unschedule("changeWildCard");
    selection_.tapCount = 0;
  }
}

void GamePlay::onTouchEnded(const Touch&) {
  touchReady_ = true;
  scheduleAutoHint();
  if (!selection_.card) {
    selection_.single = false;
    return;
  }
  glowOffAll();
  const bool tap = selection_.card->getPosition().distance(selection_.startPosition) < table::kTapDistance;
  if (selection_.card->isWildCard()) {
    if (placeWild(tap)) return;
  } else {
    placeRegular(tap);
  }
  selection_.clear();
}

void GamePlay::onTouchCancelled(const Touch& touch) { onTouchEnded(touch); }

// --- the stock ---

void GamePlay::turnStock(int n) {
  glowOffAll();
  destroyAllDummyCards();
  playSound("sfx_card_pick.mp3");
  ++moves_;
  const CardStack& cards = stock();
  const int count = int(cards.size());
  if (GameMode == 1) {
    for (int place = 1; place <= 2; ++place) {
      if (n + place >= count) continue;
      cards[size_t(n + place)]->setLocalZOrder(table::wasteFanZ(place));
      slideToWastePlace(cards[size_t(n + place)], place, 0, table::kCardSlide);
    }
    Card* top = cards[size_t(n)];
    undo_.append(cardId(top), table::kStockStack, table::kStockStack, cardId(top));
    top->setLocalZOrder(table::kWasteTopZ);
    top->openCard();
    slideToWastePlace(top, 0, table::kStockSlideDelay, table::kStockSlide);
  } else {
    for (int i = n + 1, z = table::kWasteOlderStartZ; i < count; ++i, --z) {
      cards[size_t(i)]->setLocalZOrder(z);
      slideToWastePlace(cards[size_t(i)], 2, table::kStockSlideDelay, table::kStockSlide);
    }
    const int turned = n >= 2 ? 3 : n + 1;
    // Card n - turned + 1 becomes the waste top, card n lies deepest in the fan.
    for (int j = 0; j < turned; ++j) {
      Card* c = cards[size_t(n - turned + 1 + j)];
      c->setLocalZOrder(table::wasteFanZ(j));
      c->openCard();
      slideToWastePlace(c, j, table::kStockSlideDelay, table::kStockSlide);
    }
    // The record says how far the turn went, so that undo turns back only these cards.
    undo_.append(cardId(cards[size_t(n - turned + 1)]), table::kStockStack, table::kStockStack, cardId(cards[size_t(n)]));
    if (n == 0) {
      // The last card of the stock: the two previous waste cards come back into the fan.
      for (int j = 1; j <= 2 && j < count; ++j) {
        Card* c = cards[size_t(j)];
        c->setLocalZOrder(table::wasteFanZ(j));
        slideToWastePlace(c, j, table::kStockSlideDelay, table::kStockSlide);
      }
    }
  }
  blockTouches(table::kTouchBlock);
  selection_.clear();
  noteSettlingAction();
}

void GamePlay::recycleWaste() {
  playSound("sfx_btn_click.mp3");
  ++moves_;
  destroyAllDummyCards();
  const CardStack& cards = stock();
  undo_.append(cardId(cards[0]), table::kRecycleMarker, table::kRecycleMarker);
  for (size_t i = 0; i < cards.size(); ++i) {
    Card* c = cards[i];
    const int z = int(i);
    moveCard(c, Sequence::create(
        DelayTime::create(table::kRecycleStartDelay + table::kRecyclePerCard * float(i)),
        CallFunc::create([c] { c->setLocalZOrder(table::kRecycleZ); c->closeCard(); }),
        DelayTime::create(table::kRecycleFlipWait), MoveTo::create(table::kRecycleSlide, geometry_.stock),
        CallFunc::create([c, z] { c->setLocalZOrder(z); })));
  }
  glowOffAll();
  blockTouches(table::kTouchBlock + table::kRecyclePerCard * float(cards.size() - 1));
  collect_.wasteRecycled = true;
  noteSettlingAction();
}
