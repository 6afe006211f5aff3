/*
 * Works out which achievements are newly earned, from figures or a board rank, against the flags
 * already held. Nothing is stored here: until the caller records the returned numbers, the same
 * input yields them again.
 */
#include "online/achievement_rules.h"

#include <algorithm>

namespace achievements {

namespace {
constexpr int kWins = 25;
constexpr int kPoints = 25000;
constexpr int kManyPoints = 100000;
constexpr int kFastSeconds = 179;
constexpr int kFewMoves = 99;
constexpr int kTopPlaces = 10;

// Numbers start at 1 and the array at 0, so achievement 10 is index 9.
bool has(const Unlocked& u, int n) { return u[size_t(n - 1)]; }
}  // namespace

std::string key(int n) { return "achivement_" + std::to_string(n); }
std::string picture(int n) { return "img_achivement_" + std::to_string(n) + ".png"; }

std::vector<int> unlockedByFigures(const Figures& f, const Unlocked& u) {
  auto at = [](const std::optional<int>& v, auto pass) { return v && pass(*v); };
  const bool met[] = {
      at(f.totalWins, [](int v) { return v >= kWins; }),
      at(f.points, [](int v) { return v >= kPoints; }),
      at(f.lowestGameTime, [](int v) { return v > 0 && v <= kFastSeconds; }),
      at(f.points, [](int v) { return v >= kManyPoints; }),
      at(f.lowestMove, [](int v) { return v > 0 && v <= kFewMoves; }),
  };
  // Runs parallel to met: met[3], the test for 100000 points, belongs to achievement 8.
  constexpr int kNumbers[] = {1, 2, 3, 8, 9};
  std::vector<int> out;
  for (size_t i = 0; i < std::size(kNumbers); ++i)
    if (met[i] && !has(u, kNumbers[i])) out.push_back(kNumbers[i]);
  return out;
}

std::vector<int> unlockedByTopTen(int rank, int kind, bool decemberFirst, const Unlocked& u) {
  std::vector<int> out;
  if (rank < 1 || rank > kTopPlaces) return out;
  auto add = [&](int n, bool when) {
    if (when && !has(u, n)) out.push_back(n);
  };
  // Rank 3 on kind 4 on the first of December gives 7, then 5.
  add(4, kind == 1);
  add(7, decemberFirst);
  add(6, kind == 3);
  add(5, kind == 4);
  return out;
}

bool unlocksTheLast(const Unlocked& u) {
  // The range leaves out the tenth flag; with it included, the two conditions could never both
  // hold.
  return !has(u, kCount) && std::all_of(u.begin(), u.end() - 1, [](bool b) { return b; });
}

int countUnlocked(const Unlocked& u) { return int(std::count(u.begin(), u.end(), true)); }

}  // namespace achievements
