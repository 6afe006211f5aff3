#pragma once
// Random legal play on a dealt table through the real input path (stock turns, recycles, taps
// and drags of regular cards, wild cards dropped on cards and on empty piles, single taps of wild
// cards), and a snapshot of what the table looks like and what the rules read, for tests that
// compare a table with itself later (undo, a saved game restored).

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "tests/game/table_fixture.h"

namespace random_play {

using engine::Vec2;

struct Options {
  int gameMode, wildMode, totalWild;
  bool multiUse;
  const char* name;
};
inline void PrintTo(const Options& o, std::ostream* os) { *os << o.name; }
// The option sets the property tests play: each draw mode with wild cards at home, shuffled in
// (one and two), single and multiple use, and none.
inline constexpr Options kOptionSets[] = {
    {3, 2, 2, true, "three_card_wild_at_home"}, {1, 2, 2, false, "one_card_single_use"},
    {3, 3, 2, true, "three_card_shuffled_in"},  {1, 3, 1, false, "one_card_one_shuffled_in"},
    {3, 1, 2, true, "three_card_no_wild_cards"}};

// What the table looks like and what the rules read. `exact` keeps every z-order and opacity;
// otherwise the values no rule reads and no player sees (the order of cards stacked at the third
// waste place, a pile's z-orders beyond their order, the marks of cards other than aces) are
// left out. `regularMarks` false leaves out only those marks.
inline std::string snapshot(const GamePlay& g, bool exact, bool regularMarks = true) {
  std::ostringstream out;
  out << "moves " << g.getMoves() << "\n";
  for (int s = 1; s <= 13; ++s) {
    const auto& list = g.stackList(s);
    out << "stack " << s << ":";
    for (size_t i = 0; i < list.size(); ++i) {
      const Card* c = list[i];
      out << " " << g.cardId(c);
      if (!exact && s <= 7 && i > 0 && c->getLocalZOrder() <= list[i - 1]->getLocalZOrder()) out << "(z out of order)";
    }
    out << "\n";
  }
  auto describe = [&](const Card* c) {
    const int s = c->getCurStack();
    int z = c->getLocalZOrder();
    int opacity = c->getOpacity();
    if (!exact) {
      if (s >= 1 && s <= 7) z = 0;
      if (s == table::kStockStack && c->isCardOpen() && z < table::kWasteSecondZ) z = 0;
      if (s >= 10 && z < table::kFoundationTopZ) z = 0;
    }
    if ((!exact || !regularMarks) && !c->isWildCard() && c->getCardNum() != 1) opacity = 0;
    const auto* label = c->getColorLabel();
    // A wild card without identity has no suit or colour (it keeps the last ones, unseen).
    const bool hasSuit = !c->isWildCard() || c->isAssigned();
    out << "card " << g.cardId(c) << ": stack " << s << (c->isCardOpen() ? " up" : " down") << " num "
        << c->getCardNum() << " type " << (hasSuit ? c->getCardType() : 0) << " color " << (hasSuit ? c->getCardColor() : 0)
        << (c->isAssigned() ? " assigned" : "") << " at " << c->getPositionX() << "," << c->getPositionY() << " z "
        << z << " opacity " << opacity << " overlay " << int(c->getOverlay()->getOpacity()) << " label '"
        << (label->isVisible() ? label->getString() : "") << "'\n";
  };
  for (int id = 0; id < 52; ++id) describe(g.regularCard(id));
  for (const Card* w : g.wildCards()) describe(w);
  for (int p = 1; p <= 7; ++p) out << "pile " << p << " mark " << int(g.pilePlaceholder(p)->getOpacity()) << "\n";
  for (int f = 1; f <= 4; ++f) out << "foundation " << f << " mark " << int(g.foundationPlaceholder(f)->getOpacity()) << "\n";
  return out.str();
}

// The first line where two snapshots differ, for a readable failure.
inline std::string firstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  while (std::getline(a, la) && std::getline(b, lb))
    if (la != lb) return "want: " + la + "\n got: " + lb;
  return "(lengths differ)";
}

struct RandomPlay : TableFixture {
  TableRandom rng{1};
  int wildMode = 2;  // of the deal being played: 1 has no wild cards to drop

  CardFacts facts(const Card* c) const {
    const auto& pile = game->stackList(c->getCurStack());
    return {c->isCardOpen(), c->getCardType(), c->getCardNum(), c->getCardColor(), c->getCurStack(),
            c->isWildCard(), c->isAssigned(), c->getCurStack() <= 7 && !pile.empty() && pile.back() == c};
  }
  Card* pileTop(int p) const {
    const auto& l = game->stackList(p);
    return l.empty() ? nullptr : l.back();
  }
  bool emptyPile(int p) const {
    return game->stackList(p).empty() && game->pilePlaceholder(p)->getOpacity() == table::kEmptyMark;
  }
  Card* wasteTop() const {
    for (Card* c : game->stackList(table::kStockStack))
      if (c->isCardOpen() && c->getLocalZOrder() == table::kWasteTopZ) return c;
    return nullptr;
  }
  // Where a finger takes a card: its visible upper strip on a pile, else its middle.
  Vec2 grip(const Card* c) const {
    const int s = c->getCurStack();
    return s >= 1 && s <= 7 ? c->getPosition() + Vec2{0, 50} : at(c);
  }
  template <class T>
  T pick(const std::vector<T>& v) {
    return v[rng.below(uint32_t(v.size()))];
  }

  // Waits until input is open again and nothing on the table moves.
  void settle() {
    for (int i = 0; i < 600; ++i) {
      h.frame();
      // Random play may well lose the deal, and the solver then says so: the player goes on.
      if (game->popups().isVisible(popup::kNoUsefulMoves)) h.tapNamed("btnContinue");
      if (game->getGameState() != table::kStatePlay || game->getNumberOfRunningActions() > 0) continue;
      bool moving = false;
      for (int id = 0; id < 52 && !moving; ++id) moving = game->regularCard(id)->getNumberOfRunningActions() > 0;
      for (const Card* w : game->wildCards()) moving = moving || w->getNumberOfRunningActions() > 0;
      if (!moving) return;
    }
    FAIL() << "the table did not settle";
  }

  // Regular cards a finger can take, with whether some place would take them.
  std::vector<Card*> movableRegular() const {
    std::vector<Card*> out;
    auto consider = [&](Card* c, bool fromPileWithCards) {
      const CardFacts me = facts(c);
      bool ok = false;
      for (int p = 1; p <= 7 && !ok; ++p) {
        if (Card* t = pileTop(p))
          ok = t != c && isPileTopTarget(facts(t), me);
        else
          ok = me.num == 13 && emptyPile(p) && c->getCurStack() != p;
      }
      for (int f = 1; f <= 4 && !ok && !fromPileWithCards; ++f) {
        const auto& l = game->stackList(9 + f);
        ok = l.empty() ? me.num == 1 && c->getOpacity() == 255 : isFoundationTopTarget(facts(l.back()), me);
      }
      if (ok) out.push_back(c);
    };
    for (int p = 1; p <= 7; ++p) {
      const auto& l = game->stackList(p);
      for (size_t i = 0; i < l.size(); ++i)
        if (l[i]->isCardOpen() && !l[i]->isWildCard()) consider(l[i], i + 1 < l.size());
    }
    if (Card* w = wasteTop(); w && !w->isWildCard()) consider(w, false);
    for (int f = 10; f <= 13; ++f)
      if (!game->stackList(f).empty()) consider(game->stackList(f).back(), false);
    return out;
  }

  // A wild card the finger can take and drop somewhere it takes an identity.
  bool dropWild() {
    std::vector<Card*> wilds;
    for (Card* w : game->wildCards()) {
      const int s = w->getCurStack();
      const bool atHome = s == table::kHomeStack && w->isCardOpen() && w->getLocalZOrder() == TotalWildCard &&
                          w->getOpacity() != table::kSpentWildOpacity;
      const bool onWaste = s == table::kStockStack && w == wasteTop();
      const bool onPile = s >= 1 && s <= 7 && pileTop(s) == w && w->isCardOpen() && !w->isAssigned();
      if (atHome || onWaste || onPile) wilds.push_back(w);
    }
    if (wilds.empty()) return false;
    Card* w = pick(wilds);
    std::vector<int> targets;
    for (int p = 1; p <= 7; ++p) {
      if (p == w->getCurStack()) continue;
      Card* t = pileTop(p);
      if ((t && t->isCardOpen() && t->getCardNum() > 2) || (!t && emptyPile(p))) targets.push_back(p);
    }
    if (targets.empty()) return false;
    const int p = pick(targets);
    Card* t = pileTop(p);
    const Vec2 from = grip(w);
    const Vec2 lands = t ? t->getPosition() - Vec2{0, 35} : game->pilePlaceholder(p)->getPosition();
    h.drag(from, lands + (from - w->getPosition()));
    if (!t) {
      if (!game->popups().isVisible(popup::kWildCardPanel)) return true;
      if (rng.below(2)) h.tapNamed("candidate:2");
      h.tapNamed("btnOk");
    }
    return true;
  }

  // One legal action; false when the chosen kind had nothing to do.
  bool act() {
    const uint32_t kind = rng.below(10);
    if (kind < 3) {
      if (game->stackList(table::kStockStack).empty()) return false;
      h.tap(game->geometry().stock + Vec2{20, 0});  // the stock's top card, or its empty place
      return true;
    }
    if (kind < 5 && wildMode != 1) return dropWild();
    if (kind == 5) {
      // A wild card with an identity plays as its card: a single tap places it 0.8 s later, if
      // anywhere; a drag puts it on a pile top that takes it.
      std::vector<Card*> placed;
      for (Card* w : game->wildCards())
        if (w->isAssigned() && w->getCurStack() <= 7 && w->isCardOpen()) placed.push_back(w);
      if (placed.empty()) return false;
      Card* w = pick(placed);
      std::vector<Vec2> places;
      for (int p = 1; p <= 7; ++p)
        if (Card* t = pileTop(p); t && isPileTopTarget(facts(t), facts(w))) places.push_back(t->getPosition() - Vec2{0, 35});
      const Vec2 from = grip(w);
      if (places.empty() || rng.below(2)) {
        h.tap(from);
        h.advance(1.0);
      } else {
        h.drag(from, pick(places) + (from - w->getPosition()));
      }
      return true;
    }
    const std::vector<Card*> cards = movableRegular();
    if (cards.empty()) return false;
    Card* c = pick(cards);
    if (kind < 8) {
      h.tap(grip(c));
      return true;
    }
    // A drag onto a pile top that takes it, or a king onto an empty pile.
    const CardFacts me = facts(c);
    std::vector<Vec2> places;
    for (int p = 1; p <= 7; ++p) {
      Card* t = pileTop(p);
      if (t && t != c && isPileTopTarget(facts(t), me)) places.push_back(t->getPosition() - Vec2{0, 35});
      if (!t && me.num == 13 && emptyPile(p)) places.push_back(game->pilePlaceholder(p)->getPosition());
    }
    if (places.empty()) {
      h.tap(grip(c));
      return true;
    }
    const Vec2 from = grip(c);
    h.drag(from, pick(places) + (from - c->getPosition()));
    return true;
  }

  // Up to `actions` actions that each leave one undo record; the table (loosely, as undo gives it
  // back) before each of them, oldest first.
  std::vector<std::string> playRecorded(int actions) {
    std::vector<std::string> before;
    int attempts = 0;
    while (before.size() < size_t(actions) && attempts++ < 4 * actions) {
      const std::string now = snapshot(*game, false);
      const size_t records = game->undo().size();
      if (!act()) continue;
      settle();
      if (game->popups().isVisible(popup::kWildCardPanel)) {
        ADD_FAILURE() << "the wild-card panel stayed open";
        return before;
      }
      if (game->undo().size() == records + 1)
        before.push_back(now);
      else if (game->undo().size() != records) {
        ADD_FAILURE() << "one action, one record";
        return before;
      }
    }
    return before;
  }

  // Presses undo until the history is empty: each press gives back the table before its action.
  void undoAll(std::vector<std::string> before) {
    while (!before.empty()) {
      ASSERT_TRUE(h.tapNamed("btnUndo"));
      settle();
      const std::string now = snapshot(*game, false);
      ASSERT_EQ(now, before.back()) << "undo " << before.size() << " did not restore the table before its action\n"
                                    << firstDifference(before.back(), now);
      before.pop_back();
    }
    EXPECT_EQ(game->undo().size(), 0u);
  }
};

}  // namespace random_play
