#pragma once
// The keyboard cursor's places and its moves: a pure rule over the spots the table offers, in
// the order Tab visits them (piles left to right, each from its deepest open card to its top,
// then the stock, the waste, the foundations and the home spots). Arrows follow the table's
// rows: the foundations, waste and stock above, the piles, the home spots below.

#include <optional>
#include <vector>

enum class CursorPlace { Pile, Stock, Waste, Foundation, Home };

struct CursorSpot {
  CursorPlace place = CursorPlace::Pile;
  int number = 1;  // pile 1..7, foundation 1..4, home spot 0..1; 0 for the stock and the waste
  int depth = -1;  // on a pile: the card's index in it; -1 for the empty pile's place
  float x = 0;     // where it lies across the table (board units)
  int row = 1;     // 0 above the piles, 1 the piles, 2 below them
  bool sameColumn(const CursorSpot& o) const { return place == o.place && number == o.number; }
  bool operator==(const CursorSpot& o) const { return sameColumn(o) && depth == o.depth; }
};

enum class CursorMove { Left, Right, Up, Down, Next, Previous };

// The spot `move` leads to from spots[from]; `from` itself where nothing lies that way.
// Left and Right enter a pile at its top card; Down enters it at its deepest open card.
size_t moveCursor(const std::vector<CursorSpot>& spots, size_t from, CursorMove move);

// Where a cursor that stood on `was` stands on a changed table: the same spot, else its column's
// top (a pile shorter now), else the first spot.
size_t findCursor(const std::vector<CursorSpot>& spots, const CursorSpot& was);

const char* cursorPlaceName(CursorPlace place);
