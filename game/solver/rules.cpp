/*
 * Holds the full rules on a Table: checking it, listing its moves and playing one. applyMove()
 * plays only what legalMoves() lists, and both first bring the table to the same normal form, so a
 * rule about what may move belongs in legalMoves(). Stock and waste share one list, face-down
 * cards first; the first face-up card is the waste top, and turning or recycling flips flags
 * without moving cards. The code leans on that order and on the sequences checkTable() verifies.
 */
#include "game/solver/rules.h"

#include <algorithm>
#include <cstdio>

namespace solver {
namespace {

struct Facts {
  int num, type, color;
  bool wild;
};

// A regular card's facts come from its id and its own fields are ignored; a wild card's come from
// its fields, with num 0 while it has no identity.
Facts factsOf(const TableCard& c) {
  if (isWildId(c.id)) return {c.num, c.type, c.color, true};
  return {numOfId(c.id), typeOfId(c.id), colorOfId(c.id), false};
}

bool isPile(int s) { return s >= kFirstPile && s <= kLastPile; }
bool isFoundation(int s) { return s >= kFirstFoundation && s <= kLastFoundation; }
bool wildsInPlay(const Table& t) { return t.wild.mode != 1 && t.wild.total > 0; }

size_t faceDownCount(const std::vector<TableCard>& s) {
  size_t k = 0;
  while (k < s.size() && !s[k].faceUp) ++k;
  return k;
}

// Home spots the game would have given: a lone usable card of two waits on the second spot.
void resolveHomeSpots(Table& t) {
  auto& home = t.stacks[kHome];
  for (size_t i = 0; i < home.size(); ++i) {
    if (home[i].homeSpot >= 0) continue;
    if (home.size() == 1)
      home[i].homeSpot = t.wild.total >= 2 && !home[i].spent ? 1 : 0;
    else
      home[i].homeSpot = int(i);
  }
}

// One spot serves at a time: spot 1 with two wild cards in the deal (1 + 1 == 2), spot 0 with one.
// With two, the card on spot 0 waits until take() moves it up.
bool pickableAtHome(const Table& t, const TableCard& c) {
  // An empty stock greys every card at home.
  return c.faceUp && !c.spent && t.wildStock > 0 && c.homeSpot + 1 == std::min(t.wild.total, 2);
}

bool sameColourSuit(int type, int color) { return color == 0 ? (type == 1 || type == 2) : (type == 3 || type == 4); }

void normalize(Table& t) {
  turnUpPileTops(t);
  resolveHomeSpots(t);
}

}  // namespace

void turnUpPileTops(Table& t) {
  for (int p = kFirstPile; p <= kLastPile; ++p)
    if (!t.stacks[size_t(p)].empty()) t.stacks[size_t(p)].back().faceUp = true;
}

// Returns the first problem found as text, or an empty string. Stack 0 is not looked at, so a
// regular card lying there is reported as missing.
std::string checkTable(const Table& t) {
  char buf[96];
  if (t.draw != 1 && t.draw != 3) return "the stock turns 1 or 3 cards";
  const bool wilds = wildsInPlay(t);
  if (wilds && t.wild.total > 2) return "at most two wild cards";
  std::array<int, 52> seen{};
  std::array<int, 2> seenWild{};
  for (int s = 1; s < kStackCount; ++s) {
    const auto& stack = t.stacks[size_t(s)];
    for (size_t i = 0; i < stack.size(); ++i) {
      const TableCard& c = stack[i];
      if (isWildId(c.id)) {
        const int k = c.id - kWildIdBase;
        if (k < 0 || k > 1) return "unknown card id " + std::to_string(c.id);
        if (++seenWild[size_t(k)] > 1) return cardName(c.id) + " lies twice";
        if (!wilds) {
          if (s != kHome) return cardName(c.id) + " is out of play but lies on the table";
          continue;
        }
        if (k >= t.wild.total) return cardName(c.id) + " is not in this deal";
        if (c.num != 0 && (c.num < 1 || c.num > 13 || !sameColourSuit(c.type, c.color)))
          return cardName(c.id) + " has no valid identity";
        if (c.num != 0 && !isPile(s)) return cardName(c.id) + " has an identity off the tableau";
        if (s == kHome && c.homeSpot > 1) return cardName(c.id) + " waits on an unknown home spot";
        if (isFoundation(s)) return "a wild card lies on a foundation";
      } else {
        if (c.id < 0 || c.id > 51) return "unknown card id " + std::to_string(c.id);
        if (++seen[size_t(c.id)] > 1) return cardName(c.id) + " lies twice";
        if (s == kHome) return cardName(c.id) + " lies at home";
      }
    }
  }
  // Duplicates were refused above, so past this loop each regular card lies on the table exactly
  // once. A wild card that is absent is not reported.
  for (int id = 0; id < 52; ++id)
    if (!seen[size_t(id)]) return cardName(id) + " is missing";

  for (int p = kFirstPile; p <= kLastPile; ++p) {
    const auto& pile = t.stacks[size_t(p)];
    const size_t down = faceDownCount(pile);
    for (size_t i = down; i < pile.size(); ++i) {
      // A face-down top is fine (the game turns it up); face-down cards above face-up ones are not.
      if (!pile[i].faceUp && i + 1 != pile.size()) {
        std::snprintf(buf, sizeof buf, "pile %d: a face-down card lies on a face-up one", p);
        return buf;
      }
    }
    size_t upFrom = down;
    if (upFrom == pile.size() && upFrom > 0) --upFrom;  // the face-down top, turned up
    // The pair test includes a face-down top on a face-up card, since it will be turned up: a
    // black 8 face down on a red 9 passes, a red 8 does not.
    for (size_t i = upFrom; i + 1 < pile.size(); ++i) {
      const Facts a = factsOf(pile[i]), b = factsOf(pile[i + 1]);
      // A wild card without an identity takes nothing on it and lies on nothing face up.
      if (a.num == 0 || b.num == 0 || b.num != a.num - 1 || b.color == a.color) {
        std::snprintf(buf, sizeof buf, "pile %d: the face-up cards are out of sequence", p);
        return buf;
      }
    }
  }
  const auto& stock = t.stacks[kStock];
  for (size_t i = faceDownCount(stock); i < stock.size(); ++i)
    if (!stock[i].faceUp) return "stock: a face-down card lies among the waste";
  for (int f = kFirstFoundation; f <= kLastFoundation; ++f) {
    const auto& found = t.stacks[size_t(f)];
    for (size_t i = 0; i < found.size(); ++i) {
      const int id = found[i].id;
      // Index 0 must hold an ace, index 1 a two and so on. Any suit may take any foundation, and
      // two foundations cannot share a suit because that would need its ace twice.
      if (numOfId(id) != int(i) + 1 || typeOfId(id) != typeOfId(found[0].id)) {
        std::snprintf(buf, sizeof buf, "foundation %d: not one suit from the ace up", f - kFirstFoundation + 1);
        return buf;
      }
    }
  }
  return {};
}

std::vector<Move> legalMoves(const Table& table) {
  Table t = table;
  normalize(t);
  std::vector<Move> out;
  const bool wilds = wildsInPlay(t);
  // For wild cards already on a pile or the waste; one at home needs wildStock above 0 whatever
  // useBeyondStock says.
  const bool bareUsable = wilds && (t.wildStock > 0 || t.wild.useBeyondStock);

  const auto& stock = t.stacks[kStock];
  const size_t down8 = faceDownCount(stock);
  if (down8 > 0) {
    // Names the card that will become the waste top. With 5 face-down cards that is index 2 when
    // turning 3 and index 4 when turning 1; with fewer than 3 left, turning 3 ends at index 0.
    const size_t top = t.draw == 3 ? (down8 >= 3 ? down8 - 3 : 0) : down8 - 1;
    out.push_back({Move::Kind::Turn, stock[top].id, kStock, kStock});
  } else if (!stock.empty()) {
    out.push_back({Move::Kind::Recycle, stock[0].id, kStock, kStock});
  }

  auto pileTop = [&](int p) -> const TableCard* {
    const auto& pile = t.stacks[size_t(p)];
    return pile.empty() ? nullptr : &pile.back();
  };
  // Moves as a card of rank num and this colour, onto pile tops (or empty piles for a king).
  auto tableauMoves = [&](int id, int num, int color, int from) {
    for (int p = kFirstPile; p <= kLastPile; ++p) {
      if (p == from) continue;
      const TableCard* top = pileTop(p);
      if (!top) {
        if (num == 13) out.push_back({Move::Kind::Card, id, from, p});
        continue;
      }
      const Facts tf = factsOf(*top);
      if (top->faceUp && tf.num == num + 1 && tf.color != color) out.push_back({Move::Kind::Card, id, from, p});
    }
  };
  auto cardMoves = [&](const TableCard& c, int from, bool carries) {
    const Facts f = factsOf(c);
    // A wild card with an identity moves about the piles as that card but is never offered a
    // foundation.
    if (f.wild) {
      tableauMoves(c.id, f.num, f.color, from);
      return;
    }
    if (f.num == 1) {
      if (isFoundation(from)) return;  // an ace on a foundation stays
      for (int fs = kFirstFoundation; fs <= kLastFoundation; ++fs)
        if (t.stacks[size_t(fs)].empty()) out.push_back({Move::Kind::Card, c.id, from, fs});
      return;
    }
    if (!isFoundation(from) || t.foundationToTableau) tableauMoves(c.id, f.num, f.color, from);
    if (carries) return;  // a foundation never takes a card with cards on it
    for (int fs = kFirstFoundation; fs <= kLastFoundation; ++fs) {
      const auto& found = t.stacks[size_t(fs)];
      if (fs != from && !found.empty() && typeOfId(found.back().id) == f.type && numOfId(found.back().id) == f.num - 1)
        out.push_back({Move::Kind::Card, c.id, from, fs});
    }
  };
  // A wild card taking an identity: one rank under a pile top of rank 3 or more, or a king.
  auto placements = [&](const TableCard& w, int from) {
    for (int p = kFirstPile; p <= kLastPile; ++p) {
      if (p == from) continue;
      const TableCard* top = pileTop(p);
      if (!top) {
        // On an empty pile it may be a king of either colour. The type only stands for the colour
        // here: 1 for black, 3 for red.
        out.push_back({Move::Kind::Wild, w.id, from, p, 13, 1, 0});
        out.push_back({Move::Kind::Wild, w.id, from, p, 13, 3, 1});
        continue;
      }
      const Facts tf = factsOf(*top);
      // A red 9 (colour 1) gives num 8, type 1, colour 0. A top without an identity has num 0 and
      // fails the test.
      if (top->faceUp && tf.num > 2)
        out.push_back({Move::Kind::Wild, w.id, from, p, tf.num - 1, tf.color == 0 ? 3 : 1, 1 - tf.color});
    }
  };

  for (int p = kFirstPile; p <= kLastPile; ++p) {
    const auto& pile = t.stacks[size_t(p)];
    for (size_t i = faceDownCount(pile); i < pile.size(); ++i) {
      const TableCard& c = pile[i];
      const bool carries = i + 1 < pile.size();
      if (isWildId(c.id) && c.num == 0) {
        if (bareUsable) placements(c, p);
      } else {
        cardMoves(c, p, carries);
      }
      if (isWildId(c.id) && !carries) out.push_back({Move::Kind::Home, c.id, p, kHome});
    }
  }
  if (down8 < stock.size()) {
    const TableCard& c = stock[down8];
    if (isWildId(c.id)) {
      if (bareUsable) placements(c, kStock);
      out.push_back({Move::Kind::Home, c.id, kStock, kHome});
    } else {
      cardMoves(c, kStock, false);
    }
  }
  for (int fs = kFirstFoundation; fs <= kLastFoundation; ++fs)
    if (!t.stacks[size_t(fs)].empty()) cardMoves(t.stacks[size_t(fs)].back(), fs, false);
  if (wilds)
    for (const TableCard& w : t.stacks[kHome])
      if (pickableAtHome(t, w)) placements(w, kHome);
  return out;
}

// Returns false for a move that is not legal; even then face-down pile tops have been turned up
// and missing home spots filled in.
bool applyMove(Table& t, const Move& m) {
  normalize(t);
  const std::vector<Move> legal = legalMoves(t);
  const bool found = std::any_of(legal.begin(), legal.end(), [&](const Move& l) {
    // A wild card may be given either suit of its colour: the list offers a black 8 as type 1, and
    // type 2 is accepted and stored too.
    if (m.kind != Move::Kind::Wild) return l == m;
    return l.kind == m.kind && l.card == m.card && l.from == m.from && l.to == m.to && l.num == m.num &&
           l.color == m.color && sameColourSuit(m.type, m.color);
  });
  if (!found) return false;

  auto& stock = t.stacks[kStock];
  auto& home = t.stacks[kHome];
  // Takes the named card (and, from a pile, every card on it) out of its stack.
  auto take = [&](int stack, int id) {
    auto& s = t.stacks[size_t(stack)];
    std::vector<TableCard> moved;
    // Only the waste top can leave the stock, so the id is not needed.
    if (stack == kStock) {
      const size_t top = faceDownCount(s);
      moved.push_back(s[top]);
      s.erase(s.begin() + std::ptrdiff_t(top));
      return moved;
    }
    auto it = std::find_if(s.begin(), s.end(), [&](const TableCard& c) { return c.id == id; });
    if (isPile(stack)) {
      moved.assign(it, s.end());
      s.erase(it, s.end());
    } else {
      moved.push_back(*it);
      s.erase(it);
    }
    // The card left behind moves to the spot that can be picked from.
    if (stack == kHome && !home.empty() && t.wild.total >= 2) home.front().homeSpot = 1;
    return moved;
  };
  auto greyHomeIfEmpty = [&] {
    if (t.wildStock <= 0)
      for (TableCard& w : home) w.spent = true;
  };

  switch (m.kind) {
    case Move::Kind::Turn: {
      const size_t down = faceDownCount(stock);
      // With 5 face-down cards, indexes 2 to 4 turn up and index 2 becomes the waste top. Fewer
      // than 3 are turned when fewer are left.
      const size_t n = t.draw == 3 ? std::min<size_t>(3, down) : 1;
      for (size_t i = down - n; i < down; ++i) stock[i].faceUp = true;
      break;
    }
    case Move::Kind::Recycle:
      // The order stays, so the next pass meets the same cards in the same order.
      for (TableCard& c : stock) c.faceUp = false;
      break;
    case Move::Kind::Card: {
      std::vector<TableCard> moved = take(m.from, m.card);
      auto& dest = t.stacks[size_t(m.to)];
      dest.insert(dest.end(), moved.begin(), moved.end());
      break;
    }
    case Move::Kind::Wild: {
      std::vector<TableCard> moved = take(m.from, m.card);
      TableCard& w = moved.front();
      w.num = m.num;
      w.type = m.type;
      w.color = m.color;
      w.homeSpot = -1;
      // Can go below 0 when useBeyondStock lets a wild card take an identity with none left, hence
      // the <= 0 tests.
      --t.wildStock;
      greyHomeIfEmpty();
      t.stacks[size_t(m.to)].push_back(w);
      break;
    }
    case Move::Kind::Home: {
      TableCard w = take(m.from, m.card).front();
      // Read before the reset below, because with multiUse off a card that comes home with an
      // identity is spent.
      const bool hadIdentity = w.num != 0;
      w.num = w.type = w.color = 0;
      w.faceUp = true;
      w.spent = (!t.wild.multiUse && hadIdentity) || t.wildStock <= 0;
      // The first spot the other wild card does not hold.
      w.homeSpot = !home.empty() && home.front().homeSpot == 0 ? 1 : 0;
      home.push_back(w);
      // The rule above gives a lone card spot 0, where it could not be picked with two wild cards
      // in the deal.
      if (home.size() == 1 && t.wild.total >= 2 && !w.spent) home.back().homeSpot = 1;
      if (home.size() == 2) greyHomeIfEmpty();
      break;
    }
  }
  // Turning up a bared card is part of the move that bared it, so there is no separate move for
  // it.
  turnUpPileTops(t);
  return true;
}

// Counting is enough because cards reach a foundation in sequence; wild cards still on the piles
// do not matter.
bool isWon(const Table& t) {
  for (int f = kFirstFoundation; f <= kLastFoundation; ++f)
    if (t.stacks[size_t(f)].size() != 13) return false;
  return true;
}

std::string cardName(int id) {
  if (isWildId(id)) return "wild " + std::to_string(id);
  if (id < 0 || id > 51) return "?";
  static const char ranks[] = "A23456789TJQK";
  static const char suits[] = "SCHD";
  return {ranks[numOfId(id) - 1], suits[typeOfId(id) - 1]};
}

std::string describe(const Move& m) {
  auto place = [](int s) { return s == kHome ? std::string("home") : std::to_string(s); };
  switch (m.kind) {
    case Move::Kind::Turn: return "turn";
    case Move::Kind::Recycle: return "recycle";
    case Move::Kind::Card: return cardName(m.card) + " " + place(m.from) + ">" + place(m.to);
    case Move::Kind::Wild: {
      static const char ranks[] = "A23456789TJQK";
      // A move need not be legal to be described, so a rank out of range shows as ? instead of
      // indexing past the letters.
      const char rank = m.num >= 1 && m.num <= 13 ? ranks[m.num - 1] : '?';
      return cardName(m.card) + " " + place(m.from) + ">" + place(m.to) + " as " + rank + (m.color ? " red" : " black");
    }
    case Move::Kind::Home: return cardName(m.card) + " " + place(m.from) + ">home";
  }
  return {};
}

}  // namespace solver
