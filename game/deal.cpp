// The deal of a new game, the turn-up at its end, and the per-frame refresh.
#include <algorithm>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/deal_plan.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/table_constants.h"
#include "game/wild_rules.h"

using namespace engine;

void GamePlay::startGame() {
  if (dealt_ || solver_.searchingDeal) return;  // a game layer deals once; a new game is a new scene
  // Winnable deals only: the deal waits for the solver (game/solver_use.cpp), which calls back.
  if (!solver_.chosen && winnableDealsOn()) return findWinnableDeal();
  dealGame();
}

void GamePlay::dealGame() {
  if (dealt_) return;
  dealt_ = true;
  GameController* gc = GameController::getInstance();
  const DealPlan plan = solver_.chosen ? *solver_.chosen
                                       : planDeal({WildCardMode, TotalWildCard}, [gc](int a, int b) { return gc->getRandom(a, b); });

  // 1 to 4. The cards, the wild-card group, the home places and the video button.
  std::vector<std::array<int, 3>> wild;
  for (int k = 0; k < TotalWildCard; ++k) wild.push_back({k + 1, plan.wildRanks[size_t(k)], 0});
  const std::vector<Node*> wildGroup = buildCards(wild);
  auto byId = [this](int id) { return id >= table::kWildIdBase ? wildCards_[size_t(id - table::kWildIdBase)] : cards_[size_t(id)]; };
  for (int id : plan.home) {
    Card* w = byId(id);
    w->setCurStack(table::kHomeStack);
    home().push(w);
    w->setPosition(geometry_.homeSpots[size_t(id - table::kWildIdBase)]);
  }

  // 5. The tableau: pile p gets p cards.
  for (int p = 1; p <= 7; ++p) {
    for (int id : plan.piles[size_t(p - 1)]) {
      Card* card = byId(id);
      card->setCurStack(p);
      pile(p).push(card);
    }
  }
  // Every pile now holds cards: its placeholder must say so, or a tapped king would take an
  // occupied pile for an empty one.
  for (Sprite* holder : pileHolders_) holder->setOpacity(table::kOccupiedMark);

  // 6. The stock, shuffled; its z-orders follow the list.
  for (size_t i = 0; i < plan.stock.size(); ++i) {
    Card* card = byId(plan.stock[i]);
    card->setCurStack(table::kStockStack);
    card->setLocalZOrder(int(i));
    stock().push(card);
  }

  // 7. The deal animation, right-hand piles first within a row.
  for (int r = 0; r < 7; ++r) {
    for (int p = 1; p <= 7; ++p) {
      if (size_t(r) >= pile(p).size()) continue;
      Card* card = pile(p)[size_t(r)];
      const Vec2 to = geometry_.pile(p) - Vec2{0, table::kDealRowStep * float(r)};
      moveCard(card, Sequence::create(
          DelayTime::create(table::dealDelay(r, p)), CallFunc::create([card] { card->setLocalZOrder(table::kDealTravelZ); }),
          MoveTo::create(table::kCardSlide, to), CallFunc::create([this] { playSound("sfx_card_drop.mp3"); }),
          CallFunc::create([card, r] { card->setLocalZOrder(r); })));
    }
  }

  // 8. Turn up the tops and ask for the unseen messages, then open the table for play.
  runAction(Sequence::create(DelayTime::create(table::kDealOpenDelay), CallFunc::create([this] {
                               openUpperCard();
                               fetchNotifications();
                             }),
                             DelayTime::create(table::kDealPlayDelay),
                             CallFunc::create([this] { setGameState(table::kStatePlay); })));
  selection_.clear();

  // 9. Without wild cards the deal is plain Klondike: the wild cards are parked out of sight.
  if (WildCardMode == 1) parkWildCards(wildGroup);
}

std::vector<Node*> GamePlay::buildCards(const std::vector<std::array<int, 3>>& wild) {
  // The 52 regular cards, face down at the stock.
  for (int id = 0; id < 52; ++id)
    cards_[size_t(id)] = makeCard(cardTypeOfId(id), cardNumOfId(id), cardColorOfId(id), "card:" + std::to_string(id), 0);
  // The wild-card group of the HUD and the home places.
  const std::vector<Node*> wildGroup = addWildCardGroup();
  for (size_t k = 0; k < wild.size(); ++k)
    homeHolders_.push_back(addPlaceholder("blankShadow.png", geometry_.homeSpots[k], "home:" + std::to_string(k + 1)));
  // The video button (its reward comes with the rewarded video).
  addVideoButton();
  for (size_t k = 0; k < wild.size(); ++k) {
    const auto [type, num, color] = wild[k];
    Card* w = makeCard(type, num, color, "card:" + std::to_string(table::kWildIdBase + int(k)), int(k) + 1);
    w->setWildCard(true);
    wildCards_.push_back(w);
  }
  return wildGroup;
}

void GamePlay::parkWildCards(const std::vector<Node*>& wildGroup) {
  float y = table::kParkedY;
  for (Node* n : wildGroup) n->setPositionY(y -= 1000);
  for (Sprite* h : homeHolders_) h->setPositionY(y -= 1000);
  for (Card* w : wildCards_) w->setPositionY(y -= 1000);
}

void GamePlay::openUpperCard() {
  for (int p = 1; p <= 7; ++p)
    if (Card* top = pile(p).top()) top->openCard();
  for (Card* w : home()) w->openCard();
  scheduleAutoHint();
  // Without a stock of wild cards every wild card of the deal is spent, and the shop is offered.
  if (isStockOut(GameController::getInstance()->getIntegerForKey("totalWildCard", 0))) {
    for (Card* w : wildCards_) resetWildCard(w, true);
    if (WildCardMode != 1 && !wildCards_.empty()) showShopButton();
  }
}

void GamePlay::setTouchOn(float) {
  if (gameState_ != table::kStatePlay && gameState_ != table::kStateWon) gameState_ = table::kStatePlay;
}

void GamePlay::updateGame(float dt) {
  // 1. A complete table is won: the offer of a video that multiplies the score comes first.
  if (isTableComplete() && gameState_ != table::kStateWon) offerWinReward();

  // 2, 3.
  showMoves(moves_);
  showWildCardStock(GameController::getInstance()->getIntegerForKey("totalWildCard", 0));
  refreshWinPanel();

  // Once an action has settled, the dead-end test looks whether a useful move is left.
  if (deadEnd_.pending && isSettled()) checkIsPossibleMoveAvailable(dt);
}

void GamePlay::setUpTable(const TableSetup& setup) {
  // A table laid out whole needs the cards, not a winnable deal: a search for one is dropped.
  if (solver_.searchingDeal) {
    solver_.runner->cancel();
    solver_.searchingDeal = false;
    hideLoading();
  }
  if (!dealt_) dealGame();
  stopAllActions();
  for (Card* c : cards_) c->stopAllActions();
  for (int p = 1; p <= 7; ++p) pile(p).clear();
  for (int f = 1; f <= 4; ++f) foundation(f).clear();
  stock().clear();
  home().clear();
  undo_ = UndoHistory{};
  moves_ = 0;
  collect_ = CollectState{};
  deadEnd_ = DeadEndState{};
  std::array<bool, 52> placed{};
  std::vector<bool> wildPlaced(wildCards_.size(), false);
  auto mark = [&](int id) {
    if (id >= 0 && id < 52) placed[size_t(id)] = true;
    if (id >= table::kWildIdBase && id - table::kWildIdBase < int(wildCards_.size())) wildPlaced[size_t(id - table::kWildIdBase)] = true;
  };
  auto take = [&](int id, int stack) {
    Card* c = cardById(id);
    mark(id);
    c->stopAllActions();
    c->setCurStack(stack);
    c->setOpacity(table::kOccupiedMark);
    return c;
  };
  auto show = [](Card* c, bool open) {
    if (open)
      c->stateOpenCard();
    else
      c->closeCardTexture();
  };

  for (int p = 1; p <= 7; ++p) {
    const auto& ids = setup.piles[size_t(p - 1)];
    const int down = setup.faceDown[size_t(p - 1)];
    for (size_t r = 0; r < ids.size(); ++r) {
      Card* c = take(ids[r], p);
      const int ri = int(r);
      const float dy = table::kDealRowStep * float(std::min(ri, down)) + table::kPlacedStep * float(std::max(0, ri - down));
      c->setPosition(geometry_.pile(p) - engine::Vec2{0, dy});
      c->setLocalZOrder(ri);
      show(c, ri >= down);
      pile(p).push(c);
    }
    pileHolders_[size_t(p - 1)]->setOpacity(ids.empty() ? table::kEmptyMark : table::kOccupiedMark);
  }
  for (int f = 1; f <= 4; ++f) {
    const auto& ids = setup.foundations[size_t(f - 1)];
    for (size_t i = 0; i < ids.size(); ++i) {
      Card* c = take(ids[i], table::kFirstFoundation + f - 1);
      c->setPosition(geometry_.foundation(f));
      const size_t top = ids.size() - 1;
      c->setLocalZOrder(i == top ? table::kFoundationTopZ : i + 1 == top ? table::kFoundationUnderTopZ : int(i));
      if (c->getCardNum() == 1) c->setOpacity(table::kAceOnFoundationMark);
      show(c, true);
      foundation(f).push(c);
    }
    foundationHolders_[size_t(f - 1)]->setOpacity(ids.empty() ? table::kEmptyMark : table::kOccupiedMark);
  }
  std::vector<int> down = setup.stock;
  for (int id : setup.stock) mark(id);
  for (int id : setup.waste) mark(id);
  for (int id = 0; id < 52; ++id)
    if (!placed[size_t(id)]) down.push_back(id);
  for (int id : down) {
    Card* c = take(id, table::kStockStack);
    c->setPosition(geometry_.stock);
    c->setLocalZOrder(int(stock().size()));
    show(c, false);
    stock().push(c);
  }
  for (size_t i = 0; i < setup.waste.size(); ++i) {
    Card* c = take(setup.waste[i], table::kStockStack);
    c->setPosition(geometry_.wastePlace(int(i)));
    c->setLocalZOrder(table::wasteFanZ(int(i)));
    show(c, true);
    stock().push(c);
  }
  // The wild cards not named wait at home; a single one as the upper card.
  std::vector<Card*> atHome;
  for (size_t k = 0; k < wildCards_.size(); ++k)
    if (!wildPlaced[k]) atHome.push_back(wildCards_[k]);
  for (size_t i = 0; i < atHome.size(); ++i) {
    Card* w = atHome[i];
    const size_t spot = atHome.size() < wildCards_.size() ? wildCards_.size() - 1 : i;
    w->stopAllActions();
    w->setCurStack(table::kHomeStack);
    w->setPosition(geometry_.homeSpots[spot]);
    w->setLocalZOrder(int(spot) + 1);
    w->stateOpenCard();
    home().push(w);
  }
  selection_ = Selection{};
  touchReady_ = true;
  gameState_ = table::kStatePlay;
}
