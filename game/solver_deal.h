#pragma once
// The game's deals as the solver reads them: the deal of a seed (what the game's generator
// deals right after being seeded with it) and a deal plan laid out as a solver table. The
// command line's --solve and the winnable-deals choice name deals by these seeds.

#include "game/deal_plan.h"
#include "game/solver/table.h"

// The plan the game deals from a generator seeded with `seed` (as srand48 seeds it), drawn from
// a generator of its own so that the game's is left as it is.
DealPlan planSeededDeal(long seed, const DealOptions& options);

// The table a plan deals, before its tops are turned up: the tops face up, every other card
// face down, the wild cards waiting at home face up (none without wild cards).
solver::Table dealTable(const DealPlan& plan, int draw, const solver::WildOptions& wild, int wildStock);

struct TableFacts;

// The table the player sees, face-down cards included, as the solver reads it. The wild cards
// of a game without them (parked out of sight at home) are left out.
solver::Table solverTable(const TableFacts& facts);
