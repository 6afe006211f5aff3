// Hints: the table as plain facts for the search of useful moves (shared with the dead-end
// test), the hint button that plays every useful move as copies of the cards gliding to their
// targets, the stock hint when no card move is left, and the auto hint that makes the first
// useful move blink 5 s after the last touch.
#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/placement.h"
#include "game/table_constants.h"

using namespace engine;

namespace {
constexpr int kDummyZ = 150;
constexpr float kDummyWait = 0.3f, kDummySlide = 0.5f, kDummyHold = 0.1f;
}  // namespace

// --- the facts ---

TableFacts GamePlay::tableFacts() const {
  auto fact = [this](const Card* c) {
    TableCard t;
    t.id = cardId(c);
    t.open = c->isCardOpen();
    t.type = c->getCardType();
    t.num = c->getCardNum();
    t.color = c->getCardColor();
    t.wild = c->isWildCard();
    t.wasteTop = c->getCurStack() == table::kStockStack && t.open && c->getLocalZOrder() == table::kWasteTopZ;
    t.spent = c->getOpacity() == table::kSpentWildOpacity;
    return t;
  };
  auto facts = [&](const CardStack& s) {
    std::vector<TableCard> out;
    out.reserve(s.size());
    for (const Card* c : s) out.push_back(fact(c));
    return out;
  };
  TableFacts t;
  for (int p = 1; p <= 7; ++p) {
    t.piles[size_t(p - 1)] = facts(pile(p));
    t.pileMarkedEmpty[size_t(p - 1)] = placement::isEmpty(pileHolders_[size_t(p - 1)]);
  }
  for (int f = 1; f <= 4; ++f) {
    t.foundations[size_t(f - 1)] = facts(foundation(f));
    t.foundationMarkedEmpty[size_t(f - 1)] = placement::isEmpty(foundationHolders_[size_t(f - 1)]);
  }
  t.stock = facts(stock());
  t.home = facts(home());
  t.drawMode = GameMode;
  t.wasteRecycled = collect_.wasteRecycled;
  t.wildCardMode = WildCardMode;
  GameController* gc = GameController::getInstance();
  t.wildStock = gc->getIntegerForKey("totalWildCard", 0);
  t.multiUse = gc->getBoolForKey("unlimitedwildcard", true);
  return t;
}

std::vector<Card*> GamePlay::withCardsOnIt(Card* card) const {
  const int s = card->getCurStack();
  if (s < table::kFirstPile || s > table::kLastPile) return {card};
  const std::span<Card* const> on = pile(s).from(card);
  return on.empty() ? std::vector<Card*>{card} : std::vector<Card*>(on.begin(), on.end());
}

Node* GamePlay::hintTarget(const UsefulMove& m) const {
  switch (m.target) {
    case MoveTarget::EmptyPile:
      return pileHolders_[size_t(m.place - 1)];
    case MoveTarget::EmptyFoundation:
      return foundationHolders_[size_t(m.place - 1)];
    default:
      return cardById(m.targetCard);
  }
}

// --- the hint button ---

void GamePlay::btnHintCallback(MenuItem*) {
  if (gameState_ != table::kStatePlay || isHudPopupVisible() || collect_.running) return;
  playClick();
  destroyAllDummyCards();
  findPossibleHint();
}

void GamePlay::findPossibleHint() {
  glowOffAll();
  hints_.sources.clear();
  hints_.targets.clear();
  for (const UsefulMove& m : findUsefulMoves(tableFacts())) {
    Card* source = cardById(m.card);
    Node* target = hintTarget(m);
    if (!source || !target) continue;
    hints_.sources.push_back(source);
    hints_.targets.push_back(target);
  }
  hints_.cursor = 0;
  showAllHint();
}

Card* GamePlay::makeDummy(const Card* like, Vec2 at, int z, bool faceUp) {
  Card* d = board_->addChild(Card::create(like->getCardType(), like->getCardNum(), like->getCardColor()), z,
                             std::string("hintCard"));
  if (like->isWildCard()) {
    d->setWildCard(true);
    if (like->isAssigned()) d->changeCard(like->getCardNum(), like->getCardType(), like->getCardColor());
  }
  d->setPosition(at);
  if (faceUp) d->stateOpenCard();
  d->setGlowOn();
  hints_.dummies.push_back(d);
  return d;
}

void GamePlay::playDummy(Card* d, Vec2 to, std::function<void()> then) {
  d->runAction(Sequence::create(DelayTime::create(kDummyWait), MoveTo::create(kDummySlide, to),
                                DelayTime::create(kDummyHold), CallFunc::create([this, d, then = std::move(then)] {
                                  std::erase(hints_.dummies, d);
                                  d->removeFromParent();
                                  if (then) then();
                                })));
}

void GamePlay::removeDummies() {
  for (Card* d : hints_.dummies) d->removeFromParent();
  hints_.dummies.clear();
}

void GamePlay::showAllHint() {
  if (hints_.cursor >= hints_.sources.size()) {
    showStockHint();
    return;
  }
  // 1, 2. Copies of the card and of the cards on it, where they lie.
  removeDummies();
  Card* source = hints_.sources[hints_.cursor];
  const Vec2 to = hints_.targets[hints_.cursor]->getPosition();
  const std::vector<Card*> group = withCardsOnIt(source);
  const CardStack& from = stack(source->getCurStack());
  // 3. Each slides onto the target (the source's copy covers it exactly); the last one gone
  // shows the next hint.
  for (size_t k = 0; k < group.size(); ++k) {
    const int z = k == 0 ? kDummyZ : kDummyZ + int(from.placeOf(group[k]));
    Card* d = makeDummy(group[k], group[k]->getPosition(), z, true);
    std::function<void()> then;
    if (k + 1 == group.size()) then = [this] { showAllHint(); };
    playDummy(d, to - Vec2{0, table::kPlacedStep * float(k)}, std::move(then));
  }
  // 4.
  ++hints_.cursor;
}

// No card move left (or all of them shown): point at the stock, a draw or the waste turned over.
void GamePlay::showStockHint() {
  removeDummies();
  scheduleAutoHint();
  const CardStack& s = stock();
  if (s.empty()) return;
  const Card* first = s[0];
  const Card* last = s.top();
  if (last->isCardOpen() && first->isCardOpen()) {
    // Only the waste is left: its three top cards go back to the stock's place.
    for (size_t k = 0; k < 3 && k < s.size(); ++k)
      playDummy(makeDummy(s[k], s[k]->getPosition(), kDummyZ - int(k), true), geometry_.stock);
    return;
  }
  // A draw: a face-down card off the stock onto the waste's top place, or, with no waste yet,
  // onto the third.
  const int place = last->isCardOpen() && s.size() > 1 ? 0 : 2;
  playDummy(makeDummy(first, geometry_.stock, kDummyZ, false), geometry_.wastePlace(place));
}

// --- the auto hint ---

void GamePlay::scheduleAutoHint() {
  scheduleOnce("autoHint", [this](float dt) { autoHint(dt); }, table::kAutoHintDelay);
}

void GamePlay::autoHint(float) {
  // Not over a popup, a running action or a won game.
  if (!isAutoHintEnable || gameState_ != table::kStatePlay) return;
  const std::vector<UsefulMove> moves = findUsefulMoves(tableFacts());
  if (!moves.empty()) {
    if (Card* c = cardById(moves.front().card))
      for (Card* blink : withCardsOnIt(c)) blink->blinkEffect();
    return;
  }
  const CardStack& s = stock();
  for (size_t i = s.size(); i-- > 0;) {
    if (!s[i]->isCardOpen()) {
      s[i]->blinkEffect();  // the next card to turn
      return;
    }
  }
  for (size_t k = 0; k < 3 && k < s.size(); ++k) s[k]->blinkEffect();  // turn the waste over
}

void GamePlay::destroyAllDummyCards() {
  removeDummies();
  hints_.sources.clear();
  hints_.targets.clear();
  hints_.cursor = 0;
  unschedule("autoHint");
}
