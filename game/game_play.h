#pragma once
// The game screen's layer: the table model, the deal, touch input and the move rules. One
// class whose methods live in the file of their concern:
//   game_play.cpp  construction, board, geometry, lookups
//   deal.cpp       startGame, setUpTable, openUpperCard, updateGame, game state
//   input.cpp      touch handlers, stock turns and the recycle
//   moves.cpp      drag and tap placement, swapCardStack, checkForOpenCard, displayShine
//   table_dump.cpp the automation dump
// The HUD that shows its counters is the game screen's (TableHud, made in ui/).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/scene.h"
#include "game/card_stack.h"
#include "game/table_geometry.h"
#include "game/table_constants.h"
#include "game/table_hud.h"
#include "game/table_rules.h"

class Card;
namespace engine {
class Sprite;
}  // namespace engine

// The card under the finger and what it carries.
struct Selection {
  Card* card = nullptr;
  int index = -1;  // card id 0..51, or wild-card index 0/1
  engine::Vec2 startPosition;
  int startZ = 0;
  bool single = false;
  int sourcePile = -1;  // 0..6
  std::vector<Card*> carried;
  int tapCount = 0;
  void clear() {
    card = nullptr;
    index = -1;
    single = false;
    sourcePile = -1;
  }
};

// One entry per recorded action: the card picked up (its id; wild card k is 100 + k), its
// destination and its source stack. Stock turns record (card, 8, 8), recycles (card, 133, 133).
struct UndoHistory {
  std::vector<int> UndoCardList, UndoPrevStack, UndoNewStack;
  void append(int cardId, int newStack, int prevStack) {
    UndoCardList.push_back(cardId);
    UndoNewStack.push_back(newStack);
    UndoPrevStack.push_back(prevStack);
  }
  size_t size() const { return UndoCardList.size(); }
};

// A table to lay out at once: card ids per stack. Each pile lists its cards bottom first, its
// first `faceDown` cards face down; the waste lists face-up cards newest first; regular cards
// not named anywhere go face down into the stock after `stock`.
struct TableSetup {
  std::array<std::vector<int>, 7> piles;
  std::array<int, 7> faceDown{};
  std::array<std::vector<int>, 4> foundations;
  std::vector<int> stock;
  std::vector<int> waste;
};

class GamePlay : public engine::Layer {
 public:
  // The live game layer, if any.
  static GamePlay* gamePlayObject;

  // A scene holding a new game layer; `hud` shows its counters (none: nothing is shown).
  static std::unique_ptr<engine::Scene> scene(int arg, std::unique_ptr<TableHud> hud = nullptr);
  explicit GamePlay(std::unique_ptr<TableHud> hud = nullptr);
  ~GamePlay() override;
  const char* typeName() const override { return "GamePlay"; }

  // --- geometry and board ---
  void initPoints();
  void initGame();
  const TableGeometry& geometry() const { return geometry_; }
  engine::Layer* board() const { return board_; }
  // The centre of the visible area, which the board's layout is relative to.
  engine::Vec2 centre() const;

  // --- deal and state ---
  void startGame();
  // Lays a given table out at once and opens it for play (restoring a game, and tests).
  void setUpTable(const TableSetup& setup);
  void openUpperCard();
  void setGameState(int state) { gameState_ = state; }
  int getGameState() const { return gameState_; }
  void setTouchOn(float dt);
  void updateGame(float dt);
  void playSound(const std::string& file);

  // --- input ---
  void createAllListener();
  bool onTouchBegan(const engine::Touch& touch);
  void onTouchMoved(const engine::Touch& touch);
  void onTouchEnded(const engine::Touch& touch);
  void onTouchCancelled(const engine::Touch& touch);
  void onKeyReleased(engine::KeyCode key);

  // --- moves ---
  void swapCardStack(int index, int from, int to);
  void checkForOpenCard();
  void displayShine(engine::Node* node);

  // --- the later parts of the game screen (hints, auto-collect, clock, save) ---
  void destroyAllDummyCards();
  void scheduleAutoHint();
  void checkAutoCollect();
  void updateGameTimer(float dt);
  void btnSaveGameCallBack();

  // --- the model, read by tests and the dump ---
  Card* regularCard(int id) const { return cards_[size_t(id)]; }
  const std::vector<Card*>& wildCards() const { return wildCards_; }
  // A stack by number (1..7 piles, 8 stock and waste, 9 home, 10..13 foundations); any other
  // number is an empty stack.
  const CardStack& stack(int number) const;
  const std::vector<Card*>& stackList(int number) const { return stack(number).cards(); }
  engine::Sprite* pilePlaceholder(int pile) const { return pileHolders_[size_t(pile - 1)]; }
  engine::Sprite* foundationPlaceholder(int f) const { return foundationHolders_[size_t(f - 1)]; }
  engine::Sprite* stockPlaceholder() const { return stockHolder_; }
  int getMoves() const { return moves_; }
  const UndoHistory& undo() const { return undo_; }
  const Selection& selection() const { return selection_; }
  bool isAutoCollecting() const { return autoCollect_; }
  void setAutoCollecting(bool on) { autoCollect_ = on; }
  int cardId(const Card* card) const;
  // JSON of the table for the automation dump.
  std::string dumpTable() const;

 private:
  static constexpr int kStackCount = table::kLastFoundation;
  // Null for a number that names no stack.
  CardStack* stackAt(int number);
  CardStack& pile(int p) { return stacks_[size_t(p - 1)]; }
  CardStack& stock() { return stacks_[size_t(table::kStockStack - 1)]; }
  CardStack& home() { return stacks_[size_t(table::kHomeStack - 1)]; }
  CardStack& foundation(int f) { return stacks_[size_t(table::kFirstFoundation + f - 2)]; }
  const CardStack& pile(int p) const { return stacks_[size_t(p - 1)]; }
  const CardStack& stock() const { return stacks_[size_t(table::kStockStack - 1)]; }
  const CardStack& home() const { return stacks_[size_t(table::kHomeStack - 1)]; }
  const CardStack& foundation(int f) const { return stacks_[size_t(table::kFirstFoundation + f - 2)]; }

  CardFacts facts(const Card* card) const;
  bool isTopOfPile(const Card* card) const;
  Card* makeCard(int type, int num, int color, const std::string& name, int z);
  engine::Sprite* addPlaceholder(const std::string& file, engine::Vec2 at, const std::string& name, float scale = 1);
  void after(float seconds, std::function<void()> fn);
  void blockTouches(float seconds);
  void glowOffAll();
  engine::Vec2 boardPoint(const engine::Touch& touch) const;
  // Slides a card to a place of the waste fan (TableGeometry::wastePlace) after `delay`.
  void slideToWastePlace(Card* card, int place, float delay, float time);

  // input.cpp
  bool pickUp(Card* card, int stack);
  void turnStock(int n);
  void recycleWaste();

  // moves.cpp
  void placeRegular(bool tap);
  bool dragRegular();
  bool tapRegular();
  void slideTo(Card* card, engine::Vec2 to, int zAfter, bool pulse);
  void returnToStart(bool animated);
  bool carriesFromPile() const;

  std::unique_ptr<TableHud> hud_;
  TableGeometry geometry_;
  engine::Layer* board_ = nullptr;

  // The cards and their stacks.
  std::array<Card*, 52> cards_{};
  std::vector<Card*> wildCards_;
  std::array<CardStack, kStackCount> stacks_;
  std::array<engine::Sprite*, 7> pileHolders_{};
  std::array<engine::Sprite*, 4> foundationHolders_{};
  engine::Sprite* stockHolder_ = nullptr;
  std::vector<engine::Sprite*> homeHolders_;

  // Play.
  Selection selection_;
  UndoHistory undo_;
  int moves_ = 0;
  int gameState_ = 0;
  bool touchReady_ = true;
  bool clockStarted_ = false;
  bool autoCollect_ = false;
  bool dealt_ = false;
  int seconds_ = 0, minutes_ = 0;
};
