#pragma once
// Hand-made tables for the solver's tests, written with card names ("7H", "KS", "w0" for wild
// card 100): piles, foundations, stock and waste; finish() puts every card not named on its
// foundation when it is lower than all named cards of its suit, else deep in the stock.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "game/solver/rules.h"
#include "game/solver/solver.h"
#include "game/solver/table.h"

namespace solver_test {

inline int card(std::string_view name) {
  if (name.size() == 2 && name[0] == 'w') return solver::kWildIdBase + (name[1] - '0');
  const std::string_view ranks = "A23456789TJQK", suits = "SCHD";
  const size_t r = ranks.find(name[0]), s = suits.find(name[1]);
  EXPECT_TRUE(name.size() == 2 && r != std::string_view::npos && s != std::string_view::npos) << name;
  return solver::idOf(int(s) + 1, int(r) + 1);
}

struct TableBuilder {
  solver::Table t;

  TableBuilder(int draw = 1) { t.draw = draw; }
  // Face-down cards first (bottom first), then the face-up run.
  TableBuilder& pile(int p, std::initializer_list<const char*> down, std::initializer_list<const char*> up) {
    for (const char* n : down) t.stacks[size_t(p)].push_back({card(n), false});
    for (const char* n : up) t.stacks[size_t(p)].push_back({card(n), true});
    return *this;
  }
  // A wild card with an identity, on top of pile p.
  TableBuilder& wildOn(int p, int k, int num, int color) {
    t.stacks[size_t(p)].push_back({solver::kWildIdBase + k, true, num, color == 0 ? 1 : 3, color});
    return *this;
  }
  // Face-down stock, the last one turned next; then the waste, its top first.
  TableBuilder& stock(std::initializer_list<const char*> down, std::initializer_list<const char*> waste = {}) {
    for (const char* n : down) t.stacks[solver::kStock].push_back({card(n), false});
    for (const char* n : waste) t.stacks[solver::kStock].push_back({card(n), true});
    return *this;
  }
  // Wild cards in the deal, all waiting at home unless placed elsewhere; the stock of wild cards.
  TableBuilder& wilds(int total, int wildStock, bool multiUse = true, int mode = 2) {
    t.wild.mode = mode;
    t.wild.total = total;
    t.wild.multiUse = multiUse;
    t.wildStock = wildStock;
    return *this;
  }
  TableBuilder& atHome(int k) {
    t.stacks[solver::kHome].push_back({solver::kWildIdBase + k, true});
    return *this;
  }
  solver::Table finish() {
    std::array<bool, 52> named{};
    std::array<int, 4> lowest{14, 14, 14, 14};
    for (const auto& s : t.stacks)
      for (const solver::TableCard& c : s)
        if (!solver::isWildId(c.id)) {
          named[size_t(c.id)] = true;
          int& low = lowest[size_t(solver::typeOfId(c.id) - 1)];
          low = std::min(low, solver::numOfId(c.id));
        }
    std::vector<solver::TableCard> deep;
    for (int type = 1; type <= 4; ++type)
      for (int num = 1; num <= 13; ++num) {
        const int id = solver::idOf(type, num);
        if (named[size_t(id)]) continue;
        if (num < lowest[size_t(type - 1)])
          t.stacks[size_t(solver::kFirstFoundation + type - 1)].push_back({id, true});
        else
          deep.push_back({id, false});
      }
    auto& st = t.stacks[solver::kStock];
    st.insert(st.begin(), deep.begin(), deep.end());
    return t;
  }
};

// The line is legal move by move on the game's rules and wins.
inline void expectWinningLine(const solver::Table& table, const std::vector<solver::Move>& line) {
  solver::Table t = table;
  for (size_t i = 0; i < line.size(); ++i)
    ASSERT_TRUE(solver::applyMove(t, line[i])) << "move " << i << ": " << solver::describe(line[i]);
  EXPECT_TRUE(solver::isWon(t));
}

}  // namespace solver_test
