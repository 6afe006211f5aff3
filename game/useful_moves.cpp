#include "game/useful_moves.h"

#include <optional>

namespace {

constexpr int kKing = 13, kAce = 1;

struct Where {
  enum Kind { None, Pile, Stock } kind = None;
  int pile = 0;  // 1..7
  size_t index = 0;
};

bool isRegular(const TableCard& c) { return !c.wild && c.id >= 0 && c.id < 52; }

const TableCard* top(const std::vector<TableCard>& cards) { return cards.empty() ? nullptr : &cards.back(); }

// The first pile that takes card `c` lying on pile `from` (0 for the stock and waste), `under`
// the card it lies on (null at the bottom of its pile or in the waste).
std::optional<UsefulMove> pileTarget(const TableFacts& t, const TableCard& c, int from, const TableCard* under) {
  if (c.num == kKing) {
    // A king at the bottom of its pile would only leave one empty pile for another.
    if (from != 0 && !under) return std::nullopt;
    for (int q = 1; q <= 7; ++q)
      if (t.piles[size_t(q - 1)].empty() && t.pileMarkedEmpty[size_t(q - 1)])
        return UsefulMove{c.id, MoveTarget::EmptyPile, q, -1};
    return std::nullopt;
  }
  if (c.num == kAce || c.num == 0) return std::nullopt;
  for (int q = 1; q <= 7; ++q) {
    const TableCard* T = q == from ? nullptr : top(t.piles[size_t(q - 1)]);
    if (!T || !T->open || T->color == c.color || T->num != c.num + 1) continue;
    // Lying on an equal card already, the move changes nothing. A face-down card under it is
    // no such card: the move uncovers it, whatever it turns out to be.
    if (under && under->open && under->num == T->num) continue;
    return UsefulMove{c.id, MoveTarget::PileTop, q, T->id};
  }
  return std::nullopt;
}

std::optional<UsefulMove> foundationTarget(const TableFacts& t, const TableCard& c) {
  for (int f = 1; f <= 4; ++f) {
    const auto& cards = t.foundations[size_t(f - 1)];
    if (c.num == kAce) {
      if (cards.empty() && t.foundationMarkedEmpty[size_t(f - 1)]) return UsefulMove{c.id, MoveTarget::EmptyFoundation, f, -1};
      continue;
    }
    const TableCard* F = top(cards);
    if (F && F->open && !F->wild && F->type == c.type && F->num == c.num - 1)
      return UsefulMove{c.id, MoveTarget::FoundationTop, f, F->id};
  }
  return std::nullopt;
}

// Calls emit(move) for each useful move of the regular cards in hint order, until it returns
// true. `reach`: whether a card of the stock and waste list at a place can be played.
template <class Reach, class Emit>
bool searchRegular(const TableFacts& t, Reach&& reach, Emit&& emit) {
  std::array<Where, 52> where{};
  for (int p = 1; p <= 7; ++p) {
    const auto& cards = t.piles[size_t(p - 1)];
    for (size_t i = 0; i < cards.size(); ++i)
      if (isRegular(cards[i])) where[size_t(cards[i].id)] = {Where::Pile, p, i};
  }
  for (size_t i = 0; i < t.stock.size(); ++i)
    if (isRegular(t.stock[i])) where[size_t(t.stock[i].id)] = {Where::Stock, 0, i};

  for (size_t id = 0; id < where.size(); ++id) {
    const Where w = where[id];
    if (w.kind == Where::Pile) {
      const auto& cards = t.piles[size_t(w.pile - 1)];
      const TableCard& c = cards[w.index];
      if (!c.open) continue;
      if (auto m = pileTarget(t, c, w.pile, w.index > 0 ? &cards[w.index - 1] : nullptr); m && emit(*m)) return true;
      if (w.index + 1 == cards.size())
        if (auto m = foundationTarget(t, c); m && emit(*m)) return true;
    } else if (w.kind == Where::Stock) {
      const TableCard& c = t.stock[w.index];
      if (!reach(c, w.index)) continue;
      if (auto m = pileTarget(t, c, 0, nullptr); m && emit(*m)) return true;
      if (auto m = foundationTarget(t, c); m && emit(*m)) return true;
    }
  }
  return false;
}

// A wild card without identity can go onto an empty pile (as a king) or onto a pile's top that
// a card can be put on (ranks 3 to 13), where it takes the rank below.
bool wildHasDropPlace(const TableFacts& t, int from, bool atBottom) {
  for (int q = 1; q <= 7; ++q) {
    const auto& cards = t.piles[size_t(q - 1)];
    if (cards.empty()) {
      if (t.pileMarkedEmpty[size_t(q - 1)] && !(from != 0 && atBottom)) return true;
      continue;
    }
    if (q != from && cards.back().open && cards.back().num > 2) return true;
  }
  return false;
}

}  // namespace

bool isReadyForUseMainCard(int drawMode, bool wasteRecycled, size_t place, size_t count) {
  if (drawMode == 1) return true;
  if (drawMode != 3 || count == 0 || place >= count) return false;
  if (!wasteRecycled) return true;
  // The turns of this pass bring up n - 3, n - 6, ... as the waste's top, and finally the first
  // card when fewer than three are left.
  const size_t fromEnd = count - place;
  return fromEnd % 3 == 0 || place == 0;
}

std::vector<UsefulMove> findUsefulMoves(const TableFacts& t) {
  std::vector<UsefulMove> moves;
  searchRegular(
      t, [](const TableCard& c, size_t) { return c.open && c.wasteTop; },
      [&](const UsefulMove& m) {
        moves.push_back(m);
        return false;
      });
  return moves;
}

bool hasUsefulMove(const TableFacts& t) {
  const size_t n = t.stock.size();
  auto reach = [&](const TableCard&, size_t place) { return isReadyForUseMainCard(t.drawMode, t.wasteRecycled, place, n); };
  if (searchRegular(t, reach, [](const UsefulMove&) { return true; })) return true;
  if (t.wildCardMode == 1) return false;

  // A wild card waiting at home that can still be given an identity: the stock pays for it.
  for (const TableCard& h : t.home)
    if (t.wildStock > 0 && (t.multiUse || !h.spent)) return true;
  // A wild card in play.
  for (int p = 1; p <= 7; ++p) {
    const auto& cards = t.piles[size_t(p - 1)];
    for (size_t i = 0; i < cards.size(); ++i) {
      const TableCard& w = cards[i];
      if (!w.wild || !w.open) continue;
      const TableCard* under = i > 0 ? &cards[i - 1] : nullptr;
      // With an identity it plays as the card it stands for, on the tableau only.
      if (w.num != 0 ? pileTarget(t, w, p, under).has_value() : wildHasDropPlace(t, p, !under)) return true;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const TableCard& w = t.stock[i];
    if (w.wild && reach(w, i) && wildHasDropPlace(t, 0, false)) return true;
  }
  return false;
}
