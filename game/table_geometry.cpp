/*
 * Lays out the table by fixed offsets from the centre, without scaling them to the visible size.
 */
#include "game/table_geometry.h"

#include "game/table_constants.h"

TableGeometry TableGeometry::forVisibleSize(engine::Size visible) {
  const float cx = visible.width / 2, cy = visible.height / 2;
  TableGeometry g;
  // Pile 4 sits on the centre line; pile 1 lies 300 left of it, pile 7 300 right. The foundations
  // below reuse these x values.
  for (int k = 1; k <= 7; ++k) g.piles[size_t(k - 1)] = {cx + 100.0f * float(k - 4), cy + 220};
  g.stock = {cx + 300, cy + 440};
  g.homeSpots = {engine::Vec2{cx - 300, cy - 440}, engine::Vec2{cx - 240, cy - 440}, engine::Vec2{cx - 220, cy - 440}};
  for (int f = 1; f <= 4; ++f) g.foundations[size_t(f - 1)] = {g.piles[size_t(f - 1)].x, cy + 440};
  return g;
}

engine::Vec2 TableGeometry::wastePlace(int place) const {
  const float dx = place <= 0 ? table::kWasteTopDx : place == 1 ? table::kWasteSecondDx : table::kWasteThirdDx;
  return {stock.x - dx, stock.y};
}
