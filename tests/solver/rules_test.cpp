// The game's rules as the solver's reference holds them: stock turns, where cards may go, and
// the wild cards' identities, costs and home.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/solver/tables.h"

using solver::Move;
using solver_test::card;
using solver_test::TableBuilder;
using K = solver::Move::Kind;

namespace {

// Equality is Move's own, so a test that looks for a wild move has to spell out the number, type
// and colour it expects, not just the card and the two stacks.
bool has(const std::vector<Move>& moves, const Move& m) { return std::find(moves.begin(), moves.end(), m) != moves.end(); }
// Stacks are given as plain numbers in these tests: 1 to 7 are piles, 8 the stock with its waste,
// 9 the wild cards' home, 10 to 13 the foundations.
Move cardMove(const char* c, int from, int to) { return {K::Card, card(c), from, to}; }

// Ids come out in list order. In the stock that means waste top first, because the waste is the
// tail of the list and its top is the face-up card nearest the front.
std::vector<int> faceUpIds(const solver::Table& t, int stack) {
  std::vector<int> out;
  for (const auto& c : t.stacks[size_t(stack)])
    if (c.faceUp) out.push_back(c.id);
  return out;
}

// A turn changes which cards are face up and leaves their places alone. With TS JS QS KS face down
// and three to turn, the last three flip, TS stays down, and JS, the first face-up card, is the
// new top.
TEST(SolverRules, StockTurnsOneOrThreeAndRecyclesWithoutEnd) {
  struct Case {
    const char* name;
    int draw;
    std::vector<const char*> down, waste;
    K want;
    const char* newTop;           // the waste top after the move (none after a recycle)
    std::vector<const char*> up;  // face-up cards after it, top first
  };
  // The top spades only, so that every other card lies on its foundation.
  const std::vector<Case> cases = {
      {"one card: the last face-down card", 1, {"JS", "QS", "KS"}, {}, K::Turn, "KS", {"KS"}},
      {"three cards: the first of the three is the top", 3, {"TS", "JS", "QS", "KS"}, {}, K::Turn, "JS",
       {"JS", "QS", "KS"}},
      {"three cards with two left: both", 3, {"QS", "KS"}, {"JS"}, K::Turn, "QS", {"QS", "KS", "JS"}},
      {"an empty stock turns the waste back, in the same order", 3, {}, {"QS", "KS"}, K::Recycle, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Face-down cards go in before the waste, which gives the list the order the rules rely on:
    // face down at the front, face up behind.
    TableBuilder b(c.draw);
    for (const char* n : c.down) b.stock({n});
    for (const char* n : c.waste) b.stock({}, {n});
    solver::Table t = b.pile(1, {}, {"KH"}).finish();
    // Taken before the move, since applyMove() changes the table in place.
    const std::vector<int> listBefore = [&] {
      std::vector<int> ids;
      for (const auto& x : t.stacks[solver::kStock]) ids.push_back(x.id);
      return ids;
    }();
    const auto moves = solver::legalMoves(t);
    ASSERT_FALSE(moves.empty());
    // The king of hearts could go to its foundation too, so this also holds legalMoves() to
    // listing the stock's move first.
    EXPECT_EQ(moves[0].kind, c.want);
    ASSERT_TRUE(solver::applyMove(t, moves[0]));
    std::vector<int> want;
    for (const char* n : c.up) want.push_back(card(n));
    EXPECT_EQ(faceUpIds(t, solver::kStock), want);
    if (c.newTop) {
      // A turn names the card that becomes the waste top, not the first one flipped: JS in the
      // four-card case.
      EXPECT_EQ(moves[0].card, card(c.newTop));
    }
    std::vector<int> listAfter;
    for (const auto& x : t.stacks[solver::kStock]) listAfter.push_back(x.id);
    EXPECT_EQ(listAfter, listBefore) << "turns and recycles never reorder the list";
  }
  // Nothing to turn and nothing to recycle.
  solver::Table empty = TableBuilder().pile(1, {}, {"KH"}).finish();
  ASSERT_TRUE(empty.stacks[solver::kStock].empty());
  for (const Move& m : solver::legalMoves(empty)) EXPECT_TRUE(m.kind != K::Turn && m.kind != K::Recycle);
}

// Every case is asked twice, of legalMoves() and of applyMove(), so that the list and the rule
// behind it cannot drift apart.
TEST(SolverRules, WhereARegularCardMayGo) {
  struct Case {
    const char* name;
    TableBuilder table;
    Move move;
    bool legal;
  };
  auto base = [] { return TableBuilder(); };
  // Refused moves are built to break one rule at a time. 7H is one lower than 8D, so colour alone
  // forbids it; AS would fit on 2H but for being an ace; 3D would fit on 4C but lies under 8D in
  // the waste. AH goes to 13 rather than 12, where hearts otherwise lie, to show that an ace is
  // not tied to one foundation; 13 is free because AD is still on pile 2.
  const std::vector<Case> cases = {
      {"onto a pile top of the other colour, one higher", base().pile(1, {"KC"}, {"8S"}).pile(2, {}, {"7H"}),
       cardMove("7H", 2, 1), true},
      {"not onto the same colour", base().pile(1, {"KC"}, {"8D"}).pile(2, {}, {"7H"}), cardMove("7H", 2, 1), false},
      {"a run goes along with the card under it", base().pile(1, {"KC"}, {"9S"}).pile(2, {"QC"}, {"8H", "7C"}),
       cardMove("8H", 2, 1), true},
      {"a king, with its run, to an empty pile", base().pile(1, {"3C"}, {"KH", "QS"}), cardMove("KH", 1, 4), true},
      {"only a king to an empty pile", base().pile(1, {"3C"}, {"QS"}), cardMove("QS", 1, 4), false},
      {"an ace to any empty foundation", base().pile(1, {"KC"}, {"AH"}).pile(2, {"QC"}, {"AD"}), cardMove("AH", 1, 13),
       true},
      {"the next card of its suit to its foundation", base().pile(1, {"KC"}, {"2D", "AS"}), cardMove("AS", 1, 10), true},
      {"never a card carrying others", base().pile(1, {"KC"}, {"5D", "4S"}), cardMove("5D", 1, 13), false},
      {"a foundation's top back onto a pile", base().pile(1, {}, {"6H"}).pile(2, {"KC"}, {"6S"}), cardMove("5S", 10, 1),
       true},
      {"an ace never leaves its foundation", base().pile(1, {}, {"2H"}).pile(2, {"KC"}, {"2S"}), cardMove("AS", 10, 1),
       false},
      {"the waste top onto a pile", base().pile(1, {}, {"9C"}).stock({"2C"}, {"8D", "3C"}), cardMove("8D", 8, 1), true},
      {"only the waste top", base().pile(1, {}, {"4C"}).stock({"2C"}, {"8D", "3D"}), cardMove("3D", 8, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver::Table t = TableBuilder(c.table).finish();
    // A layout that breaks the rules by itself would make the answer below meaningless.
    ASSERT_EQ(solver::checkTable(t), "");
    EXPECT_EQ(has(solver::legalMoves(t), c.move), c.legal);
    const solver::Table before = t;
    EXPECT_EQ(solver::applyMove(t, c.move), c.legal);
    if (!c.legal) {
      // A refused move must leave no half-done change, such as a card taken off its pile and not
      // put down.
      EXPECT_TRUE(t.stacks == before.stacks);
    }
  }

  // Without the game's foundation-to-pile moves the top stays.
  solver::Table noBack = TableBuilder().pile(1, {}, {"6H"}).pile(2, {"KC"}, {"6S"}).finish();
  // The layout is that of the accepted 5S case above, so the flag alone decides.
  noBack.foundationToTableau = false;
  EXPECT_FALSE(has(solver::legalMoves(noBack), cardMove("5S", 10, 1)));
}

// Pile 4 is left empty for the king moves, and 7C waits on pile 5 to show later that the placed
// wild card really counts as an eight.
TEST(SolverRules, AWildCardTakesTheIdentityThePlaceNeedsAndCostsOne) {
  solver::Table t = TableBuilder()
                        .pile(1, {"KC"}, {"9S"})
                        .pile(2, {"QC"}, {"2D"})
                        .pile(3, {"JC"}, {"AH"})
                        .pile(5, {}, {"7C"})
                        .wilds(1, 3)
                        .atHome(0)
                        .finish();
  ASSERT_EQ(solver::checkTable(t), "");
  const auto moves = solver::legalMoves(t);
  // The last three values are the identity: number 8, type 3, colour 1 for red. Wild ids start at
  // 100.
  const Move onNine{K::Wild, 100, solver::kHome, 1, 8, 3, 1};
  EXPECT_TRUE(has(moves, onNine)) << "a red eight on a black nine";
  for (const Move& m : moves)
    if (m.kind == K::Wild) {
      EXPECT_TRUE(m.to != 2 && m.to != 3) << "nothing on a two or an ace: " << solver::describe(m);
    }
  EXPECT_TRUE(has(moves, Move{K::Wild, 100, solver::kHome, 4, 13, 1, 0})) << "a black king on an empty pile";
  EXPECT_TRUE(has(moves, Move{K::Wild, 100, solver::kHome, 4, 13, 3, 1})) << "or a red one";
  // The seven does not fit on the nine yet; the same move is asked again once the wild eight lies
  // between them.
  EXPECT_FALSE(has(moves, cardMove("7C", 5, 1)));

  Move otherSuit = onNine;
  otherSuit.type = 4;  // the game picks either red suit
  // Type 3 was listed, yet type 4 must be accepted as well: on a pile the colour matters, not the
  // suit.
  ASSERT_TRUE(solver::applyMove(t, otherSuit));
  EXPECT_EQ(t.wildStock, 2);
  ASSERT_EQ(t.stacks[1].back().id, 100);
  EXPECT_EQ(t.stacks[1].back().num, 8);
  // From now on it plays as a red eight: a black seven may go on it, it may move as an eight,
  // and it never goes to a foundation.
  const auto after = solver::legalMoves(t);
  EXPECT_TRUE(has(after, cardMove("7C", 5, 1)));
  for (const Move& m : after) EXPECT_FALSE(m.card == 100 && m.to >= solver::kFirstFoundation) << solver::describe(m);
  EXPECT_TRUE(has(after, Move{K::Home, 100, 1, solver::kHome}));
}

// Pile 2 offers a second black nine, so the last check can ask for the same red eight again. The
// single-use case has two left in stock, which shows that being spent is what stops it.
TEST(SolverRules, SendingAWildCardHome) {
  struct Case {
    const char* name;
    bool multiUse;
    int stock;
    bool usableAfter;
  };
  const std::vector<Case> cases = {
      {"multi-use: usable again", true, 2, true},
      {"single use: spent once it had an identity", false, 2, false},
      {"an empty stock greys it", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver::Table t =
        TableBuilder().pile(1, {"KC"}, {"9S"}).wildOn(1, 0, 8, 1).pile(2, {"QC"}, {"9C"}).wilds(1, c.stock, c.multiUse).finish();
    ASSERT_EQ(solver::checkTable(t), "");
    ASSERT_TRUE(solver::applyMove(t, Move{K::Home, 100, 1, solver::kHome}));
    ASSERT_EQ(t.stacks[solver::kHome].size(), 1u);
    EXPECT_EQ(t.stacks[solver::kHome][0].num, 0) << "the identity is taken away";
    EXPECT_EQ(has(solver::legalMoves(t), Move{K::Wild, 100, solver::kHome, 2, 8, 3, 1}), c.usableAfter);
  }
  // Only a pile's top goes home: the cards on a wild card would have nowhere to go.
  solver::Table t = TableBuilder().pile(1, {"KC"}, {"9S"}).wildOn(1, 0, 8, 1).pile(1, {}, {"7C"}).wilds(1, 2).finish();
  ASSERT_EQ(solver::checkTable(t), "");
  // Here 7C lies on the wild eight, so the card is no longer the pile's top.
  EXPECT_FALSE(has(solver::legalMoves(t), Move{K::Home, 100, 1, solver::kHome}));
}

TEST(SolverRules, OnlyTheUpperWildCardAtHomeIsPickedUp) {
  solver::Table t =
      TableBuilder().pile(1, {"KC"}, {"9S"}).pile(2, {"QC"}, {"9C"}).wilds(2, 5).atHome(0).atHome(1).finish();
  // Reads t by reference, so a second call sees the table after the move. One card yields several
  // moves, one per place and identity, hence the search for duplicates.
  auto placedFromHome = [&] {
    std::vector<int> ids;
    for (const Move& m : solver::legalMoves(t))
      if (m.kind == K::Wild && m.from == solver::kHome && std::find(ids.begin(), ids.end(), m.card) == ids.end())
        ids.push_back(m.card);
    return ids;
  };
  // Card 101 was put home last and so lies on top of 100.
  EXPECT_EQ(placedFromHome(), std::vector<int>{101});
  ASSERT_TRUE(solver::applyMove(t, Move{K::Wild, 101, solver::kHome, 1, 8, 3, 1}));
  EXPECT_EQ(placedFromHome(), std::vector<int>{100}) << "the one left moves up";
  EXPECT_EQ(t.wildStock, 4);

  // A bare wild card on the waste (shuffled in) may take an identity or go home.
  solver::Table w = TableBuilder().pile(1, {"KC"}, {"9S"}).wilds(1, 1, true, 3).finish();
  // Added by hand at the end of the list, where the waste lies; mode 3 is the one that allows a
  // wild card there.
  w.stacks[solver::kStock].push_back({100, true});
  ASSERT_EQ(solver::checkTable(w), "");
  const Move fromWaste{K::Wild, 100, solver::kStock, 1, 8, 3, 1};
  EXPECT_TRUE(has(solver::legalMoves(w), fromWaste));
  EXPECT_TRUE(has(solver::legalMoves(w), Move{K::Home, 100, solver::kStock, solver::kHome}));
  // With the stock used up it still may, as the game lets the stock run below zero; not when
  // every identity must be paid for.
  w.wildStock = 0;
  EXPECT_TRUE(has(solver::legalMoves(w), fromWaste));
  w.wild.useBeyondStock = false;
  EXPECT_FALSE(has(solver::legalMoves(w), fromWaste));
  // Switched back on because the move below has to be made on credit, taking the stock from 0 to
  // -1.
  w.wild.useBeyondStock = true;
  ASSERT_TRUE(solver::applyMove(w, fromWaste));
  EXPECT_EQ(w.wildStock, -1);
}

TEST(SolverRules, CheckTableNamesWhatIsWrong) {
  struct Case {
    const char* name;
    std::function<void(solver::Table&)> spoil;
    const char* says;
  };
  // Each change spoils one thing in a sound table. Swapping places 1 and 2 of pile 2 puts 8C under
  // 9H; swapping the first two of stack 10 puts the two below the ace. The wild case sets mode and
  // total first, so that card 100 belongs to the table and its identity is what is wrong.
  const std::vector<Case> cases = {
      {"a card missing", [](solver::Table& t) { t.stacks[10].pop_back(); }, "is missing"},
      {"a card twice", [](solver::Table& t) { t.stacks[1].push_back(t.stacks[10].back()); }, "lies twice"},
      {"a run out of sequence", [](solver::Table& t) { std::swap(t.stacks[2][1], t.stacks[2][2]); }, "out of sequence"},
      {"a face-down card among the waste", [](solver::Table& t) { t.stacks[8].front().faceUp = true; }, "among the waste"},
      {"a foundation out of order", [](solver::Table& t) { std::swap(t.stacks[10][0], t.stacks[10][1]); }, "from the ace up"},
      {"a wild card with an identity at home",
       [](solver::Table& t) { t.wild = {2, 1}; t.stacks[9].push_back({100, true, 5, 1, 0}); }, "off the tableau"},
      {"the stock turns two", [](solver::Table& t) { t.draw = 2; }, "1 or 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver::Table t = TableBuilder().pile(1, {"KC"}, {"9S"}).pile(2, {"QC"}, {"9H", "8C"}).stock({"2D"}).finish();
    // The table must pass before it is spoiled, or the message could come from the layout instead
    // of the change.
    ASSERT_EQ(solver::checkTable(t), "");
    c.spoil(t);
    // Looks for a fragment, so the rest of the message may be reworded. An empty answer, meaning a
    // sound table, fails here as well.
    EXPECT_NE(solver::checkTable(t).find(c.says), std::string::npos) << solver::checkTable(t);
  }
}

}  // namespace
