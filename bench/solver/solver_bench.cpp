// The solver on seeded deals: won / lost / unknown counts and the time per deal (median, 99th
// percentile, slowest) for each draw mode, with and without wild cards, at a budget per deal.
//
//   bench_solver [--deals N] [--budget-ms MS] [--threads T] [--first-seed S] [--config NAME]...
//                [--deal shuffle|game] [--list] [--max-states N]
//
// Deals run side by side on T threads (default 4), each deal on one thread, so the times are
// those of one core. Configs: d1, d1-wild, d3, d3-wild, d1-shuffled, d3-shuffled, d1-wild-once;
// by default the first four. --deal shuffle (the default) deals with the solver's own seeded
// Fisher-Yates; --deal game with the game's deal plan, drawn from the game's generator seeded
// with the seed (as srand48 would be). --list prints each deal left unknown or slower than a
// tenth of the budget on stderr (seed, verdict, time, tables), to find the hard ones.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game/deal_plan.h"
#include "game/solver_deal.h"
#include "game/solver/random_deal.h"
#include "game/solver/rules.h"
#include "game/solver/solver.h"

namespace {

struct Config {
  const char* name;
  const char* label;
  solver::DealOptions deal;
};

solver::WildOptions wilds(int mode, bool multiUse) {
  solver::WildOptions w;
  w.mode = mode;
  w.total = 2;
  w.multiUse = multiUse;
  return w;
}

const Config kConfigs[] = {
    {"d1", "1 card, no wild cards", {1, {}, 0}},
    {"d1-wild", "1 card, 2 wild cards at home, stock 5", {1, wilds(2, true), 5}},
    {"d3", "3 cards, no wild cards", {3, {}, 0}},
    {"d3-wild", "3 cards, 2 wild cards at home, stock 5", {3, wilds(2, true), 5}},
    {"d1-shuffled", "1 card, 2 wild cards shuffled in, stock 5", {1, wilds(3, true), 5}},
    {"d3-shuffled", "3 cards, 2 wild cards shuffled in, stock 5", {3, wilds(3, true), 5}},
    {"d1-wild-once", "1 card, 2 wild cards at home, stock 5, single use", {1, wilds(2, false), 5}},
};

struct Outcome {
  solver::Verdict verdict;
  double ms;
  uint64_t states;
  bool lineOk;
};

// The game's deal of a seed, as --solve and the winnable deals name it.
solver::Table gameDeal(uint64_t seed, const solver::DealOptions& o) {
  const DealPlan plan = planSeededDeal(long(seed), {o.wild.mode, o.wild.mode == 1 ? 2 : o.wild.total});
  return dealTable(plan, o.draw, o.wild, o.wildStock);
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  int deals = 1000, threads = 4;
  long budgetMs = 2000;
  uint64_t firstSeed = 1;
  bool gameDeals = false, list = false;
  uint64_t maxStates = solver::Budget{}.maxStates;
  std::vector<const Config*> configs;
  for (int i = 1; i < argc; ++i) {
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", argv[i]);
        std::exit(2);
      }
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--deals")) {
      deals = std::atoi(value());
    } else if (!std::strcmp(argv[i], "--budget-ms")) {
      budgetMs = std::atol(value());
    } else if (!std::strcmp(argv[i], "--threads")) {
      threads = std::max(1, std::atoi(value()));
    } else if (!std::strcmp(argv[i], "--first-seed")) {
      firstSeed = std::strtoull(value(), nullptr, 10);
    } else if (!std::strcmp(argv[i], "--max-states")) {
      maxStates = std::strtoull(value(), nullptr, 10);
    } else if (!std::strcmp(argv[i], "--list")) {
      list = true;
    } else if (!std::strcmp(argv[i], "--deal")) {
      const char* kind = value();
      gameDeals = !std::strcmp(kind, "game");
      if (!gameDeals && std::strcmp(kind, "shuffle")) {
        std::fprintf(stderr, "--deal takes shuffle or game\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--config")) {
      const char* name = value();
      const Config* found = nullptr;
      for (const Config& c : kConfigs)
        if (!std::strcmp(c.name, name)) found = &c;
      if (!found) {
        std::fprintf(stderr, "unknown config %s\n", name);
        return 2;
      }
      configs.push_back(found);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--deals N] [--budget-ms MS] [--threads T] [--first-seed S] [--config NAME]... "
                   "[--deal shuffle|game] [--list] [--max-states N]\n",
                   argv[0]);
      return 2;
    }
  }
  if (configs.empty())
    for (int i = 0; i < 4; ++i) configs.push_back(&kConfigs[i]);

  solver::Budget budget;
  budget.maxTime = std::chrono::milliseconds(budgetMs);
  budget.maxStates = maxStates;
  std::printf("%d %s deals per row, seeds %llu..%llu, budget %ld ms and %llu states per deal, %d threads\n\n", deals,
              gameDeals ? "game" : "shuffled", (unsigned long long)firstSeed,
              (unsigned long long)(firstSeed + uint64_t(deals) - 1), budgetMs, (unsigned long long)budget.maxStates,
              threads);
  std::printf("| deals | won | lost | unknown | median | 99th pct | slowest | median states |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");

  bool allLinesOk = true;
  for (const Config* config : configs) {
    std::vector<Outcome> out(static_cast<size_t>(deals));
    std::atomic<int> next{0};
    auto worker = [&] {
      for (int i; (i = next.fetch_add(1)) < deals;) {
        const uint64_t seed = firstSeed + uint64_t(i);
        const solver::Table table = gameDeals ? gameDeal(seed, config->deal) : solver::randomDeal(seed, config->deal);
        const solver::Result r = solver::solve(table, budget);
        bool lineOk = true;
        if (r.verdict == solver::Verdict::Won) {
          solver::Table t = table;
          for (const solver::Move& m : r.line) lineOk = lineOk && solver::applyMove(t, m);
          lineOk = lineOk && solver::isWon(t);
        }
        out[size_t(i)] = {r.verdict, double(r.elapsed.count()) / 1000.0, r.states, lineOk};
        if (list && (r.verdict == solver::Verdict::Unknown || r.elapsed.count() / 1000 > budgetMs / 10))
          std::fprintf(stderr, "%s seed %llu: %s, %.0f ms, %llu tables\n", config->name, (unsigned long long)seed,
                       solver::verdictName(r.verdict), double(r.elapsed.count()) / 1000.0,
                       (unsigned long long)r.states);
      }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    int won = 0, lost = 0, unknown = 0;
    std::vector<double> ms;
    std::vector<double> states;
    for (const Outcome& o : out) {
      won += o.verdict == solver::Verdict::Won;
      lost += o.verdict == solver::Verdict::Lost;
      unknown += o.verdict == solver::Verdict::Unknown;
      allLinesOk = allLinesOk && o.lineOk;
      ms.push_back(o.ms);
      states.push_back(double(o.states));
    }
    std::printf("| %s | %d | %d | %d | %.1f ms | %.0f ms | %.0f ms | %.0f |\n", config->label, won, lost, unknown,
                percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0), percentile(states, 0.5));
    std::fflush(stdout);
  }
  if (!allLinesOk) {
    std::printf("\na winning line failed to replay on the game's rules\n");
    return 1;
  }
  return 0;
}
