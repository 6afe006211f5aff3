#pragma once
// The game's own rules on a plain table, written for clarity rather than speed: what a player
// may do next and what it does. The search uses its own compact form of these rules; this one
// turns its answers into moves the game can replay, checks them, and lets tests compare the two.
//
// The rules, as the game plays them:
// - The stock turns one or three cards; an empty stock turns the waste back over, without end.
// - Only the waste top, the top card of a foundation and any face-up tableau card (with the
//   cards on it) can be picked up.
// - A tableau pile takes a card one rank lower and of the other colour; an empty pile only a
//   king. A foundation takes the next card of its suit, never a card carrying others; an ace
//   any empty foundation. A foundation's top card may go back onto a pile (never an ace).
// - A wild card without an identity, or one taken from home, dropped on a pile top of rank 3
//   or higher becomes one rank lower and the other colour; on an empty pile a king of the colour
//   chosen. Each identity costs one from the stock. A wild card never goes to a foundation.
// - A wild card that has an identity moves as that card. A double tap sends a wild card from a
//   pile top or the waste home, taking its identity away; it is spent (greyed, unusable for the
//   deal) when the multi-use option is off and it had an identity, or when the stock is empty.
// - Only the upper wild card at home (spot 1 of 2, or spot 0 of 1) that is not spent can be
//   picked up.

#include <string>
#include <vector>

#include "game/solver/table.h"

namespace solver {

// Empty when the game could hold this table; else what is wrong with it.
std::string checkTable(const Table& table);

// Every move the player can make, in a fixed order. A face-down pile top counts as turned up
// (the game turns it a moment after the move that uncovered it).
std::vector<Move> legalMoves(const Table& table);

// Makes a move of legalMoves(); false, with the table unchanged, for any other. A Wild move may
// name either suit of the colour (the game picks one at random).
bool applyMove(Table& table, const Move& move);

// All 52 regular cards on the foundations.
bool isWon(const Table& table);

// Turns up face-down pile tops, as the game does after every move.
void turnUpPileTops(Table& table);

}  // namespace solver
