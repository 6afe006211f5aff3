/*
 * Works out how an undo record is reversed, from plain numbers and without keeping state.
 * undoKindOf picks the case; the other functions give the faces, list positions, z-orders and
 * delays needed to take it back.
 */
#include "game/undo_rules.h"

#include <algorithm>

#include "game/table_constants.h"
#include "game/undo_history.h"

UndoKind undoKindOf(int prevStack, int newStack, bool cardInStock) {
  // A recycle's two stacks are equal as well, so testing for a draw first would take it for one.
  if (prevStack == table::kRecycleMarker && cardInStock) return UndoKind::Recycle;
  if (prevStack == newStack && cardInStock) return UndoKind::Draw;
  return UndoKind::Move;
}

PileReturn pileReturn(const PileTop& top, int returningNum, int returningColor, int turnedUp) {
  PileReturn r;
  if (!top.exists) return r;
  if (turnedUp == UndoHistory::kUnknown) {
    const bool fits = top.num == returningNum + 1 && top.color != returningColor && returningNum != 1;
    if (!fits) {
      r.turnDown = PileReturn::TurnDown::AllFaceUp;
      r.gap = table::kDealRowStep;
    }
    return r;
  }
  bool endsOpen = top.open;
  // With the fact known, only the very card the move uncovered goes face down; the gap then
  // follows the face the top ends with.
  if (turnedUp >= 0 && top.open && top.id == turnedUp) {
    r.turnDown = PileReturn::TurnDown::Top;
    endsOpen = false;
  }
  r.gap = endsOpen ? table::kPlacedStep : table::kDealRowStep;
  return r;
}

DrawTakeBack drawTakeBack(int gameMode, size_t m, size_t turnedUpAt, size_t listSize) {
  DrawTakeBack d;
  d.first = d.last = m;
  size_t covers = 2;
  if (gameMode == 3) {
    covers = 3;
    // With m = 4 in a list of 9, a known place of 5 gives last = 5 and covers 6 to 8; an unknown
    // one gives last = 6 and covers 7 and 8.
    const bool known = turnedUpAt != kNoPlace && turnedUpAt >= m && turnedUpAt <= m + 2 && turnedUpAt < listSize;
    d.last = known ? turnedUpAt : std::min(m + 2, listSize - 1);
  }
  d.coveredFirst = d.last + 1;
  d.coveredCount = d.coveredFirst < listSize ? std::min(covers, listSize - d.coveredFirst) : 0;
  return d;
}

RecycleReturn recycleReturn(int gameMode, size_t index, size_t count) {
  RecycleReturn r;
  const size_t visited = count - index;  // the list is walked from its last card
  r.delay = table::kRecycleUndoStartDelay + table::kRecycleUndoPerCard * float(visited);
  r.place = index < 2 ? int(index) : 2;
  r.z = table::wasteFanZ(r.place);
  if (gameMode == 3 && index >= 3) r.z = table::kWasteOlderStartZ - int(index - 3);
  return r;
}

float recycleUndoBlock(size_t count) {
  // Index 0 starts last in recycleReturn, after `count` steps, so its delay plus flip and slide
  // spans the whole animation.
  const float animation = table::kRecycleUndoStartDelay + table::kRecycleUndoPerCard * float(count) +
                          table::kRecycleUndoFlipWait + table::kRecycleUndoSlide;
  return std::max(table::kRecycleUndoBlock, animation);
}
