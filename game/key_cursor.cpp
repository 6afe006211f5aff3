#include "game/key_cursor.h"

#include <cmath>
#include <limits>

namespace {

// The spot by which a column is entered: its top card across a row, its deepest open card from above.
size_t entry(const std::vector<CursorSpot>& spots, size_t anyOfColumn, bool fromAbove) {
  size_t best = anyOfColumn;
  for (size_t i = 0; i < spots.size(); ++i) {
    if (!spots[i].sameColumn(spots[anyOfColumn])) continue;
    if (fromAbove ? spots[i].depth < spots[best].depth : spots[i].depth > spots[best].depth) best = i;
  }
  return best;
}

// The column of `row` nearest to x, strictly on one side when `side` is -1 or +1.
std::optional<size_t> nearestInRow(const std::vector<CursorSpot>& spots, int row, float x, int side) {
  std::optional<size_t> best;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < spots.size(); ++i) {
    const CursorSpot& s = spots[i];
    if (s.row != row) continue;
    const float d = s.x - x;
    if ((side < 0 && d >= -0.5f) || (side > 0 && d <= 0.5f)) continue;
    if (std::fabs(d) < bestDistance) {
      bestDistance = std::fabs(d);
      best = i;
    }
  }
  return best;
}

}  // namespace

size_t moveCursor(const std::vector<CursorSpot>& spots, size_t from, CursorMove move) {
  if (spots.empty() || from >= spots.size()) return 0;
  const CursorSpot& at = spots[from];
  switch (move) {
    case CursorMove::Next: return (from + 1) % spots.size();
    case CursorMove::Previous: return (from + spots.size() - 1) % spots.size();
    case CursorMove::Left:
    case CursorMove::Right: {
      const auto to = nearestInRow(spots, at.row, at.x, move == CursorMove::Left ? -1 : 1);
      return to ? entry(spots, *to, false) : from;
    }
    case CursorMove::Up:
    case CursorMove::Down: {
      const bool up = move == CursorMove::Up;
      // Along the column first: up is towards the deeper cards, drawn higher.
      std::optional<size_t> along;
      for (size_t i = 0; i < spots.size(); ++i) {
        if (!spots[i].sameColumn(at)) continue;
        const int d = spots[i].depth;
        if (up ? d < at.depth && (!along || d > spots[*along].depth) : d > at.depth && (!along || d < spots[*along].depth))
          along = i;
      }
      if (along) return *along;
      // Then the nearest column of the next row that has any.
      for (int row = at.row + (up ? -1 : 1); row >= 0 && row <= 2; row += up ? -1 : 1) {
        if (const auto to = nearestInRow(spots, row, at.x, 0)) return entry(spots, *to, !up);
      }
      return from;
    }
  }
  return from;
}

size_t findCursor(const std::vector<CursorSpot>& spots, const CursorSpot& was) {
  for (size_t i = 0; i < spots.size(); ++i)
    if (spots[i] == was) return i;
  for (size_t i = 0; i < spots.size(); ++i)
    if (spots[i].sameColumn(was)) return entry(spots, i, false);
  return 0;
}

const char* cursorPlaceName(CursorPlace place) {
  switch (place) {
    case CursorPlace::Pile: return "pile";
    case CursorPlace::Stock: return "stock";
    case CursorPlace::Waste: return "waste";
    case CursorPlace::Foundation: return "foundation";
    case CursorPlace::Home: return "home";
  }
  return "?";
}
