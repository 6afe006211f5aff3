// Where a lifted regular card goes (drag: where it was dropped; tap: the preferred legal
// place), and swapCardStack, the one operation that moves cards between stacks.
#include "engine/core/action.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/placement.h"
#include "game/table_constants.h"

using namespace engine;
using placement::isEmpty;
using placement::landsOnCard;
using placement::landsOnPlaceholder;

// Needs both a source pile and carried cards; the foundation branches ask this, because a
// foundation takes one card at a time.
bool GamePlay::carriesFromPile() const { return selection_.sourcePile >= 0 && !selection_.carried.empty(); }

// Tries the move through tapRegular or dragRegular. They return true when the case is settled,
// even if the cards went back, and false when they moved nothing. On false the cards are put back
// here: at once and with wrongEffect after a tap, sliding after a drag.
void GamePlay::placeRegular(bool tap) {
  Card* c = selection_.card;
  const int num = c->getCardNum();
  // Aces, kings and every tap block input briefly; a good drag of a middle rank does not.
  if (tap || num == 1 || num == 13) blockTouches(table::kTouchBlock);
  if (tap) {
    if (!tapRegular()) {
      returnToStart(false);
      c->wrongEffect();
    }
  } else if (!dragRegular()) {
    // The way back is animated, so a failed drag of a middle rank blocks input too.
    blockTouches(table::kTouchBlock);
    returnToStart(true);
  }
}

// Puts the selected card and its carried cards back: at once, or sliding in 0.2 s.
void GamePlay::returnToStart(bool animated) {
  Card* c = selection_.card;
  const Vec2 start = selection_.startPosition;
  const int z = selection_.startZ;
  auto put = [&](Card* card, Vec2 at, int zAt) {
    if (!animated) {
      // A move still running would go on changing the position after this, so it is stopped first.
      card->stopAllActionsByTag(Card::kMoveActionTag);
      card->setPosition(at);
      card->setLocalZOrder(zAt);
      return;
    }
    // The z-order is restored only when the slide has ended. The callback copies card and zAt,
    // since it runs after put has returned.
    moveCard(card, Sequence::create(MoveTo::create(table::kCardSlide, at),
                                    CallFunc::create([card, zAt] { card->setLocalZOrder(zAt); })));
  };
  put(c, start, z);
  // The carried cards fan out again from the start: with z = 4, the first stands one step below at
  // z 5, the second two steps below at z 6.
  for (size_t i = 0; i < selection_.carried.size(); ++i)
    put(selection_.carried[i], start - Vec2{0, table::kPlacedStep * float(i + 1)}, z + int(i) + 1);
}

// --- drag ---

bool GamePlay::dragRegular() {
  // A negative target means no place found yet; once it is set, the later searches are skipped.
  // The cards are laid in place on the table first, and swapCardStack then changes the stacks to
  // match.
  Card* c = selection_.card;
  const CardFacts me = facts(c);
  int target = -1;
  uint8_t mark = table::kDragPlacedMark;

  // An ace goes only to an empty foundation, and only while it bears kOccupiedMark; on landing it
  // is given kAceOnFoundationMark instead.
  if (me.num == 1) {
    for (int f = 1; f <= 4 && target < 0; ++f) {
      Sprite* holder = foundationHolders_[size_t(f - 1)];
      if (landsOnPlaceholder(c, holder) && isEmpty(holder) && c->getOpacity() == table::kOccupiedMark) {
        c->setPosition(holder->getPosition());
        c->setLocalZOrder(table::kFoundationTopZ);
        holder->setOpacity(table::kOccupiedMark);
        target = table::kFirstFoundation + f - 1;
        mark = table::kAceOnFoundationMark;
      }
    }
  } else {
    // Wild cards with an identity take middle ranks on the tableau.
    if (me.num != 13) {
      for (Card* w : wildCards_) {
        if (isPileTopTarget(facts(w), me) && landsOnCard(c, w)) {
          c->setPosition(w->getPosition() - Vec2{0, table::kPlacedStep});
          c->setLocalZOrder(w->getLocalZOrder() + 1);
          target = w->getCurStack();
          break;
        }
      }
    }
    // Cards are tried by id, and the first legal one under the drop wins, whether it lies on a
    // pile or on a foundation.
    for (int id = 0; id < 52 && target < 0; ++id) {
      Card* t = cards_[size_t(id)];
      if (t == c || !landsOnCard(c, t)) continue;
      const CardFacts tf = facts(t);
      if (me.num != 13 && isPileTopTarget(tf, me)) {
        c->setPosition(t->getPosition() - Vec2{0, table::kPlacedStep});
        c->setLocalZOrder(t->getLocalZOrder() + 1);
        target = t->getCurStack();
      } else if (isFoundationTopTarget(tf, me)) {
        // A foundation never takes a card that has cards on it.
        if (carriesFromPile()) {
          // Returning true tells placeRegular that the case is settled, so it does not slide the
          // cards back a second time.
          returnToStart(false);
          return true;
        }
        c->setPosition(t->getPosition());
        t->setLocalZOrder(table::kFoundationUnderTopZ);
        c->setLocalZOrder(table::kFoundationTopZ);
        target = t->getCurStack();
        if (me.num == 13) mark = table::kKingOnFoundationMark;
      }
    }
    // Only a king that no foundation took gets here. The placeholder must bear kEmptyMark as well
    // as the stack being empty; a pile just cleared gets that mark in checkForOpenCard, which runs
    // after a delay.
    if (target < 0 && me.num == 13) {
      for (int p = 1; p <= 7 && target < 0; ++p) {
        Sprite* holder = pileHolders_[size_t(p - 1)];
        if (landsOnPlaceholder(c, holder) && isEmpty(holder) && pile(p).empty()) {
          c->setPosition(holder->getPosition());
          c->setLocalZOrder(holder->getLocalZOrder() + 1);
          holder->setOpacity(table::kOccupiedMark);
          target = p;
          mark = c->getOpacity();  // a king on an empty pile keeps its mark
        }
      }
    }
  }
  if (target < 0) return false;

  // The card already stands at its new place, so the carried ones are laid out from there: with it
  // at z 8, they get 9, 10 and so on.
  for (size_t i = 0; i < selection_.carried.size(); ++i) {
    Card* carried = selection_.carried[i];
    carried->setPosition(c->getPositionX(), c->getPositionY() - table::kPlacedStep * float(i + 1));
    carried->setLocalZOrder(c->getLocalZOrder() + int(i) + 1);
  }
  c->setOpacity(mark);
  c->rightEffect();
  for (Card* carried : selection_.carried) carried->rightEffect();
  // getCurStack still names the source here; swapCardStack sets the new stack as one of its last
  // steps.
  swapCardStack(selection_.index, c->getCurStack(), target);
  return true;
}

// --- tap ---

// A card travelling by tap flies above everything, lands, then takes its place in the stack.
void GamePlay::slideTo(Card* card, Vec2 to, int zAfter, bool pulse) {
  card->setLocalZOrder(table::kTapTravelZ);
  moveCard(card, Sequence::create(MoveTo::create(table::kCardSlide, to), CallFunc::create([card, zAfter, pulse] {
                                    card->setLocalZOrder(zAfter);
                                    if (pulse) card->rightEffect();
                                  })));
}

bool GamePlay::tapRegular() {
  // Unlike a drag, a tap tests no positions: the places are tried in a fixed order and the first
  // legal one wins. Kings try the foundations, then the empty piles; middle ranks try the
  // foundations where allowed, then piles 1 to 7.
  Card* c = selection_.card;
  const CardFacts me = facts(c);
  int target = -1;
  uint8_t mark = table::kTapPlacedMark;

  // firstGap is the number of steps from base to the first carried card. A king lands on the
  // placeholder itself, so its first card is 1 step down. On a pile, base is the old top and the
  // tapped card takes step 1, so the first carried card is 2 steps down. With the old top at z 5,
  // the tapped card gets 6 and the carried ones 7, 8 and so on.
  auto carryBelow = [&](Vec2 base, int baseZ, int firstGap) {
    for (size_t i = 0; i < selection_.carried.size(); ++i)
      slideTo(selection_.carried[i], base - Vec2{0, table::kPlacedStep * float(int(i) + firstGap)}, baseZ + int(i) + 1, true);
  };

  if (me.num == 1) {
    for (int f = 1; f <= 4 && target < 0; ++f) {
      Sprite* holder = foundationHolders_[size_t(f - 1)];
      if (isEmpty(holder) && c->getOpacity() == table::kOccupiedMark) {
        holder->setOpacity(table::kOccupiedMark);
        slideTo(c, holder->getPosition(), table::kFoundationTopZ, true);
        target = table::kFirstFoundation + f - 1;
        mark = table::kAceOnFoundationMark;
      }
    }
  } else if (me.num == 13) {
    for (int id = 0; id < 52 && target < 0; ++id) {
      Card* t = cards_[size_t(id)];
      if (t == c || !isFoundationTopTarget(facts(t), me)) continue;
      if (carriesFromPile()) {
        returnToStart(false);  // the king stays, without a shake
        return true;
      }
      t->setLocalZOrder(table::kFoundationUnderTopZ);
      slideTo(c, t->getPosition(), table::kFoundationTopZ, true);
      target = t->getCurStack();
      mark = table::kKingOnFoundationMark;
    }
    for (int p = 1; p <= 7 && target < 0; ++p) {
      Sprite* holder = pileHolders_[size_t(p - 1)];
      if (!isEmpty(holder)) continue;
      holder->setOpacity(table::kOccupiedMark);
      const int baseZ = holder->getLocalZOrder() + 1;
      slideTo(c, holder->getPosition(), baseZ, true);
      carryBelow(holder->getPosition(), baseZ, 1);
      target = p;
      mark = c->getOpacity();
    }
  } else {
    // A card from a pile tries the foundations only when selection_.single is set; otherwise the
    // search goes straight to the piles.
    if (selection_.sourcePile < 0 || selection_.single) {
      for (int f = 1; f <= 4 && target < 0; ++f) {
        Card* top = foundation(f).top();
        if (!top || !isFoundationTopTarget(facts(top), me)) continue;
        top->setLocalZOrder(table::kFoundationUnderTopZ);
        slideTo(c, top->getPosition(), table::kFoundationTopZ, true);
        target = table::kFirstFoundation + f - 1;
      }
    }
    for (int p = 1; p <= 7 && target < 0; ++p) {
      Card* top = pile(p).top();
      if (!top || !isPileTopTarget(facts(top), me)) continue;
      const int topZ = top->getLocalZOrder();
      slideTo(c, top->getPosition() - Vec2{0, table::kPlacedStep}, topZ + 1, true);
      carryBelow(top->getPosition(), topZ + 1, 2);
      target = p;
    }
  }
  if (target < 0) return false;
  c->setOpacity(mark);
  swapCardStack(selection_.index, c->getCurStack(), target);
  return true;
}

// --- execution ---

void GamePlay::swapCardStack(int index, int from, int to) {
  // The index names a regular card (0..51) or a wild card (0 or 1): a regular card of that id
  // in the source stack is meant first, a wild card of that index only when there is none. A
  // wild card's id (100 + k) names it alone: wild card 1 carrying card 1 must move itself.
  const int wildIndex = index >= table::kWildIdBase ? index - table::kWildIdBase : index;
  // The range test keeps a wild card's id, such as 101, from being used as an index into cards_.
  auto isRegular = [&](const Card* c) { return !c->isWildCard() && index >= 0 && index < 52 && cards_[size_t(index)] == c; };
  auto isWild = [&](const Card* c) {
    return c->isWildCard() && wildIndex >= 0 && wildIndex < int(wildCards_.size()) && wildCards_[size_t(wildIndex)] == c;
  };
  // Two passes, so that a regular card wins even when the wild card lies before it in the stack.
  // extra adds the source's own condition, and a card failing it is passed over.
  auto findIn = [&](const CardStack& s, auto&& extra) {
    for (size_t i = 0; i < s.size(); ++i)
      if (isRegular(s[i]) && extra(s[i])) return i;
    for (size_t i = 0; i < s.size(); ++i)
      if (isWild(s[i]) && extra(s[i])) return i;
    return CardStack::npos;
  };
  const bool fromPile = from >= table::kFirstPile && from <= table::kLastPile;
  const bool fromFoundation = from >= table::kFirstFoundation && from <= table::kLastFoundation;
  CardStack* source = stackAt(from);
  if (!source || from == to) return;

  // Find the card first: nothing leaves its stack unless the destination can take it.
  size_t i = CardStack::npos;
  // The stock stack holds the face-down cards and the waste together, so only open cards count. A
  // wild card must have the top place's z-order. A regular card is only barred from the two
  // covered places, because dragRegular or slideTo has already changed its z-order by now.
  if (from == table::kStockStack) {
    i = findIn(stock(), [](const Card* c) {
      if (!c->isCardOpen()) return false;
      const int z = c->getLocalZOrder();
      return c->isWildCard() ? z == table::kWasteTopZ : (z != table::kWasteSecondZ && z != table::kWasteThirdZ);
    });
  } else if (from == table::kHomeStack) {
    i = findIn(home(), [](const Card*) { return true; });
  } else if (fromPile) {
    i = findIn(*source, [](const Card* c) { return c->isCardOpen(); });
  } else if (fromFoundation && !source->empty() && (isRegular(source->top()) || isWild(source->top()))) {
    i = source->size() - 1;
  }
  if (i == CardStack::npos) return;
  Card* card = (*source)[i];
  // From a pile the cards lying on the found one go along: in a stack of 7 with i = 4, the
  // destination must take 3. Other sources give a single card.
  if (!stackTakes(to, fromPile ? source->size() - i : 1, card->isWildCard())) return;

  ++moves_;
  // The undo entry names the card by its id, since an index of 0 or 1 could mean either kind, and
  // names the destination before the source. A run is entered once, by its first card.
  undo_.append(cardId(card), to, from);
  CardStack::Cards moved;
  if (from == table::kStockStack) {
    // Taking a card changes what the next pass of the stock turns up.
    collect_.wasteRecycled = false;
    // This must come before takeOut, while i still names the card that leaves: with i = 5, card 6
    // takes the top place and card 7 the second, each only if it exists.
    if (!collect_.running) {
      // The two cards under it move up the fan.
      if (i + 2 < stock().size()) {
        Card* second = stock()[i + 2];
        second->setLocalZOrder(table::wasteFanZ(1));
        slideToWastePlace(second, 1, table::kRefanSecondDelay, table::kStockSlide);
      }
      if (i + 1 < stock().size()) {
        Card* next = stock()[i + 1];
        next->setLocalZOrder(table::wasteFanZ(0));
        slideToWastePlace(next, 0, table::kRefanTopDelay, table::kStockSlide);
      }
    }
    moved.push_back(stock().takeOut(i));
  } else if (from == table::kHomeStack) {
    moved.push_back(home().takeOut(i));
    if (!home().empty() && TotalWildCard >= 2) {
      // Whichever wild card left, the remaining one goes to homeSpots[1].
      Card* first = home()[0];
      first->setLocalZOrder(TotalWildCard);
      moveCard(first, MoveTo::create(table::kCardSlide, geometry_.homeSpots[1]));
    }
  } else if (fromPile) {
    moved = source->takeFrom(i);
  } else {
    moved.push_back(source->takeOut(i));
    // Only a foundation's top card can be picked up: the one under it becomes the top.
    if (Card* top = source->top()) top->setLocalZOrder(table::kFoundationTopZ);
  }

  if (to == table::kHomeStack) {
    home().push(moved);
    playSound("sfx_card_drop.mp3");
  } else if (to >= table::kFirstFoundation && to <= table::kLastFoundation) {
    // foundation() counts from 1 and foundationHolders_ from 0, so the first foundation is
    // foundation(1) with holder 0.
    CardStack& dest = foundation(to - table::kFirstFoundation + 1);
    // The old top is lowered before the push, after which top() would name the new card.
    if (Card* top = dest.top()) top->setLocalZOrder(table::kFoundationUnderTopZ);
    dest.push(moved);
    Sprite* holder = foundationHolders_[size_t(to - table::kFirstFoundation)];
    after(table::kShineDelay, [this, holder] { displayShine(holder); });
  } else if (to >= table::kFirstPile && to <= table::kLastPile) {
    pile(to).push(moved);
    after(table::kPileDropSoundDelay, [this] { playSound("sfx_card_drop.mp3"); });
  } else {
    putOnWaste(moved.front());
  }
  // moved is read again here, so the pushes above must leave it filled.
  for (Card* c : moved) c->setCurStack(to);
  if (!collect_.running) after(table::kCheckOpenDelay, [this] { checkForOpenCard(); });
}

// Looks at all seven piles rather than just the source, so it needs no word of which move came
// before. It marks placeholders of empty piles, which lets them take a king, and opens face-down
// tops.
void GamePlay::checkForOpenCard() {
  for (int p = 1; p <= 7; ++p) {
    Card* top = pile(p).top();
    if (!top)
      pileHolders_[size_t(p - 1)]->setOpacity(table::kEmptyMark);
    else if (!top->isCardOpen()) {
      top->openCard();
      // Undo turns exactly this card back down.
      undo_.noteTurnedUp(p, cardId(top));
    }
  }
  noteSettlingAction();
  after(table::kAutoCollectCheckDelay, [this] { checkAutoCollect(); });
}

void GamePlay::displayShine(Node* node) {
  if (auto shine = ParticleSystem::create("CardShine.plist")) {
    // addChild takes over the particle system, so the returned pointer is used from here on. The
    // node removes itself after kShineLife; if it could not be created, only the sound is played.
    ParticleSystem* p = board_->addChild(std::move(shine), table::kShineZ, std::string("shine"));
    p->setPosition(node->getPosition());
    p->setScale(table::kShineScale);
    p->runAction(Sequence::create(DelayTime::create(table::kShineLife), RemoveSelf::create()));
  }
  playSound("sfx_card_set.mp3");
}
