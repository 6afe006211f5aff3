// The deal of a new game, the turn-up at its end, and the per-frame refresh.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/table_constants.h"
#include "app/ui_style.h"

using namespace engine;

void GamePlay::startGame() {
  if (dealt_) return;  // a game layer deals once; a new game is a new scene
  dealt_ = true;
  GameController* gc = GameController::getInstance();
  const Size visible = Director::getInstance()->getVisibleSize();
  const Vec2 c{visible.width / 2, visible.height / 2};

  // 1. The 52 regular cards, face down at the stock.
  for (int id = 0; id < 52; ++id)
    cards_[size_t(id)] = makeCard(cardTypeOfId(id), cardNumOfId(id), cardColorOfId(id), "card:" + std::to_string(id), 0);

  // 2. The wild-card group of the HUD.
  std::vector<Node*> wildGroup;
  auto* panel = board_->addChild(Sprite::create("selectPanel1.png"), 0, std::string("wildPanel"));
  panel->setPosition(c + Vec2{-400, -319});
  panel->setScaleY(0.7f);
  wildCountLabel_ = board_->addChild(Label::createWithTTF("", Label::kDefaultFont, 28), 1, std::string("wildCount"));
  wildCountLabel_->setPosition(c + Vec2{-280, -318});
  wildCountLabel_->setTextColor(ui_style::kTextColor);
  auto* wildText = board_->addChild(Sprite::create("wildCardText.png"), 1, std::string("wildCardText"));
  wildText->setPosition(c + Vec2{-270, -355});
  auto* remaining = board_->addChild(Sprite::create("txtremaining.png"), 1, std::string("txtremaining"));
  remaining->setPosition(c + Vec2{-270, -285});
  wildGroup = {panel, wildCountLabel_, wildText, remaining};
  for (int k = 0; k < TotalWildCard; ++k)
    homeHolders_.push_back(addPlaceholder("blankShadow.png", geometry_.homeSpots[size_t(k)], "home:" + std::to_string(k + 1)));

  // 3. The video button (its reward comes with the rewarded video).
  auto* videoMenu = board_->addChild(Menu::create(), 1, std::string("videoMenu"));
  videoMenu->setSwallowTouches(false);
  auto* video = videoMenu->addItem(MenuItemImage::createWithPressedOpacity("btnshop_wildcard_0.png", [](MenuItem*) {}));
  video->setName("btnBuy");
  video->setPosition(c + Vec2{-80, -485});
  video->setScale(0.5f);

  // 4. The wild cards: at home unless they are shuffled in.
  for (int k = 0; k < TotalWildCard; ++k) {
    Card* w = makeCard(k + 1, gc->getRandom(2, 13), 0, "card:" + std::to_string(table::kWildIdBase + k), k + 1);
    w->setWildCard(true);
    wildCards_.push_back(w);
    if (WildCardMode != 3) {
      w->setCurStack(table::kHomeStack);
      home_.push_back(w);
      w->setPosition(geometry_.homeSpots[size_t(k)]);
    }
  }

  // The 1-in-10 draw and the shuffle use our own generator, seeded from the game's.
  TableRandom rng(uint64_t(gc->getRandom(0, INT_MAX - 1)) << 32 | uint64_t(gc->getRandom(0, INT_MAX - 1)));
  size_t nextWild = 0;
  auto undealtWild = [&]() -> Card* {
    return WildCardMode == 3 && nextWild < wildCards_.size() ? wildCards_[nextWild] : nullptr;
  };

  // 5. The tableau, row by row: pile p gets p cards.
  for (int r = 0; r < 7; ++r) {
    for (int p = r + 1; p <= 7; ++p) {
      Card* card = nullptr;
      if (Card* w = undealtWild(); w && rng.below(10) + 1 == 10) {
        card = w;
        ++nextWild;
      } else {
        int id;
        do id = gc->getRandom(0, 51); while (cards_[size_t(id)]->getCurStack() != table::kStackNone);
        card = cards_[size_t(id)];
      }
      card->setCurStack(p);
      piles_[size_t(p - 1)].push_back(card);
    }
  }
  // Every pile now holds cards: its placeholder must say so, or a tapped king would take an
  // occupied pile for an empty one.
  for (Sprite* holder : pileHolders_) holder->setOpacity(table::kOccupiedMark);

  // 6. The stock: the undealt cards in id order, a left-over wild card after each id; shuffled.
  for (int id = 0; id < 52; ++id) {
    Card* card = cards_[size_t(id)];
    if (card->getCurStack() == table::kStackNone) {
      card->setCurStack(table::kStockStack);
      stock_.push_back(card);
    }
    if (Card* w = undealtWild()) {
      w->setCurStack(table::kStockStack);
      stock_.push_back(w);
      ++nextWild;
    }
  }
  for (size_t i = stock_.size(); i > 1; --i) std::swap(stock_[i - 1], stock_[rng.below(uint32_t(i))]);
  for (size_t i = 0; i < stock_.size(); ++i) stock_[i]->setLocalZOrder(int(i));

  // 7. The deal animation, right-hand piles first within a row.
  for (int r = 0; r < 7; ++r) {
    for (int p = 1; p <= 7; ++p) {
      const auto& pile = piles_[size_t(p - 1)];
      if (size_t(r) >= pile.size()) continue;
      Card* card = pile[size_t(r)];
      const Vec2 to = geometry_.pile(p) - Vec2{0, table::kDealRowStep * float(r)};
      card->runAction(Sequence::create(
          DelayTime::create(table::dealDelay(r, p)), CallFunc::create([card] { card->setLocalZOrder(table::kDealTravelZ); }),
          MoveTo::create(table::kCardSlide, to), CallFunc::create([this] { playSound("sfx_card_drop.mp3"); }),
          CallFunc::create([card, r] { card->setLocalZOrder(r); })));
    }
  }

  // 8. Turn up the tops, then open the table for play.
  runAction(Sequence::create(DelayTime::create(table::kDealOpenDelay), CallFunc::create([this] { openUpperCard(); }),
                             DelayTime::create(table::kDealPlayDelay),
                             CallFunc::create([this] { setGameState(table::kStatePlay); })));
  selection_.clear();

  // 9. Without wild cards the deal is plain Klondike: the wild cards are parked out of sight.
  if (WildCardMode == 1) {
    float y = table::kParkedY;
    for (Node* n : wildGroup) n->setPositionY(y -= 1000);
    for (Sprite* h : homeHolders_) h->setPositionY(y -= 1000);
    for (Card* w : wildCards_) w->setPositionY(y -= 1000);
  }
}

void GamePlay::openUpperCard() {
  for (const auto& pile : piles_)
    if (!pile.empty()) pile.back()->openCard();
  for (Card* w : home_) w->openCard();
  scheduleAutoHint();
  if (GameController::getInstance()->getIntegerForKey("totalWildCard", 0) == 0) {
    for (Card* w : wildCards_) {
      w->stopGlowEffect();
      w->setOpacity(table::kSpentWildOpacity);
    }
  }
}

void GamePlay::setTouchOn(float) {
  if (gameState_ != table::kStatePlay && gameState_ != table::kStateWon) gameState_ = table::kStatePlay;
}

void GamePlay::updateGame(float) {
  bool allHome = true;
  for (const auto& f : foundations_) allHome = allHome && f.size() == 13;
  // The end-of-game offer and win sequence come later; until then a full table ends the game.
  if (allHome && gameState_ != table::kStateWon) gameState_ = table::kStateWon;

  char text[32];
  std::snprintf(text, sizeof text, "MOVES : %d", moves_);
  movesLabel_->setString(text);
  if (wildCountLabel_) {
    std::snprintf(text, sizeof text, "%d", GameController::getInstance()->getIntegerForKey("totalWildCard", 0));
    wildCountLabel_->setString(text);
  }
}

void GamePlay::setUpTable(const TableSetup& setup) {
  if (!dealt_) startGame();
  stopAllActions();
  for (Card* c : cards_) c->stopAllActions();
  for (auto& pile : piles_) pile.clear();
  for (auto& f : foundations_) f.clear();
  stock_.clear();
  undo_ = UndoHistory{};
  moves_ = 0;
  std::array<bool, 52> placed{};
  auto take = [&](int id, int stack) {
    Card* c = cards_[size_t(id)];
    placed[size_t(id)] = true;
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
      piles_[size_t(p - 1)].push_back(c);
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
      foundations_[size_t(f - 1)].push_back(c);
    }
    foundationHolders_[size_t(f - 1)]->setOpacity(ids.empty() ? table::kEmptyMark : table::kOccupiedMark);
  }
  std::vector<int> down = setup.stock;
  for (int id : setup.stock) placed[size_t(id)] = true;
  for (int id : setup.waste) placed[size_t(id)] = true;
  for (int id = 0; id < 52; ++id)
    if (!placed[size_t(id)]) down.push_back(id);
  for (int id : down) {
    Card* c = take(id, table::kStockStack);
    c->setPosition(geometry_.stock);
    c->setLocalZOrder(int(stock_.size()));
    show(c, false);
    stock_.push_back(c);
  }
  const float sx = geometry_.stock.x, sy = geometry_.stock.y;
  for (size_t i = 0; i < setup.waste.size(); ++i) {
    Card* c = take(setup.waste[i], table::kStockStack);
    const float dx = i == 0 ? table::kWasteTopDx : i == 1 ? table::kWasteSecondDx : table::kWasteThirdDx;
    c->setPosition(sx - dx, sy);
    c->setLocalZOrder(i == 0 ? table::kWasteTopZ : i == 1 ? table::kWasteSecondZ : table::kWasteThirdZ);
    show(c, true);
    stock_.push_back(c);
  }
  for (Card* w : home_) w->stateOpenCard();
  selection_ = Selection{};
  touchReady_ = true;
  gameState_ = table::kStatePlay;
}
