// The saved game on the table: the save button, the table written as a record in one transaction
// of the store, the offer of a saved game when the screen opens, and the table rebuilt from a
// record that has been checked whole. The record's keys and texts: game/savedgame.h.
#include <cstdio>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/services/key_value_store.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/savedgame.h"
#include "game/screen_globals.h"
#include "game/table_constants.h"
#include "game/wild_rules.h"

using namespace engine;

namespace {
savedgame::Lookup storeLookup() {
  return [](const std::string& key) -> std::optional<std::string> {
    const KeyValueStore* store = GameController::getInstance()->getStore();
    return store ? store->find(key) : std::nullopt;
  };
}

bool isFoundationNumber(int s) { return s >= table::kFirstFoundation && s <= table::kLastFoundation; }
}  // namespace

// --- saving ---

void GamePlay::btnSaveGameCallBack(MenuItem*) {
  const int s = gameState_;
  if (s == table::kStateBlocked || s == table::kStatePopup || s == table::kStateWon || isHudPopupVisible()) return;
  // The panel's wild card hangs over the pile it was dropped on until the player chooses.
  if (popups_.isVisible(popup::kWildCardPanel)) return;
  playClick();
  if (isTableSettled()) {
    showSaveNotice(saveData());
    return;
  }
  // A card still sliding or a turn-up still to come would be written half done: the save waits.
  auto waited = std::make_shared<float>(0.0f);
  schedule("saveWhenSettled", [this, waited](float dt) {
    *waited += dt;
    if (!isTableSettled() && *waited < table::kSaveSettleLimit) return;
    unschedule("saveWhenSettled");
    showSaveNotice(saveData());
  });
}

bool GamePlay::isTableSettled() const {
  if (getActionByTag(table::kFollowUpActionTag)) return false;
  auto still = [](const Card* c) {
    return !c->getActionByTag(Card::kMoveActionTag) && !c->getActionByTag(Card::kFlipActionTag) &&
           !c->getActionByTag(Card::kShakeActionTag);
  };
  for (const Card* c : cards_)
    if (c && !still(c)) return false;
  for (const Card* c : wildCards_)
    if (!still(c)) return false;
  return true;
}

savedgame::Record GamePlay::savedRecord() const {
  savedgame::Record r;
  auto record = [](const Card* c) {
    savedgame::CardRecord out;
    out.num = c->getCardNum();
    out.type = c->getCardType();
    out.color = c->getCardColor();
    out.curstack = c->getCurStack();
    out.isopen = c->isCardOpen() ? 1 : 0;
    out.iswild = c->isWildCard() ? 1 : 0;
    out.zorder = c->getLocalZOrder();
    out.posx = c->getPositionX();
    out.posy = c->getPositionY();
    return out;
  };
  if (!dealt_) return r;
  for (int id = 0; id < 52; ++id) {
    r.cards[size_t(id)] = record(cards_[size_t(id)]);
    r.cards[size_t(id)].previndex = collect_.previousStack[size_t(id)];
  }
  for (const Card* w : wildCards_) {
    savedgame::CardRecord out = record(w);
    out.isset = w->isAssigned() ? 1 : 0;
    out.opacity = w->getOpacity();
    out.grayopacity = w->getOverlay()->getOpacity();
    r.wildCards.push_back(out);
  }
  auto ids = [this](const CardStack& s) {
    std::vector<int> out;
    for (const Card* c : s) out.push_back(cardId(c));
    return out;
  };
  for (int f = 1; f <= 4; ++f) r.foundations[size_t(f - 1)] = ids(foundation(f));
  for (int p = 1; p <= 7; ++p) r.piles[size_t(p - 1)] = ids(pile(p));
  r.stock = ids(stock());
  r.home = ids(home());
  r.undo = undo_;
  r.moves = moves_;
  r.minutes = clock_.time.minutes;
  r.seconds = clock_.time.seconds;
  r.options = {GameMode, CurTheme, CurCardTheme, CardFront, WildCardHint, isAutoHintEnable, WildCardMode,
               int(wildCards_.size())};
  return r;
}

bool GamePlay::saveData() {
  if (!dealt_) return false;
  // One transaction: a crash on the way leaves the record that was there before, whole.
  return GameController::getInstance()->setStoredTexts(savedgame::write(savedRecord()));
}

void GamePlay::resetData() { GameController::getInstance()->setStoredTexts(savedgame::cleared()); }

// --- the offer ---

bool GamePlay::offerSavedGame() {
  if (GameController::getInstance()->getBoolForKey(savedgame::kResetKey, true)) return false;
  const savedgame::ReadResult saved = savedgame::read(storeLookup());
  if (!saved.record) {
    refuseSavedGame(saved.fault);
    return false;
  }
  popups_.show(popup::kContinueSavedGame);
  popups_.park(popup::kNewGameOptions, popup::kOutOfSightAt);
  popups_.park(popup::kSignIn, popup::kOutOfSightAt);
  return true;
}

void GamePlay::refuseSavedGame(const std::string& fault) {
  std::fprintf(stderr, "quindle: the saved game cannot be restored and is cleared: %s\n", fault.c_str());
  // The player's settings that the record shares stay as they are: nobody answered No.
  GameController::getInstance()->setStoredTexts(savedgame::cleared(/*withOptions=*/false));
  popups_.hide(popup::kContinueSavedGame);
  popups_.park(popup::kNewGameOptions, 0);
  popups_.park(popup::kSignIn, 0);
}

// --- restoring ---

void GamePlay::fetchData() {
  // Read again: the record is checked whole before a card is made.
  const savedgame::ReadResult saved = savedgame::read(storeLookup());
  if (dealt_ || !saved.record) {
    refuseSavedGame(dealt_ ? "this screen has dealt already" : saved.fault);
    return;
  }
  // The restored game is the screen's game: the options have nothing left to deal.
  popups_.hide(popup::kNewGameOptions);
  restoreTable(*saved.record);
}

void GamePlay::restoreTable(const savedgame::Record& r) {
  dealt_ = true;
  gameState_ = table::kStateBlocked;
  // 1. The options of the saved deal.
  const savedgame::Options& o = r.options;
  GameMode = o.gameMode;
  CurTheme = o.curTheme;
  CurCardTheme = o.curCardTheme;
  CardFront = o.cardFront;
  WildCardHint = o.wildCardHint;
  isAutoHintEnable = o.autoHint;
  WildCardMode = o.wildCardMode;
  TotalWildCard = o.totalWildCard;

  // 2, 3. The cards, in the order a deal makes them (equal z-orders draw in that order).
  std::vector<std::array<int, 3>> wild;
  for (const savedgame::CardRecord& w : r.wildCards) wild.push_back({w.type, 1, w.color});
  const std::vector<Node*> wildGroup = buildCards(wild);
  for (int id = 0; id < 52; ++id) {
    const savedgame::CardRecord& rec = r.cards[size_t(id)];
    Card* c = cards_[size_t(id)];
    c->setPosition(float(rec.posx), float(rec.posy));
    c->setCurStack(rec.curstack);
    c->setLocalZOrder(rec.zorder);
    collect_.previousStack[size_t(id)] = rec.previndex;
    if (rec.isopen) c->stateOpenCard();
    // The record keeps no regular card's mark: a card lying on a foundation has the mark that
    // keeps it from being moved to another empty foundation, as it had when it was placed.
    if (isFoundationNumber(rec.curstack))
      c->setOpacity(rec.num == 13 ? table::kKingOnFoundationMark : table::kAceOnFoundationMark);
  }
  for (size_t k = 0; k < r.wildCards.size(); ++k) {
    const savedgame::CardRecord& rec = r.wildCards[k];
    Card* w = wildCards_[k];
    w->setPosition(float(rec.posx), float(rec.posy));
    w->setCurStack(rec.curstack);
    w->setLocalZOrder(rec.zorder);
    w->setOpacity(uint8_t(rec.opacity));
    w->getOverlay()->setOpacity(uint8_t(rec.grayopacity));
    if (rec.isopen) w->stateOpenCard();
    if (rec.isset) w->changeCard(rec.num, rec.type, rec.color);
  }

  // 4 to 8. The stacks and the undo history.
  auto fill = [this](CardStack& s, const std::vector<int>& ids) {
    for (int id : ids) s.push(cardById(id));
  };
  for (int f = 1; f <= 4; ++f) fill(foundation(f), r.foundations[size_t(f - 1)]);
  for (int p = 1; p <= 7; ++p) fill(pile(p), r.piles[size_t(p - 1)]);
  fill(stock(), r.stock);
  fill(home(), r.home);
  undo_ = r.undo;

  // 9. The messages waiting on the server, then play.
  runAction(Sequence::create(CallFunc::create([this] { fetchNotifications(); }),
                             DelayTime::create(table::kRestorePlayDelay),
                             CallFunc::create([this] { setGameState(table::kStatePlay); })));

  // 10. Without wild cards in play they wait out of sight; without a stock of them, the ones
  // without an identity are spent and the shop is offered, as at a deal.
  selection_ = Selection{};
  touchReady_ = true;
  if (WildCardMode == 1) {
    parkWildCards(wildGroup);
  } else if (isStockOut(GameController::getInstance()->getIntegerForKey("totalWildCard", 0)) && !wildCards_.empty()) {
    for (Card* w : wildCards_)
      if (!w->isAssigned()) resetWildCard(w, true);
    showShopButton();
  }

  // 11. The places that hold cards say so.
  for (int p = 1; p <= 7; ++p) pileHolders_[size_t(p - 1)]->setOpacity(pile(p).empty() ? table::kEmptyMark : table::kOccupiedMark);
  for (int f = 1; f <= 4; ++f)
    foundationHolders_[size_t(f - 1)]->setOpacity(foundation(f).empty() ? table::kEmptyMark : table::kOccupiedMark);

  // 12, 13. The hint's timer, the counters; the clock goes on from the saved time.
  scheduleAutoHint();
  moves_ = r.moves;
  setClock({r.minutes, r.seconds - 1});
  showMoves(moves_);
  updateGameTimer(0);
}
