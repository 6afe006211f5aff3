#pragma once
// The wild-card panel's state (popup layer 4): the candidate cards it shows, which one is chosen,
// and where the wild card was dropped.

#include <array>

class Card;

struct WildCardPanel {
  // Up to six slots; a choice fills the first two.
  std::array<Card*, 6> candidates{};
  int chosen = 0;
  Card* targetCard = nullptr;  // the tableau card the wild card was dropped on
  int targetPile = 0;          // 1..7 for an empty pile, 0 when the target is a card
  void clearTarget() {
    chosen = 0;
    targetCard = nullptr;
    targetPile = 0;
  }
};
