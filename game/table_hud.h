#pragma once
// The pieces of the game screen that show the table's counters: the clock, the move counter and
// the stock of wild cards, with the save and video buttons beside them. The game screen (ui/)
// makes them. The table asks for each piece where it builds its board, so the board keeps its
// drawing order, and tells them what to show; a table without a HUD shows no counters.

#include <vector>

class GamePlay;
namespace engine {
class Node;
}

class TableHud {
 public:
  virtual ~TableHud() = default;

  // initGame, before the placeholders: the clock and moves panels with their labels.
  virtual void addCounters(GamePlay& game) = 0;
  // initGame, last: the save button.
  virtual void addSaveButton(GamePlay& game) = 0;
  // startGame, after the cards: the wild-card group. Its nodes are returned so that a deal
  // without wild cards can park them out of sight with the wild cards.
  virtual std::vector<engine::Node*> addWildCardGroup(GamePlay& game) = 0;
  // startGame, after the home places: the rewarded-video button.
  virtual void addVideoButton(GamePlay& game) = 0;

  virtual void showMoves(int moves) = 0;
  virtual void showClock(int minutes, int seconds) = 0;
  // Once the wild-card group exists.
  virtual void showWildCardStock(int stock) = 0;
};
