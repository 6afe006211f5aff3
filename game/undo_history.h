#pragma once
// The undo history: one record per recorded action, newest last, as parallel lists of plain ints
// (the saved game stores each list under its own key). A record names a card (its id; wild card
// k is 100 + k), where it went and where it came from: a move (from, to), a stock turn (8, 8) or
// a recycle of the waste (133, 133).
//
// Two facts per record say what the action changed besides moving cards, so that undo takes back
// exactly that. A record restored without them reads kUnknown, and undo then falls back to
// judging by the cards alone (whether the returning card fits on the pile).

#include <cstddef>
#include <vector>

struct UndoRecord {
  int card = -1, newStack = 0, prevStack = 0;
  int turnedUp = -1;
  int gaveIdentity = 0;
};

struct UndoHistory {
  static constexpr int kNothing = -1;  // the action turned no card face up
  static constexpr int kUnknown = -2;  // not recorded: undo judges by the cards

  std::vector<int> UndoCardList, UndoPrevStack, UndoNewStack;
  // A move: the card that the follow-up check turned face up on the pile the move left. A stock
  // turn: the last card it turned over (the one that went deepest into the fan), so that undo
  // knows how many it turned. Else kNothing.
  std::vector<int> UndoTurnedUp;
  // 1 when the move gave a wild card its identity (undo takes it away again), else 0.
  std::vector<int> UndoGaveIdentity;

  void append(int cardId, int newStack, int prevStack, int turnedUp = kNothing, int gaveIdentity = 0) {
    UndoCardList.push_back(cardId);
    UndoNewStack.push_back(newStack);
    UndoPrevStack.push_back(prevStack);
    UndoTurnedUp.push_back(turnedUp);
    UndoGaveIdentity.push_back(gaveIdentity);
  }
  size_t size() const { return UndoCardList.size(); }
  bool empty() const { return UndoCardList.empty(); }
  UndoRecord at(size_t i) const {
    return {UndoCardList[i], UndoNewStack[i], UndoPrevStack[i], UndoTurnedUp[i], UndoGaveIdentity[i]};
  }
  UndoRecord back() const { return at(size() - 1); }
  void popBack() {
    if (empty()) return;
    for (auto* list : {&UndoCardList, &UndoPrevStack, &UndoNewStack, &UndoTurnedUp, &UndoGaveIdentity}) list->pop_back();
  }
  void clear() { *this = UndoHistory{}; }

  // A card was turned face up on pile `pile`: the newest move that took cards off that pile
  // uncovered it (anything put on the pile since would lie over it, face up).
  void noteTurnedUp(int pile, int cardId) {
    for (size_t i = size(); i-- > 0;) {
      if (UndoPrevStack[i] != pile || UndoNewStack[i] == pile) continue;
      if (UndoTurnedUp[i] < 0) UndoTurnedUp[i] = cardId;
      return;
    }
  }
  void setLastTurnedUp(int cardId) {
    if (!empty()) UndoTurnedUp.back() = cardId;
  }
  void setLastGaveIdentity() {
    if (!empty()) UndoGaveIdentity.back() = 1;
  }
};
