#pragma once
// A dealt game on the game screen in a headless scene (the options' start button pressed), with
// helpers to lay out a table and to touch cards through the real input path.

#include <string>
#include <vector>

#include "game/card.h"
#include "game/game_play.h"
#include "game/table_constants.h"
#include "tests/game/game_fixture.h"
#include "tests/support/game_screen.h"

struct TableFixture : GameFixture {
  testing_support::GameScreen screen;
  GamePlay* game = nullptr;

  // Deals a game with these options and this seed.
  GamePlay* deal(int gameMode = 3, int wildMode = 2, int totalWild = 2, long seed = 1, int wildStock = 5) {
    gc->setIntegerForKey("GameMode", gameMode);
    gc->setIntegerForKey("WildCardMode", wildMode);
    gc->setIntegerForKey("TotalWildCard_", totalWild);
    gc->setIntegerForKey("totalWildCard", wildStock);
    if (game) game->removeFromParent();
    game = screen.open(h);
    GameController::seedRandom(seed);
    EXPECT_TRUE(screen.pressStart(h)) << "no start button on screen";
    return game;
  }
  // Deals, then lays out `setup` at once; the table is open for play.
  GamePlay* table(const TableSetup& setup, int gameMode = 3) {
    deal(gameMode);
    game->setUpTable(setup);
    return game;
  }

  Card* card(int id) const { return game->regularCard(id); }
  engine::Vec2 at(const engine::Node* n) const { return testing_support::Harness::centreOf(n); }
  void tapCard(int id) { h.tap(at(card(id))); }
  void dragCard(int id, engine::Vec2 to) { h.drag(at(card(id)), to); }
  std::vector<int> ids(int stack) const {
    std::vector<int> out;
    for (const Card* c : game->stackList(stack)) out.push_back(game->cardId(c));
    return out;
  }
  int lastUndo(int which) const {  // 0 card, 1 new stack, 2 previous stack
    const UndoHistory& u = game->undo();
    const auto& list = which == 0 ? u.UndoCardList : which == 1 ? u.UndoNewStack : u.UndoPrevStack;
    return list.empty() ? -1 : list.back();
  }
};

// A table laid out by hand: piles and foundations as named, every other card face down in the
// stock (the wild cards not named wait at home).
struct LayoutFixture : TableFixture {
  TableSetup s;
  void pile(int p, std::vector<int> cards, int faceDown = 0) {
    s.piles[size_t(p - 1)] = std::move(cards);
    s.faceDown[size_t(p - 1)] = faceDown;
  }
  // Foundation f holds the ace to `upTo` of suit `type`.
  void foundation(int f, int type, int upTo) {
    for (int n = 1; n <= upTo; ++n) s.foundations[size_t(f - 1)].push_back(cardIdOf(type, n));
  }
  // Any card by id, wild cards (100, 101) too, and a drag of it from its middle.
  Card* any(int cardId) const { return game->cardById(cardId); }
  void dragTo(int cardId, engine::Vec2 to) { h.drag(at(any(cardId)), to); }
};

// Card ids by suit type (1, 2 black; 3, 4 red) and rank.
constexpr int id(int type, int num) { return cardIdOf(type, num); }
