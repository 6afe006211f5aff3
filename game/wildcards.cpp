// Wild cards on the table: where a dropped wild card goes, the wild-card panel (layer 4) that
// gives it an identity, the single tap (placed 0.8 s later) and the double tap (sent home), and
// the spent rule with the stored stock of wild cards.
#include <string>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/placement.h"
#include "game/table_constants.h"
#include "game/wild_rules.h"

using namespace engine;
using placement::isEmpty;
using placement::landsOnCard;
using placement::landsOnPlaceholder;

namespace {

int wildStock() { return GameController::getInstance()->getIntegerForKey("totalWildCard", 0); }
bool multiUse() { return GameController::getInstance()->getBoolForKey("unlimitedwildcard", true); }

// Candidate cards lie on the panel between its picture and its buttons.
constexpr int kCandidateZ = 1;
constexpr float kCandidateDx = 55, kCandidateDy = -20;
}  // namespace

// --- the drop ---

bool GamePlay::placeWild(bool tap) {
  Card* w = selection_.card;
  if (!tap) return dragWild();
  if (selection_.tapCount == 0) {
    // First tap: the card goes back and waits for a second one.
    selection_.tapCount = 1;
    scheduleOnce("changeWildCard", [this](float dt) { changeWildCard(dt); }, table::kWildTapWait);
    returnToStart(false);
    return true;
  }
  selection_.tapCount = 0;
  unschedule("changeWildCard");
  if (w->getCurStack() == table::kHomeStack) {
    changeWildCard(0);  // puts it back with a shake
    return false;
  }
  sendWildCardHome();
  return false;
}

bool GamePlay::dragWild() {
  Card* w = selection_.card;
  const bool gives = dropGivesIdentity(w->isAssigned(), w->getCurStack() == table::kHomeStack);
  // 1, 2. Never a foundation; a pile gives an identity to a card that needs one.
  if (gives) {
    for (int p = 1; p <= 7; ++p) {
      Sprite* holder = pileHolders_[size_t(p - 1)];
      if (pile(p).empty()) {
        if (isEmpty(holder) && landsOnPlaceholder(w, holder)) {
          createPossibleCard(nullptr, p);
          return true;  // the panel waits for the player's king
        }
        continue;
      }
      Card* top = pile(p).top();
      if (p == w->getCurStack() || !top->isCardOpen() || !landsOnCard(w, top)) continue;
      if (top->getCardNum() > 2) {
        createPossibleCard(top, 0);
        return false;
      }
    }
  } else {
    // 3. With an identity it plays as the card it stands for: onto a wild card, then onto a
    // regular card; a king onto an empty pile. The cards on it follow.
    const CardFacts me = facts(w);
    auto place = [&](Vec2 at, int z, int to) {
      w->setPosition(at);
      w->setLocalZOrder(z);
      for (size_t i = 0; i < selection_.carried.size(); ++i) {
        Card* c = selection_.carried[i];
        c->setPosition(at.x, at.y - table::kPlacedStep * float(i + 1));
        c->setLocalZOrder(z + int(i) + 1);
      }
      w->rightEffect();
      for (Card* c : selection_.carried) c->rightEffect();
      swapCardStack(cardId(w), w->getCurStack(), to);
    };
    Card* target = nullptr;
    if (me.num != 13) {
      for (Card* t : wildCards_)
        if (!target && t != w && isPileTopTarget(facts(t), me) && landsOnCard(w, t)) target = t;
      for (int id = 0; id < 52 && !target; ++id) {
        Card* t = cards_[size_t(id)];
        if (isPileTopTarget(facts(t), me) && landsOnCard(w, t)) target = t;
      }
    }
    if (target) {
      place(target->getPosition() - Vec2{0, table::kPlacedStep}, target->getLocalZOrder() + 1, target->getCurStack());
      return false;
    }
    for (int p = 1; p <= 7 && me.num == 13; ++p) {
      Sprite* holder = pileHolders_[size_t(p - 1)];
      if (!pile(p).empty() || !isEmpty(holder) || !landsOnPlaceholder(w, holder)) continue;
      blockTouches(table::kTouchBlock);
      holder->setOpacity(table::kOccupiedMark);
      place(holder->getPosition(), holder->getLocalZOrder() + 1, p);
      return false;
    }
  }
  // 4. Nowhere: back where it was picked up.
  blockTouches(table::kTouchBlock);
  returnToStart(true);
  return false;
}

// --- the panel ---

void GamePlay::clearCandidates() {
  for (Card*& c : wildPanel_.candidates) {
    if (c) c->removeFromParent();
    c = nullptr;
  }
}

void GamePlay::createPossibleCard(Card* target, int pileNumber) {
  clearCandidates();
  const WildCandidates options =
      pileNumber > 0 ? candidatesOnEmptyPile() : candidatesOnCard(target->getCardNum(), target->getCardColor());
  Layer* panel = popups_[popup::kWildCardPanel];
  if (options.count == 0 || !panel || !selection_.card) {
    returnToStart(true);
    return;
  }
  popups_.show(popup::kWildCardPanel);
  for (size_t k = 0; k < options.count; ++k) {
    const WildIdentity& o = options.options[k];
    Card* c = panel->addChild(Card::create(o.type, o.num, o.color), kCandidateZ, "candidate:" + std::to_string(k + 1));
    c->setPosition(screenPoint(k == 0 ? -kCandidateDx : kCandidateDx, kCandidateDy));
    c->stateOpenCard();
    wildPanel_.candidates[k] = c;
  }
  wildPanel_.targetCard = pileNumber > 0 ? nullptr : target;
  wildPanel_.targetPile = pileNumber > 0 ? pileNumber : 0;
  if (pileNumber > 0) {
    // The player picks; the black king is the default.
    wildPanel_.chosen = 0;
    wildPanel_.candidates[0]->setGlowOn();
    return;
  }
  // On a card no choice is asked: either suit of the colour will do.
  wildPanel_.chosen = GameController::getInstance()->getRandom(0, 1);
  wildPanel_.candidates[size_t(wildPanel_.chosen)]->setGlowOn();
  btnOkCallback(nullptr);
}

void GamePlay::selectCandidateAt(Vec2 world) {
  for (size_t k = 0; k < wildPanel_.candidates.size(); ++k) {
    Card* c = wildPanel_.candidates[k];
    if (!c || !c->getWorldBoundingBox().containsPoint(world)) continue;
    for (Card* other : wildPanel_.candidates)
      if (other) other->setGlowOff();
    c->setGlowOn();
    wildPanel_.chosen = int(k);
    playClick();
    return;
  }
}

void GamePlay::btnOkCallback(MenuItem* sender) {
  // The button through a popup that is in charge does nothing; the drop itself always applies.
  if (sender && isBlockingPopupVisible()) return;
  Card* w = selection_.card;
  Card* chosen = wildPanel_.candidates[size_t(wildPanel_.chosen)];
  if (!w || !w->isWildCard() || !chosen) {
    playClick();
    popups_.hide(popup::kWildCardPanel);
    return;
  }
  // 1. The stored counters first: the identity is paid for even if something below goes wrong.
  GameController* gc = GameController::getInstance();
  gc->setIntegerForKey("totalWildCard", gc->getIntegerForKey("totalWildCard", 0) - 1);
  gc->setIntegerForKey("usedWildCard", gc->getIntegerForKey("usedWildCard", 0) + 1);
  // 2, 3.
  playClick();
  popups_.hide(popup::kWildCardPanel);
  w->changeCard(chosen->getCardNum(), chosen->getCardType(), chosen->getCardColor());
  // A wild card in play is drawn whole, even one that was greyed for an empty stock.
  w->setOpacity(table::kOccupiedMark);
  // 4. Onto the place, then at the z-order of a card placed there (not the drag's 150; the
  // waste finds a wild card by its old z-order, so that comes after the move).
  const size_t before = undo_.size();
  if (wildPanel_.targetPile > 0) {
    const int p = wildPanel_.targetPile;
    Sprite* holder = pileHolders_[size_t(p - 1)];
    w->setPosition(holder->getPosition());
    w->rightEffect();
    holder->setOpacity(table::kOccupiedMark);
    w->setLocalZOrder(selection_.startZ);
    swapCardStack(cardId(w), w->getCurStack(), p);
    w->setLocalZOrder(holder->getLocalZOrder() + 1);
  } else if (Card* t = wildPanel_.targetCard) {
    w->setPosition(t->getPosition() - Vec2{0, table::kPlacedStep});
    w->rightEffect();
    w->setLocalZOrder(selection_.startZ);
    swapCardStack(cardId(w), w->getCurStack(), t->getCurStack());
    w->setLocalZOrder(t->getLocalZOrder() + 1);
  }
  if (undo_.size() > before) undo_.setLastGaveIdentity();
  // 5. The last of the stock: the wild cards at home are spent, and the shop is offered.
  if (isStockOut(wildStock()) && !home().empty()) {
    for (Card* h : home()) resetWildCard(h, true);
    showShopButton();
  }
  // 6.
  selection_.clear();
  selection_.carried.clear();
  selection_.tapCount = 0;
  wildPanel_.clearTarget();
}

void GamePlay::btnCancelCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kWildCardPanel);
  blockTouches(table::kTouchBlock);
  if (selection_.card) returnToStart(true);
  selection_.clear();
  selection_.carried.clear();
  wildPanel_.clearTarget();
}

// --- taps ---

void GamePlay::changeWildCard(float) {
  Card* w = selection_.card;
  if (!w) return;
  selection_.single = false;
  selection_.tapCount = 0;
  blockTouches(table::kTouchBlock);
  auto carryBelow = [&](Vec2 base, int baseZ) {
    for (size_t i = 0; i < selection_.carried.size(); ++i)
      slideTo(selection_.carried[i], base - Vec2{0, table::kPlacedStep * float(i + 1)}, baseZ + int(i) + 1, true);
  };
  int target = -1;
  if (w->getCurStack() != table::kHomeStack && w->getCardNum() == 13) {
    for (int p = 1; p <= 7 && target < 0; ++p) {
      Sprite* holder = pileHolders_[size_t(p - 1)];
      if (!isEmpty(holder) || !pile(p).empty()) continue;
      holder->setOpacity(table::kOccupiedMark);
      const int z = holder->getLocalZOrder() + 1;
      slideTo(w, holder->getPosition(), z, true);
      carryBelow(holder->getPosition(), z);
      target = p;
    }
  } else if (w->getCurStack() != table::kHomeStack && w->getCardNum() != 0) {
    for (int p = 1; p <= 7 && target < 0; ++p) {
      Card* top = pile(p).top();
      if (!top || !top->isCardOpen() || top->getCardNum() != w->getCardNum() + 1 ||
          top->getCardColor() == w->getCardColor() || top->getCurStack() == w->getCurStack())
        continue;
      const Vec2 at = top->getPosition() - Vec2{0, table::kPlacedStep};
      const int z = top->getLocalZOrder() + 1;
      slideTo(w, at, z, true);
      carryBelow(at, z);
      target = p;
    }
  }
  if (target < 0) {
    // At home, without identity, or with nowhere to go: back with a shake.
    returnToStart(false);
    w->wrongEffect();
  } else {
    swapCardStack(cardId(w), w->getCurStack(), target);
  }
  selection_.clear();
  selection_.carried.clear();
}

void GamePlay::cancelPendingWildTap() {
  if (selection_.tapCount == 0) return;
  unschedule("changeWildCard");
  selection_.tapCount = 0;
  if (selection_.card) {
    selection_.card->setPosition(selection_.startPosition);
    selection_.card->setLocalZOrder(selection_.startZ);
  }
  selection_.clear();
  selection_.carried.clear();
}

// --- home ---

int GamePlay::homeSpotOf(const Card* wild) const {
  if (wild->getCurStack() != table::kHomeStack) return -1;
  // A card slides between the spots; it belongs to the one it is nearer.
  const Vec2 at = wild->getPosition();
  return at.distance(geometry_.homeSpots[0]) <= at.distance(geometry_.homeSpots[1]) ? 0 : 1;
}

void GamePlay::sendWildCardHome() {
  Card* w = selection_.card;
  // A wild card with cards on it cannot leave them hanging: it stays.
  if (!selection_.carried.empty()) {
    returnToStart(false);
    w->wrongEffect();
    return;
  }
  const int from = w->getCurStack();
  int otherSpot = -1;
  for (Card* other : wildCards_)
    if (other != w) otherSpot = homeSpotOf(other);
  // 1, 2.
  const int spot = freeHomeSpot(otherSpot);
  w->stopAllActionsByTag(Card::kMoveActionTag);
  w->setPosition(geometry_.homeSpots[size_t(spot)]);
  w->rightEffect();
  // 3, 4. Spent when it was single-use and used, or when the stock is gone.
  resetWildCard(w, isSpentWildCard(multiUse(), w->isAssigned(), wildStock()));
  // 5. The waste finds its top by z-order, so the record is written at the old one.
  w->setLocalZOrder(selection_.startZ);
  swapCardStack(cardId(w), from, table::kHomeStack);
  w->setLocalZOrder(spot + 1);
  // 6. Alone at home, a usable card waits as the upper one.
  if (home().size() == 1 && TotalWildCard == 2 && w->getOpacity() == table::kOccupiedMark) {
    w->setLocalZOrder(2);
    moveCard(w, MoveTo::create(table::kCardSlide, geometry_.homeSpots[1]));
  }
  // 7.
  if (home().size() == 2 && isStockOut(wildStock())) {
    showShopButton();
    for (Card* h : home()) resetWildCard(h, true);
  }
}

void GamePlay::resetWildCard(Card* wild, bool spent) {
  wild->stopGlowEffect();
  wild->setOpacity(spent ? table::kSpentWildOpacity : table::kOccupiedMark);
  wild->getOverlay()->setOpacity(spent ? Card::kOverlaySpent : Card::kOverlayUsable);
}

void GamePlay::showShopButton() {
  if (screen_.shopButton) screen_.shopButton->setVisible(true);
}
