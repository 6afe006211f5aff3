#pragma once
// How an undo record is taken back, on plain values (no engine types): the kind of record, how a
// card returns onto a tableau pile, which cards a stock turn gave and which waste cards it
// covered, and where a recycled waste fans out again.

#include <cstddef>

enum class UndoKind { Recycle, Draw, Move };
// A recycle (133, 133) or a draw (8, 8) whose card still lies in the stock and waste; anything
// else is a move.
UndoKind undoKindOf(int prevStack, int newStack, bool cardInStock);

// The pile a card returns to, as undo finds it.
struct PileTop {
  bool exists = false;
  int id = -1;  // card id of the top
  bool open = false;
  int num = 0, color = 0;
};
// What to do before the returning card lands: nothing, turn the top face down, or (for a record
// that does not say what its move turned up) every face-up card of the pile; then the gap below
// the top where the card lands (20 on a face-down card, 35 on a face-up one).
struct PileReturn {
  enum class TurnDown { None, Top, AllFaceUp } turnDown = TurnDown::None;
  float gap = 35;
};
// `turnedUp` is the record's fact: the card its move turned up (an id), nothing (-1) or unknown
// (-2). Without the fact, a card that does not fit on the top (or an ace) means the move had
// uncovered that top, so the pile's face-up cards go face down.
PileReturn pileReturn(const PileTop& top, int returningNum, int returningColor, int turnedUp);

// A stock turn taken back: the cards it turned lie at positions first..last of the stock and
// waste list (they go back face down), and the waste cards it covered follow them
// (coveredFirst, up to three, which fan out again at places 0, 1 and 2).
struct DrawTakeBack {
  size_t first = 0, last = 0;
  size_t coveredFirst = 0, coveredCount = 0;
};
// `m` is the place of the record's card (the waste top the turn made); `turnedUpAt` the place of
// the last card the turn turned over, or npos when the record does not say (three cards are
// then assumed, as far as the list goes). One-card turns turn exactly the card at m and cover
// two.
DrawTakeBack drawTakeBack(int gameMode, size_t m, size_t turnedUpAt, size_t listSize);
constexpr size_t kNoPlace = size_t(-1);

// A recycled waste turned face up again: where card `index` of a list of `count` goes (fan place
// 0, 1 or 2) with its z-order, and when it starts. The fan's older cards keep a falling z-order
// in three-card play, so the card shown at the third place is the one that was shown there.
struct RecycleReturn {
  int place = 2;
  int z = 45;
  float delay = 0;
};
RecycleReturn recycleReturn(int gameMode, size_t index, size_t count);
// Touches stay blocked until every card of a recycled waste of `count` cards is back in the fan.
float recycleUndoBlock(size_t count);
