#pragma once
// The ten achievements and what unlocks each, without a screen: the figures of an update
// answer unlock 1, 2, 3, 8 and 9; a place in a board's top ten unlocks 4 to 7; the tenth comes
// with all the others. Each is unlocked once.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace achievements {

inline constexpr int kCount = 10;
using Unlocked = std::array<bool, kCount>;  // by achievement number - 1

// The stored key and the picture of achievement n (1..10).
std::string key(int n);
std::string picture(int n);

// The figures of an update answer that achievements read (absent members are nothing).
struct Figures {
  std::optional<int> totalWins;       // "total_game_win"
  std::optional<int> points;          // "points"
  std::optional<int> lowestGameTime;  // "lowest_game_time", seconds
  std::optional<int> lowestMove;      // "lowest_move"
};

// The achievements these figures unlock that `unlocked` does not hold yet, in the order 1, 2,
// 3, 8, 9. A fewest-moves or fastest-time figure of 0 or less is no record of a won game.
std::vector<int> unlockedByFigures(const Figures& f, const Unlocked& unlocked);
// The achievements a rank of 1 to 10 on a board of `kind` unlocks, in the order 4, 7, 6, 5;
// decemberFirst: the platform's day is the first of December.
std::vector<int> unlockedByTopTen(int rank, int kind, bool decemberFirst, const Unlocked& unlocked);
// The tenth, once the first nine are unlocked.
bool unlocksTheLast(const Unlocked& unlocked);
int countUnlocked(const Unlocked& unlocked);

}  // namespace achievements
