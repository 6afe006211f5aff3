// The end of a game: the auto-finish button that a solved table offers and the collection it
// starts (one card home every half second), the win (the score, the win panel after 0.7 s, the
// fanfare, the rate popup on every fifth start), and the dead-end test that says when no useful
// move is left.
#include <algorithm>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/placement.h"
#include "game/table_constants.h"
#include "game/wild_rules.h"

using namespace engine;

namespace {
constexpr float kCollectStep = 0.5f;     // one card every half second
constexpr float kWinPanelDelay = 0.7f;   // the panel and the fanfare
constexpr float kRatePopupDelay = 1.0f;
constexpr float kAutoFinishParkedAt = 5;  // screen widths: the pressed button leaves the screen
constexpr int kRateEveryStarts = 5;
}  // namespace

bool GamePlay::isTableComplete() const {
  for (int f = 1; f <= 4; ++f)
    if (foundation(f).size() != 13) return false;
  return true;
}

// --- the auto-finish button ---

void GamePlay::checkAutoCollect() {
  MenuItem* button = screen_.autoFinishButton;
  if (!button || !button->isEnabled()) return;
  bool allOpen = true;
  for (int p = 1; p <= 7; ++p)
    for (const Card* c : pile(p)) allOpen = allOpen && c->isCardOpen();
  // A won table has nothing left to finish.
  const bool offer = allOpen && stock().empty() && gameState_ != table::kStateWon && !isTableComplete();
  if (offer && !button->isVisible()) {
    button->setVisible(true);
    playSound("sfx_notification.mp3");
  } else if (!offer && button->isVisible()) {
    // An undo took back what made the table ready.
    button->setVisible(false);
  }
}

void GamePlay::btnAutoCollectCallback(MenuItem*) {
  MenuItem* button = screen_.autoFinishButton;
  if (isBlockingPopupVisible() || !button || !button->isEnabled() || collect_.running) return;
  // 1.
  playClick();
  button->setVisible(false);
  destroyAllDummyCards();
  // 2. The waste (an undo may have brought cards back) goes back face down onto the stock.
  const CardStack& s = stock();
  for (size_t i = 0; i < s.size(); ++i) {
    Card* c = s[i];
    if (!c->isCardOpen()) continue;
    const int z = int(i);
    c->closeCard();
    c->setLocalZOrder(table::kRecycleZ);
    moveCard(c, Sequence::create(MoveTo::create(table::kCardSlide, geometry_.stock),
                                 CallFunc::create([c, z] { c->setLocalZOrder(z); })));
  }
  // 3.
  scheduleOnce("AutoCollectCard", [this](float) { AutoCollectCard(); }, kCollectStep);
  // 4. Offered once a game.
  button->setPositionX(kAutoFinishParkedAt * screen_.W);
  button->setEnabled(false);
  collect_.running = true;
}

// --- collecting ---

void GamePlay::AutoCollectCard() {
  // 1.
  glowOffAll();
  destroyAllDummyCards();
  if (collectStep()) {
    scheduleOnce("AutoCollectCard", [this](float) { AutoCollectCard(); }, kCollectStep);
    return;
  }
  // 7. Nothing moved. A complete table is won by the per-frame check; a table that is not (it
  // cannot be finished from here) is handed back to the player.
  if (!isTableComplete()) collect_.running = false;
}

// One card, in this order: a pile's top card home (a wild card to its home spot), a card of the
// stock onto its foundation or onto a pile, an ace of the stock, a wild card of the stock.
bool GamePlay::collectStep() {
  auto firstEmptyFoundation = [this] {
    for (int f = 1; f <= 4; ++f)
      if (placement::isEmpty(foundationHolders_[size_t(f - 1)])) return f;
    return 0;
  };
  auto nextOn = [](const Card* c, const Card* top) {
    return !c->isWildCard() && top && c->getCardType() == top->getCardType() && c->getCardNum() == top->getCardNum() + 1;
  };
  // 2.
  for (int p = 1; p <= 7; ++p) {
    Card* top = pile(p).top();
    if (!top) continue;
    for (int f = 1; f <= 4; ++f) {
      if (foundation(f).empty()) {
        const int to = firstEmptyFoundation();
        if (top->getCardNum() == 1 && !top->isWildCard() && top->getOpacity() == table::kOccupiedMark && to > 0) {
          collectToFoundation(top, p, to);
          return true;
        }
      } else if (nextOn(top, foundation(f).top())) {
        collect_.previousStack[size_t(cardId(top))] = p;
        collectToFoundation(top, p, f);
        return true;
      }
    }
    if (top->isWildCard()) {
      collectWildHome(top, p);
      return true;
    }
  }
  // 3.
  for (Card* c : stock())
    for (int f = 1; f <= 4; ++f)
      if (nextOn(c, foundation(f).top())) {
        collectToFoundation(c, table::kStockStack, f);
        return true;
      }
  // 4.
  for (int p = 1; p <= 7; ++p) {
    const Card* top = pile(p).top();
    if (!top || !top->isCardOpen()) continue;
    for (Card* c : stock())
      if (!c->isWildCard() && c->getCardNum() == top->getCardNum() - 1 && c->getCardColor() != top->getCardColor()) {
        collectOntoPile(c, p);
        return true;
      }
  }
  // 5.
  if (const int to = firstEmptyFoundation(); to > 0)
    for (Card* c : stock())
      if (!c->isWildCard() && c->getCardNum() == 1) {
        collectToFoundation(c, table::kStockStack, to);
        return true;
      }
  // 6.
  for (Card* c : stock())
    if (c->isWildCard()) {
      collectWildHome(c, table::kStockStack);
      return true;
    }
  return false;
}

void GamePlay::collectToFoundation(Card* card, int from, int f) {
  Sprite* holder = foundationHolders_[size_t(f - 1)];
  const Card* top = foundation(f).top();
  const Vec2 to = top ? top->getPosition() : holder->getPosition();
  holder->setOpacity(table::kOccupiedMark);
  // A card from the stock is face down; the stock gives up only face-up cards.
  if (!card->isCardOpen()) card->openCard();
  card->setLocalZOrder(table::kTapTravelZ);
  moveCard(card, Sequence::create(MoveTo::create(table::kCardSlide, to), CallFunc::create([card] {
                                    card->setLocalZOrder(table::kFoundationTopZ);
                                    card->rightEffect();
                                  })));
  card->setOpacity(table::kAceOnFoundationMark);  // the mark of a card lying on a foundation
  swapCardStack(cardId(card), from, table::kFirstFoundation + f - 1);
}

void GamePlay::collectOntoPile(Card* card, int p) {
  const Card* top = pile(p).top();
  const Vec2 to = top->getPosition() - Vec2{0, table::kPlacedStep};
  const int z = top->getLocalZOrder() + 1;
  if (!card->isCardOpen()) card->openCard();
  card->setLocalZOrder(table::kTapTravelZ);
  moveCard(card, Sequence::create(MoveTo::create(table::kCardSlide, to), CallFunc::create([card, z] { card->setLocalZOrder(z); })));
  swapCardStack(cardId(card), table::kStockStack, p);
}

void GamePlay::collectWildHome(Card* wild, int from) {
  int otherSpot = -1;
  for (const Card* other : wildCards_)
    if (other != wild) otherSpot = homeSpotOf(other);
  const int spot = freeHomeSpot(otherSpot);
  wild->stopAllActionsByTag(Card::kMoveActionTag);
  wild->setPosition(geometry_.homeSpots[size_t(spot)]);
  wild->rightEffect();
  // Home greyed: its identity goes, and this game will not use it again.
  resetWildCard(wild, true);
  if (from == table::kStockStack) {
    // The stock gives up a wild card only face up, as the waste's top.
    if (!wild->isCardOpen()) wild->stateOpenCard();
    wild->setLocalZOrder(table::kWasteTopZ);
  }
  swapCardStack(cardId(wild), from, table::kHomeStack);
  wild->setLocalZOrder(spot + 1);
  if (home().size() == 2 && isStockOut(GameController::getInstance()->getIntegerForKey("totalWildCard", 0))) {
    showShopButton();
    for (Card* h : home()) resetWildCard(h, true);
  }
  if (home().size() == 1 && TotalWildCard == 2) {
    wild->setLocalZOrder(2);
    moveCard(wild, MoveTo::create(table::kCardSlide, geometry_.homeSpots[1]));
  }
}

// --- the win ---

void GamePlay::onShowGameWinMethod() {
  GameController* gc = GameController::getInstance();
  // 1, 2.
  unschedule("updateGameTimer");
  foundationHolders_[0]->stopAllActions();
  gameState_ = table::kStateWon;
  destroyAllDummyCards();
  if (screen_.autoFinishButton) screen_.autoFinishButton->setVisible(false);
  // 3.
  after(kWinPanelDelay, [this] {
    popups_.show(popup::kWinPanel);
    playSound("sfx_game_win.mp3");
  });
  // 4.
  if (winPanel_.gameTime) winPanel_.gameTime->setString(clockShown());
  // 5. Every fifth start of the app, once a start, until the player has rated.
  const int starts = gc->getIntegerForKey("gameCounter", 0);
  if (starts > 0 && starts % kRateEveryStarts == 0 && !gc->getBoolForKey("rate", false) &&
      !gc->getBoolForKey("showrate", false)) {
    after(kRatePopupDelay, [this] {
      if (popups_.ratePopup) popups_.ratePopup->setVisible(true);
    });
    gc->setBoolForKey("showrate", true);
  }
  // The rockets are on their way before the panel shows.
  createFireWorks();
}

// --- dead ends ---

bool GamePlay::isReadyForUseMainCard(int place) const {
  return place >= 0 && ::isReadyForUseMainCard(GameMode, collect_.wasteRecycled, size_t(place), stock().size());
}

bool GamePlay::isSettled() const {
  return gameState_ == table::kStatePlay && touchReady_ && !selection_.card && !popups_.isVisible(popup::kWildCardPanel) &&
         !isHudPopupVisible();
}

void GamePlay::checkIsPossibleMoveAvailable(float) {
  if (deadEnd_.shown || collect_.running) return;
  deadEnd_.pending = false;
  // Moves left do not make a table winnable: the solver is asked, and a "lost" comes back here.
  if (hasUsefulMove(tableFacts()) && !solver_.provedLost) {
    askSolverWhetherLost();
    return;
  }
  showNoUsefulMoves();
}
