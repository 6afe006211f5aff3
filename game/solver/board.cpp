// The search's compact table:
//   small helpers       piles, stock cursor, wild-card uses, safe moves home
//   tests of a use      what could take a card next (someoneFits, descentUseful, kingWaiting)
//   the stock           which cards can be brought up (reachable)
//   buildBoard, apply   from a table, a step, the safe moves (applySafeMoves)
//   generate            the moves worth trying
//   fingerprint         the seen set's key
//   replayStep          a step as the game's moves, checked on the reference rules
//
// Why a pruned move never loses a win: a move that only prepares another (a stock card brought
// out with one card per turn, a run moved off a face-up card, a wild card placed from home) can
// always be made later, right before the move it prepares, since nothing in between needs it. So
// it is tried only when that next move is possible at once (and the search holds it to that).
// Tests hold the verdicts against an exhaustive search of the game's moves.
#include "game/solver/board.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "game/solver/rules.h"

namespace solver::detail {
namespace {

uint64_t below(int i) { return i >= 64 ? ~0ull : (1ull << i) - 1; }

// The waste top after the cards before index i left the list: the next card at or after i.
uint8_t cursorFrom(const Deal& d, uint64_t stock, int i) {
  const uint64_t rest = stock & ~below(i);
  return rest ? uint8_t(std::countr_zero(rest)) : uint8_t(d.stockSize);
}

void popPile(const Deal& d, Board& b, int p, int newLen) {
  auto& run = b.run[size_t(p)];
  std::fill(run.begin() + newLen, run.begin() + b.len[size_t(p)], Code(0));
  b.len[size_t(p)] = uint8_t(newLen);
  b.dirty |= uint8_t(1 << p);
  if (newLen == 0 && b.down[size_t(p)] > 0) {
    b.run[size_t(p)][0] = d.hidden[size_t(p)][--b.down[size_t(p)]];
    b.len[size_t(p)] = 1;
  }
}

void popStock(const Deal& d, Board& b, int i) {
  b.stock &= ~(1ull << i);
  b.cursor = cursorFrom(d, b.stock, i);
}

Code top(const Board& b, int p) { return b.run[size_t(p)][size_t(b.len[size_t(p)] - 1)]; }

// Identity of a wild card dropped on pile p (colour for an empty pile's king).
Code identityOn(const Board& b, int p, int kingColour) {
  if (b.len[size_t(p)] == 0) return wildCode(13, kingColour);
  const Code t = top(b, p);
  return wildCode(rankOf(t) - 1, 1 - colourOf(t));
}

void spendUse(Board& b) {
  // Below zero (on credit) the amount no longer matters.
  if (b.uses > 0) --b.uses;
  if (b.uses <= 0) b.home = 0;  // an empty stock greys every card at home
}

void sendHome(const Deal& d, Board& b, Code w) {
  const bool spent = (!d.multiUse && rankOf(w) != 0) || b.uses <= 0;
  if (!spent) ++b.home;
}

bool fitsFoundation(const Board& b, Code c) { return !isWild(c) && b.found[size_t(suitOf(c))] == rankOf(c) - 1; }

// Nothing that could ever lie on this card is still off the foundations.
bool safeHome(const Board& b, Code c) {
  const int r = rankOf(c);
  if (r <= 2) return true;
  const int s = suitOf(c), other = colourOf(c) ? 0 : 2;
  return b.found[size_t(other)] >= r - 1 && b.found[size_t(other + 1)] >= r - 1 && b.found[size_t(s ^ 1)] >= r - 2;
}

bool inStock(const Deal& d, const Board& b, Code c) {
  const int i = d.stockIndex[size_t(c & 63)];
  return !isWild(c) && i >= 0 && (b.stock >> i & 1);
}

// What the table offers at a glance, gathered once per table for the move tests below.
struct Supply {
  std::array<std::array<uint8_t, 2>, 16> faceUp{};  // face-up pile cards by rank and colour
  bool bareWild = false;  // a wild card without identity on a pile top or in the stock
};

Supply supplyOf(const Deal& d, const Board& b) {
  Supply s;
  for (int p = 0; p < 7; ++p) {
    for (int i = 0; i < b.len[size_t(p)]; ++i) {
      const Code c = b.run[size_t(p)][size_t(i)];
      ++s.faceUp[size_t(rankOf(c))][size_t(colourOf(c))];
      s.bareWild = s.bareWild || c == kBareWild;
    }
  }
  // Only a deal with wild cards has bare ones in the stock.
  for (int i = 0; d.wilds && i < d.stockSize && !s.bareWild; ++i)
    s.bareWild = (b.stock >> i & 1) && d.stock[size_t(i)] == kBareWild;
  return s;
}

// Could some card be laid next on a card of this rank and colour? `moved` (the card whose move is
// under test) does not count. `home` and `uses` as they will stand after that move.
bool someoneFits(const Deal& d, const Board& b, const Supply& sup, int rank, int colour, Code moved, int home,
                 int uses) {
  const int need = rank - 1;
  if (need < 2) return false;  // aces never go onto the tableau
  const int ncol = 1 - colour;
  const int mine = rankOf(moved) == need && colourOf(moved) == ncol && moved != kBareWild;
  if (sup.faceUp[size_t(need)][size_t(ncol)] > mine) return true;
  for (int s = ncol * 2; s < ncol * 2 + 2; ++s) {
    if (inStock(d, b, regularCode(s, need))) return true;
    if (d.foundationToTableau && need >= 3 && b.found[size_t(s)] == need) return true;
  }
  if (d.wilds && rank > 2) {
    if (home > 0 && uses > 0) return true;
    if (d.useBeyondStock && uses <= 0 && sup.bareWild) return true;
  }
  return false;
}

// Cards brought down from a foundation are only ever places for other cards. Bringing this
// suit's top down helps only if, with it and whatever could follow it down, some card off the
// foundations could then be laid on one of them. (The cards that come down first can always be
// brought down in a row, right before that card moves, so the test looks at once.)
bool descentUseful(const Deal& d, const Board& b, const Supply& sup, int suit) {
  std::array<std::array<bool, 2>, 15> host{};  // cards that could take one, by rank and colour
  // Any face-up card may be uncovered first to take one (so may a pile be emptied for a king),
  // a stock card can come out first, and a wild card can be anything.
  host[14][0] = host[14][1] = true;
  for (int r = 1; r <= 13; ++r)
    for (int c = 0; c < 2; ++c) host[size_t(r)][size_t(c)] = sup.faceUp[size_t(r)][size_t(c)] > 0;
  for (int i = 0; i < d.stockSize; ++i)
    if ((b.stock >> i & 1) && !isWild(d.stock[size_t(i)]))
      host[size_t(rankOf(d.stock[size_t(i)]))][size_t(colourOf(d.stock[size_t(i)]))] = true;
  if (d.wilds && ((b.home > 0 && b.uses > 0) || (d.useBeyondStock && sup.bareWild)))
    for (auto& h : host) h = {true, true};
  auto lands = [&](int rank, int colour) {
    const int need = rank - 1, ncol = 1 - colour;
    if (need < 2) return false;
    if (sup.faceUp[size_t(need)][size_t(ncol)] > 0) return true;
    for (int s = ncol * 2; s < ncol * 2 + 2; ++s)
      if (inStock(d, b, regularCode(s, need))) return true;
    return d.wilds && ((b.home > 0 && b.uses > 0) || (d.useBeyondStock && b.uses <= 0 && sup.bareWild));
  };
  std::array<uint8_t, 4> height = b.found;
  auto bringDown = [&](int s) {
    const int r = height[size_t(s)]--;
    host[size_t(r)][size_t(s >> 1)] = true;
    return lands(r, s >> 1);
  };
  if (bringDown(suit)) return true;
  for (bool again = true; again;) {
    again = false;
    for (int s = 0; s < 4; ++s) {
      const int r = height[size_t(s)];
      if (r >= 3 && host[size_t(r + 1)][size_t(1 - (s >> 1))]) {
        if (bringDown(s)) return true;
        again = true;
      }
    }
  }
  return false;
}

// A king could go into an empty pile next.
bool kingWaiting(const Deal& d, const Board& b, const Supply& sup, int skipPile) {
  for (int p = 0; p < 7; ++p) {
    if (p == skipPile || b.len[size_t(p)] == 0) continue;
    const Code c = b.run[size_t(p)][0];
    if (rankOf(c) == 13 && b.down[size_t(p)] > 0) return true;
  }
  for (int s = 0; s < 4; ++s) {
    if (inStock(d, b, regularCode(s, 13))) return true;
    if (d.foundationToTableau && b.found[size_t(s)] == 13) return true;
  }
  if (d.wilds) {
    if (b.home > 0 && b.uses > 0) return true;
    if (d.useBeyondStock && b.uses <= 0 && sup.bareWild) return true;
  }
  return false;
}

// Indices of stock cards that can be brought to the waste top, each once.
int reachable(const Deal& d, const Board& b, uint8_t* out) {
  int n = 0;
  if (d.draw == 1) {
    for (uint64_t m = b.stock; m; m &= m - 1) out[n++] = uint8_t(std::countr_zero(m));
    return n;
  }
  uint64_t seen = 0;
  auto add = [&](int i) {
    if (!(seen >> i & 1)) {
      seen |= 1ull << i;
      out[n++] = uint8_t(i);
    }
  };
  const uint64_t waste = b.stock & ~below(b.cursor);
  if (waste) add(std::countr_zero(waste));
  // The rest of this pass, then one whole pass after a recycle: after that the tops repeat.
  uint64_t faceDown = b.stock & below(b.cursor);
  for (int pass = 0; pass < 2; ++pass) {
    while (faceDown) {
      int idx = 0;
      for (int j = 0; j < 3 && faceDown; ++j) {
        idx = 63 - std::countl_zero(faceDown);
        faceDown &= ~(1ull << idx);
      }
      add(idx);
    }
    faceDown = b.stock;
  }
  return n;
}

uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t pileHash(const Board& b, int p) {
  uint64_t lo, hi;
  std::memcpy(&lo, b.run[size_t(p)].data(), 8);
  std::memcpy(&hi, b.run[size_t(p)].data() + 8, 8);
  hi |= uint64_t(b.len[size_t(p)]) << 56;
  return mix(lo * 0x9E3779B97F4A7C15ull ^ mix(hi + 0x632BE59BD9B4E019ull));
}

}  // namespace

std::string boardLimitError(const Table& t) {
  for (int p = kFirstPile; p <= kLastPile; ++p) {
    const auto& pile = t.stacks[size_t(p)];
    size_t down = 0;
    while (down < pile.size() && !pile[down].faceUp) ++down;
    if (down > size_t(kMaxHidden) || pile.size() - down > size_t(kMaxRun))
      return "pile " + std::to_string(p) + " holds more cards than the solver has room for";
  }
  if (t.stacks[kStock].size() > size_t(kMaxStock)) return "the stock holds more cards than the solver has room for";
  return {};
}

void buildBoard(const Table& t, Deal& d, Board& b) {
  d = Deal{};
  b = Board{};
  d.draw = t.draw;
  d.foundationToTableau = t.foundationToTableau;
  d.wilds = t.wild.mode != 1 && t.wild.total > 0;
  d.multiUse = t.wild.multiUse;
  d.useBeyondStock = t.wild.useBeyondStock;
  d.stockIndex.fill(-1);
  auto code = [](const TableCard& c) {
    if (!isWildId(c.id)) return codeOfId(c.id);
    return c.num == 0 ? kBareWild : wildCode(c.num, c.color);
  };
  for (int p = 0; p < 7; ++p) {
    const auto& pile = t.stacks[size_t(kFirstPile + p)];
    for (const TableCard& c : pile) {
      if (!c.faceUp && b.len[size_t(p)] == 0)
        d.hidden[size_t(p)][b.down[size_t(p)]++] = code(c);
      else
        b.run[size_t(p)][b.len[size_t(p)]++] = code(c);
    }
    popPile(d, b, p, b.len[size_t(p)]);  // a face-down top turns up
  }
  const auto& stock = t.stacks[kStock];
  int firstUp = int(stock.size());
  for (size_t i = 0; i < stock.size(); ++i) {
    d.stock[i] = code(stock[i]);
    d.stockId[i] = stock[i].id;
    if (!isWildId(stock[i].id)) d.stockIndex[d.stock[i] & 63] = int8_t(i);
    b.stock |= 1ull << i;
    if (stock[i].faceUp && firstUp == int(stock.size())) firstUp = int(i);
  }
  d.stockSize = int(stock.size());
  b.cursor = uint8_t(firstUp);
  for (int f = kFirstFoundation; f <= kLastFoundation; ++f) {
    const auto& found = t.stacks[size_t(f)];
    if (!found.empty()) b.found[size_t(typeOfId(found[0].id) - 1)] = uint8_t(found.size());
  }
  b.uses = int8_t(std::clamp(t.wildStock, 0, kMaxUses));
  if (d.wilds && b.uses > 0) {
    // The game lets only the upper card at home be picked up; a usable one never waits under a
    // spent one, so counting the usable ones is enough.
    for (const TableCard& w : t.stacks[kHome])
      if (w.faceUp && !w.spent) ++b.home;
  }
}

bool isWon(const Board& b) {
  return b.found[0] == 13 && b.found[1] == 13 && b.found[2] == 13 && b.found[3] == 13;
}

bool isSettled(const Board& b) {
  if (b.stock) return false;
  for (int p = 0; p < 7; ++p)
    if (b.down[size_t(p)]) return false;
  return true;
}

void apply(const Deal& d, Board& b, Step s) {
  const int a = s.a, c = s.c;
  auto push = [&](int p, Code card) {
    b.run[size_t(p)][b.len[size_t(p)]++] = card;
    b.dirty |= uint8_t(1 << p);
  };
  switch (s.op) {
    case Op::PileHome:
      ++b.found[size_t(suitOf(top(b, a)))];
      popPile(d, b, a, b.len[size_t(a)] - 1);
      break;
    case Op::StockHome:
      ++b.found[size_t(suitOf(d.stock[size_t(a)]))];
      popStock(d, b, a);
      break;
    case Op::PileToPile:
      for (int i = s.b; i < b.len[size_t(a)]; ++i) push(c, b.run[size_t(a)][size_t(i)]);
      popPile(d, b, a, s.b);
      break;
    case Op::StockToPile:
      push(c, d.stock[size_t(a)]);
      popStock(d, b, a);
      break;
    case Op::FoundToPile:
      push(c, regularCode(a, b.found[size_t(a)]));
      --b.found[size_t(a)];
      break;
    case Op::HomeWildToPile:
      push(c, identityOn(b, c, s.b));
      --b.home;
      spendUse(b);
      break;
    case Op::PileWildHome: {
      const Code w = top(b, a);
      popPile(d, b, a, b.len[size_t(a)] - 1);
      sendHome(d, b, w);
      break;
    }
    case Op::StockWildHome:
      popStock(d, b, a);
      sendHome(d, b, kBareWild);
      break;
    case Op::PileBareToPile:
      push(c, identityOn(b, c, s.b));
      popPile(d, b, a, b.len[size_t(a)] - 1);
      spendUse(b);
      break;
    case Op::StockBareToPile:
      push(c, identityOn(b, c, s.b));
      popStock(d, b, a);
      spendUse(b);
      break;
  }
}

void applySafeMoves(const Deal& d, Board& b, std::vector<Step>& done) {
  for (bool again = true; again;) {
    again = false;
    for (int p = 0; p < 7; ++p) {
      if (b.len[size_t(p)] == 0) continue;
      const Code c = top(b, p);
      if (fitsFoundation(b, c) && safeHome(b, c)) {
        const Step s{Op::PileHome, uint8_t(p)};
        apply(d, b, s);
        done.push_back(s);
        again = true;
      }
    }
    // With one card per turn every stock card stays in reach, so taking one out costs nothing;
    // with three it changes which cards come up later.
    if (d.draw != 1) continue;
    for (int s = 0; s < 4; ++s) {
      if (b.found[size_t(s)] == 13) continue;
      const Code c = regularCode(s, b.found[size_t(s)] + 1);
      if (inStock(d, b, c) && safeHome(b, c)) {
        const Step st{Op::StockHome, uint8_t(d.stockIndex[c & 63])};
        apply(d, b, st);
        done.push_back(st);
        again = true;
      }
    }
  }
}

// A card leaves its place in a pile only once every card above it has left, and then goes home
// (after the lower cards of its suit) or onto a card one higher of the other colour (a king: an
// empty pile). Grant each card its leaving as soon as one of those ways is open, once every card
// it waits on is reachable (stock cards always are, and a card home may come down), and repeat
// while that grants more: a card never granted can never leave, so never go home. Run cards laid
// on others are granted from the start (they may move with their run), and with wild cards in
// the deal any card may find a place: then nothing is claimed.
bool someCardStuck(const Deal& d, const Board& b) {
  if (d.wilds) return false;
  enum : uint8_t { kFound, kStockCard, kPile };
  struct Where {
    uint8_t kind = kFound, pile = 0, pos = 0;
  };
  std::array<Where, 64> where{};
  std::array<std::array<Code, kMaxHidden + 16>, 7> cards{};
  std::array<int, 7> size{};
  std::array<uint64_t, 7> granted{};  // bit k: the card at depth k may leave
  for (int p = 0; p < 7; ++p) {
    for (int k = 0; k < b.down[size_t(p)]; ++k) cards[size_t(p)][size_t(size[size_t(p)]++)] = d.hidden[size_t(p)][size_t(k)];
    for (int i = 0; i < b.len[size_t(p)]; ++i) {
      if (i > 0) granted[size_t(p)] |= 1ull << size[size_t(p)];
      cards[size_t(p)][size_t(size[size_t(p)]++)] = b.run[size_t(p)][size_t(i)];
    }
    for (int k = 0; k < size[size_t(p)]; ++k) {
      const Code c = cards[size_t(p)][size_t(k)];
      if (isWild(c)) return false;  // out of play or not, it is no card of a suit
      where[size_t(c & 63)] = {kPile, uint8_t(p), uint8_t(k)};
    }
  }
  for (int i = 0; i < d.stockSize; ++i)
    if (b.stock >> i & 1) {
      if (isWild(d.stock[size_t(i)])) return false;
      where[size_t(d.stock[size_t(i)] & 63)] = {kStockCard, 0, 0};
    }
  auto reachable = [&](Code c) {
    const Where w = where[size_t(c & 63)];
    if (w.kind != kPile) return true;
    const uint64_t above = below(size[w.pile]) & ~below(w.pos + 1);
    return (granted[w.pile] & above) == above;
  };
  for (bool again = true; again;) {
    again = false;
    for (int p = 0; p < 7; ++p)
      for (int k = size[size_t(p)] - 1; k >= 0; --k) {
        if (granted[size_t(p)] >> k & 1) continue;
        const Code y = cards[size_t(p)][size_t(k)];
        if (!reachable(y)) break;  // nor can any card below it be reached
        const int r = rankOf(y), suit = suitOf(y);
        bool free = r == 13;
        bool home = true;
        for (int lower = b.found[size_t(suit)] + 1; lower < r && home; ++lower) home = reachable(regularCode(suit, lower));
        free = free || home;
        for (int s = (1 - colourOf(y)) * 2; s < (1 - colourOf(y)) * 2 + 2 && !free; ++s) {
          const Code host = regularCode(s, r + 1);
          free = b.found[size_t(s)] > r ? d.foundationToTableau : reachable(host);
        }
        if (free) {
          granted[size_t(p)] |= 1ull << k;
          again = true;
        }
      }
  }
  for (int p = 0; p < 7; ++p)
    if (granted[size_t(p)] != below(size[size_t(p)])) return true;
  return false;
}

void generate(const Deal& d, const Board& b, std::vector<Step>& out, bool prune, Only only) {
  const Supply sup = supplyOf(d, b);
  const uint8_t allowed = only.onto;
  const bool anywhere = only.others;
  // Piles by their top card's rank and colour, and the empty ones: where a card can go.
  std::array<std::array<uint8_t, 2>, 16> topsOf{};
  uint8_t empties = 0;
  for (int p = 0; p < 7; ++p) {
    if (b.len[size_t(p)] == 0) {
      empties |= uint8_t(1 << p);
      continue;
    }
    const Code t = top(b, p);
    topsOf[size_t(rankOf(t))][size_t(colourOf(t))] |= uint8_t(1 << p);
  }
  // Empty piles are all alike: a king is offered the first one only.
  const uint8_t kingPlaces = prune ? uint8_t(empties & -empties) : empties;
  auto add = [&](Op op, int a, int bb, int c, int score) {
    out.push_back(Step{op, uint8_t(a), uint8_t(bb), uint8_t(c), int16_t(score)});
  };
  // Piles a card can go to (not pile `from`): each fitting top, or an empty one for a king.
  auto targets = [&](Code card, int from, uint8_t onto) -> uint8_t {
    const int r = rankOf(card);
    if (r == 1 || r == 0) return 0;  // an ace goes only home
    const uint8_t m = (r == 13 ? kingPlaces : topsOf[size_t(r + 1)][size_t(1 - colourOf(card))]) & onto;
    return from >= 0 ? uint8_t(m & ~(1 << from)) : m;
  };
  auto each = [](uint8_t mask, auto&& fn) {
    for (; mask; mask &= uint8_t(mask - 1)) fn(std::countr_zero(unsigned(mask)));
  };
  auto wildPlacements = [&](auto&& fn) {
    for (int p = 0; p < 7; ++p)
      if ((allowed >> p & 1) && b.len[size_t(p)] > 0 && rankOf(top(b, p)) > 2) fn(p, 0);
    each(uint8_t(kingPlaces & allowed), [&](int p) {
      fn(p, 0);
      fn(p, 1);
    });
  };
  // Without an identity a wild card is best sent home and placed from there, which costs the
  // same; straight from the table only when the stock is used up and the game gives credit.
  const bool barePlacements = prune ? d.useBeyondStock && b.uses <= 0 : b.uses > 0 || d.useBeyondStock;

  for (int a = 0; a < 7; ++a) {
    const int n = b.len[size_t(a)];
    if (n == 0) continue;
    const int hidden = b.down[size_t(a)];
    const Code t = top(b, a);
    const bool topFree = anywhere || (only.fromTop >> a & 1);
    if (topFree && fitsFoundation(b, t)) add(Op::PileHome, a, 0, 0, 60 + (n == 1 && hidden ? 40 + 5 * hidden : 0));
    if (topFree && isWild(t)) add(Op::PileWildHome, a, 0, 0, n == 1 && hidden ? 70 + 5 * hidden : 20);
    if (t == kBareWild) {
      if (barePlacements)
        wildPlacements([&](int p, int colour) {
          if (p != a) add(Op::PileBareToPile, a, colour, p, 20);
        });
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const Code x = b.run[size_t(a)][size_t(i)];
      const uint8_t to = targets(x, a, i == n - 1 && (only.fromTop >> a & 1) ? uint8_t(0x7F) : allowed);
      if (!to) continue;
      if (!prune) {
        each(to, [&](int p) { add(Op::PileToPile, a, i, p, 0); });
        continue;
      }
      if (rankOf(x) == 13) {
        // A king moves to an empty pile only to uncover something.
        if (hidden > 0) each(to, [&](int p) { add(Op::PileToPile, a, 0, p, 90 + 5 * hidden); });
        continue;
      }
      if (i > 0) {
        // Part of a run, off a face-up card: only if that card is used next (it goes home, a
        // card is laid on it, it moves on by itself, or it is a wild card sent home).
        const Code y = b.run[size_t(a)][size_t(i - 1)];
        const bool used = isWild(y) || fitsFoundation(b, y) || targets(y, a, 0x7F) ||
                          (rankOf(y) == 13 && hidden > 0 && kingPlaces) ||
                          someoneFits(d, b, sup, rankOf(y), colourOf(y), x, b.home, b.uses);
        if (used) each(to, [&](int p) { add(Op::PileToPile, a, i, p, 15); });
        continue;
      }
      // A whole pile moves away only to uncover a card or to make room for a king.
      if (hidden == 0 && !kingWaiting(d, b, sup, a)) continue;
      const int score = hidden ? 100 + 5 * hidden : 40;
      each(to, [&](int p) { add(Op::PileToPile, a, 0, p, score); });
    }
  }

  uint8_t reach[kMaxStock];
  const int nReach = reachable(d, b, reach);
  for (int k = 0; k < nReach; ++k) {
    const int i = reach[k];
    const Code c = d.stock[size_t(i)];
    if (c == kBareWild) {
      if (anywhere) add(Op::StockWildHome, i, 0, 0, 30);
      if (barePlacements) wildPlacements([&](int p, int colour) { add(Op::StockBareToPile, i, colour, p, 20); });
      continue;
    }
    if (anywhere && fitsFoundation(b, c)) add(Op::StockHome, i, 0, 0, 55);
    const uint8_t to = targets(c, -1, allowed);
    if (!to) continue;
    // One card at a time, every stock card stays in reach: one comes out onto a pile only for a
    // card to be laid on it next.
    if (prune && d.draw == 1 && !someoneFits(d, b, sup, rankOf(c), colourOf(c), kBareWild, b.home, b.uses)) continue;
    each(to, [&](int p) { add(Op::StockToPile, i, 0, p, rankOf(c) == 13 ? 45 : 50); });
  }

  if (d.foundationToTableau) {
    for (int s = 0; s < 4; ++s) {
      const int r = b.found[size_t(s)];
      if (r < 2) continue;
      const Code f = regularCode(s, r);
      const uint8_t to = targets(f, -1, allowed);
      if (!to) continue;
      // Nothing ever lies on a two, and a safe card would only go straight back.
      if (prune && (r < 3 || safeHome(b, f) || !descentUseful(d, b, sup, s))) continue;
      each(to, [&](int p) { add(Op::FoundToPile, s, 0, p, 5); });
    }
  }

  if (d.wilds && b.home > 0 && b.uses > 0) {
    wildPlacements([&](int p, int colour) {
      const Code w = identityOn(b, p, colour);
      if (!prune || someoneFits(d, b, sup, rankOf(w), colourOf(w), kBareWild, b.home - 1, b.uses - 1))
        add(Op::HomeWildToPile, 0, colour, p, 25);
    });
  }
}

uint64_t fingerprint(const Deal& d, Board& b) {
  for (int p = 0; p < 7; ++p)
    if (b.dirty >> p & 1) b.pileKey[size_t(p)] = pileHash(b, p);
  b.dirty = 0;
  uint64_t h = 0x243F6A8885A308D3ull, loose = 0;
  for (int p = 0; p < 7; ++p) {
    const uint64_t ph = b.pileKey[size_t(p)];
    // Piles with face-down cards keep their place (their hidden cards differ); the others are
    // interchangeable.
    if (b.down[size_t(p)])
      h = mix(h ^ ph ^ (uint64_t(p + 1) << 40) ^ (uint64_t(b.down[size_t(p)]) << 48));
    else
      loose += mix(ph);
  }
  uint64_t rest = uint64_t(b.found[0]) | uint64_t(b.found[1]) << 4 | uint64_t(b.found[2]) << 8 |
                  uint64_t(b.found[3]) << 12 | uint64_t(b.home) << 16;
  // With one card per turn every stock card is in reach whatever the position in the stock.
  if (d.draw != 1) rest |= uint64_t(b.cursor) << 24;
  h = mix(h ^ mix(loose + 0x13198A2E03707344ull));
  h = mix(h ^ mix(b.stock ^ 0xA4093822299F31D0ull));
  return mix(h ^ rest);
}

bool replayStep(const Deal& d, Table& t, Step s, std::vector<Move>& out) {
  auto make = [&](const Move& m) {
    if (!applyMove(t, m)) return false;
    out.push_back(m);
    return true;
  };
  // Turns the stock (recycling when it runs out) until the card is the waste top.
  auto bringUp = [&](int id) {
    for (int guard = 0; guard < 4 * kMaxStock; ++guard) {
      const auto& st = t.stacks[kStock];
      size_t down = 0;
      while (down < st.size() && !st[down].faceUp) ++down;
      if (down < st.size() && st[down].id == id) return true;
      const std::vector<Move> legal = legalMoves(t);
      if (legal.empty() || (legal[0].kind != Move::Kind::Turn && legal[0].kind != Move::Kind::Recycle)) return false;
      if (!make(legal[0])) return false;
    }
    return false;
  };
  auto toFoundation = [&](const TableCard& c, int from) {
    int to = 0;
    for (int f = kFirstFoundation; f <= kLastFoundation && !to; ++f) {
      const auto& found = t.stacks[size_t(f)];
      if (numOfId(c.id) == 1 ? found.empty() : (!found.empty() && typeOfId(found.back().id) == typeOfId(c.id)))
        to = f;
    }
    return make({Move::Kind::Card, c.id, from, to});
  };
  auto wasteTop = [&]() -> const TableCard& {
    const auto& st = t.stacks[kStock];
    size_t down = 0;
    while (down < st.size() && !st[down].faceUp) ++down;
    return st[down];
  };
  // A wild card's identity move from `from` onto pile `to` (the king's colour on an empty pile).
  auto placeWild = [&](int from, int to, int colour) {
    for (const Move& m : legalMoves(t))
      if (m.kind == Move::Kind::Wild && m.from == from && m.to == to && (m.num != 13 || m.color == colour))
        return make(m);
    return false;
  };
  const int pileA = kFirstPile + s.a, pileC = kFirstPile + s.c;
  auto faceUpCard = [&](int pile, int index) -> const TableCard& {
    const auto& p = t.stacks[size_t(pile)];
    size_t down = 0;
    while (down < p.size() && !p[down].faceUp) ++down;
    return p[down + size_t(index)];
  };

  switch (s.op) {
    case Op::PileHome:
      return !t.stacks[size_t(pileA)].empty() && toFoundation(t.stacks[size_t(pileA)].back(), pileA);
    case Op::StockHome:
      return bringUp(d.stockId[s.a]) && toFoundation(wasteTop(), kStock);
    case Op::PileToPile:
      return make({Move::Kind::Card, faceUpCard(pileA, s.b).id, pileA, pileC});
    case Op::StockToPile:
      return bringUp(d.stockId[s.a]) && make({Move::Kind::Card, wasteTop().id, kStock, pileC});
    case Op::FoundToPile:
      for (int f = kFirstFoundation; f <= kLastFoundation; ++f) {
        const auto& found = t.stacks[size_t(f)];
        if (!found.empty() && typeOfId(found.back().id) == s.a + 1)
          return make({Move::Kind::Card, found.back().id, f, pileC});
      }
      return false;
    case Op::HomeWildToPile:
      return placeWild(kHome, pileC, s.b);
    case Op::PileWildHome:
      return !t.stacks[size_t(pileA)].empty() &&
             make({Move::Kind::Home, t.stacks[size_t(pileA)].back().id, pileA, kHome});
    case Op::StockWildHome:
      return bringUp(d.stockId[s.a]) && make({Move::Kind::Home, wasteTop().id, kStock, kHome});
    case Op::PileBareToPile:
      return placeWild(pileA, pileC, s.b);
    case Op::StockBareToPile:
      return bringUp(d.stockId[s.a]) && placeWild(kStock, pileC, s.b);
  }
  return false;
}

bool replayFinish(Table& t, std::vector<Move>& out) {
  for (int guard = 0; guard < 60 && !isWon(t); ++guard) {
    const std::vector<Move> legal = legalMoves(t);
    auto pick = std::find_if(legal.begin(), legal.end(), [](const Move& m) {
      return m.kind == Move::Kind::Card && m.to >= kFirstFoundation && m.from <= kLastPile;
    });
    if (pick == legal.end())
      pick = std::find_if(legal.begin(), legal.end(), [](const Move& m) { return m.kind == Move::Kind::Home; });
    if (pick == legal.end() || !applyMove(t, *pick)) return false;
    out.push_back(*pick);
  }
  return isWon(t);
}

}  // namespace solver::detail
