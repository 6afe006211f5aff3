#pragma once
// The fixed places of the table, computed once from the centre of the visible area.

#include <array>

#include "engine/core/geometry.h"

struct TableGeometry {
  std::array<engine::Vec2, 7> piles;        // tableau piles 1 to 7
  engine::Vec2 stock;
  std::array<engine::Vec2, 3> homeSpots;    // wild card k uses spot k
  std::array<engine::Vec2, 4> foundations;  // above piles 1 to 4

  static TableGeometry forVisibleSize(engine::Size visible);
  engine::Vec2 pile(int number) const { return piles[size_t(number - 1)]; }
  engine::Vec2 foundation(int index1) const { return foundations[size_t(index1 - 1)]; }
  // The waste fans out left of the stock: place 0 is its top card, 1 and 2 the two under it;
  // older cards lie at place 2 too.
  engine::Vec2 wastePlace(int place) const;
};
