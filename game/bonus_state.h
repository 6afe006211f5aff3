#pragma once
// What the game screen keeps of the server's rewards and the player's achievements: the reward
// popups' labels (layers 19, 20, 26 and 22) and which of them wait for the end of the game, the
// achievements panel (layer 21) and the pictures waiting to slide in. Engine types only.

#include <array>
#include <string>
#include <vector>

namespace engine {
class Label;
class Sprite;
}  // namespace engine

struct BonusPopups {
  // Rewards read from an answer, announced when the game is won.
  bool pendingDailyBonus = false;
  bool pendingWeeklyBonus = false;
  bool pendingLevelBonus = false;
  // The player's level name from the last answer that named it.
  std::string levelName;

  engine::Label* dailyPoints = nullptr;   // layer 19
  engine::Label* dailyCount = nullptr;
  engine::Label* weeklyPoints = nullptr;  // layer 20
  engine::Label* weeklyCount = nullptr;
  engine::Label* levelText = nullptr;     // layer 26
  engine::Label* levelCount = nullptr;

  // Layer 22: the reward of an app update or a board's place, one at a time.
  engine::Sprite* otherTitle = nullptr;
  engine::Label* otherHeadline = nullptr;
  engine::Label* otherName = nullptr;
  engine::Label* otherCount = nullptr;
  int otherList = -1;  // the list whose first entry shows (BonusList), -1 for none
};

struct AchievementState {
  static constexpr int kCount = 10;
  std::array<engine::Sprite*, kCount> icons{};  // on layer 21, by achievement number - 1
  engine::Label* unlockedText = nullptr;
  // Pictures of the achievements unlocked by the answer being read, in order.
  std::vector<std::string> achievementQueue;
};
