#include "game/solver_deal.h"

#include <stdlib.h>

#include <cstdint>

#include "game/useful_moves.h"

DealPlan planSeededDeal(long seed, const DealOptions& options) {
  // srand48's state: the seed's low 32 bits over 0x330E.
  unsigned short state[3] = {0x330E, uint16_t(uint64_t(seed)), uint16_t(uint64_t(seed) >> 16)};
  // As GameController::getRandom draws, lrand48 replaced by its reentrant twin.
  auto random = [&state](int a, int b) { return b < a ? a : int(a + nrand48(state) % (long(b) - long(a) + 1)); };
  return planDeal(options, random);
}

solver::Table dealTable(const DealPlan& plan, int draw, const solver::WildOptions& wild, int wildStock) {
  solver::Table t;
  t.draw = draw;
  t.wild = wild;
  t.wildStock = wildStock;
  for (size_t p = 0; p < plan.piles.size(); ++p) {
    const std::vector<int>& pile = plan.piles[p];
    for (size_t i = 0; i < pile.size(); ++i)
      t.stacks[size_t(solver::kFirstPile) + p].push_back({.id = pile[i], .faceUp = i + 1 == pile.size()});
  }
  for (int id : plan.stock) t.stacks[solver::kStock].push_back({.id = id, .faceUp = false});
  // Without wild cards the game parks them out of sight: they are not part of the table.
  if (wild.mode != 1)
    for (int id : plan.home) t.stacks[solver::kHome].push_back({.id = id, .faceUp = true});
  return t;
}

solver::Table solverTable(const TableFacts& facts) {
  solver::Table t;
  t.draw = facts.drawMode;
  t.wildStock = facts.wildStock;
  t.wild.mode = facts.wildCardMode;
  t.wild.multiUse = facts.multiUse;
  const bool wildInPlay = facts.wildCardMode != 1;
  auto add = [&](std::vector<solver::TableCard>& to, const std::vector<TableCard>& from) {
    for (const TableCard& c : from) {
      if (c.wild && !wildInPlay) continue;
      solver::TableCard s{.id = c.id, .faceUp = c.open};
      if (c.wild) {
        ++t.wild.total;
        s.spent = c.spent;
        // Without an identity the card reads rank 0; its suit and colour then mean nothing.
        if (c.num != 0) {
          s.num = c.num;
          s.type = c.type;
          s.color = c.color;
        }
      }
      to.push_back(s);
    }
  };
  for (size_t p = 0; p < facts.piles.size(); ++p) add(t.stacks[size_t(solver::kFirstPile) + p], facts.piles[p]);
  add(t.stacks[solver::kStock], facts.stock);
  add(t.stacks[solver::kHome], facts.home);
  for (size_t f = 0; f < facts.foundations.size(); ++f)
    add(t.stacks[size_t(solver::kFirstFoundation) + f], facts.foundations[f]);
  if (!wildInPlay) t.wild.total = 0;
  return t;
}
