#pragma once
// What the high-score panel (popup layer 13) keeps: its row slots, the kind and period tabs,
// the navigation by year, month and week with the week calendar, the nickname editor and its
// prompt, and what the last leaderboard answer said about the player. Engine types only.

#include <array>
#include <string>
#include <vector>

namespace engine {
class EditBox;
class Label;
class Layer;
class MenuItemImage;
class Node;
class ScrollView;
class Sprite;
}  // namespace engine

// One row of the list: the rank badge with its number, the flag, the level medal, the name, the
// value and the separator below, shown and hidden together.
struct LeaderboardRow {
  engine::Node* group = nullptr;
  engine::Sprite* badge = nullptr;
  engine::Label* rank = nullptr;
  engine::Sprite* flag = nullptr;
  engine::Sprite* medal = nullptr;
  engine::Label* name = nullptr;
  engine::Label* value = nullptr;
  engine::Sprite* line = nullptr;
};

// The navigation of one period: a plate with a caption, the value and two arrows.
struct LeaderboardNav {
  engine::Node* group = nullptr;
  engine::Label* value = nullptr;
  engine::MenuItemImage* prev = nullptr;
  engine::MenuItemImage* next = nullptr;
};

struct LeaderboardPanel {
  static constexpr int kRows = 10;
  static constexpr int kOwnRow = kRows;  // the player's own row is the slot after the ten
  static constexpr int kMaxWeeks = 80;   // week buttons the calendar can hold

  std::array<LeaderboardRow, kRows + 1> rows{};
  engine::Sprite* ownHighlight = nullptr;  // behind the player's own row
  float ownSlotY = 0;                      // where the own row stands when it is not in the list
  // The list header and the rows, which the week calendar takes the place of.
  engine::Node* rowArea = nullptr;
  engine::Sprite* valueHeader = nullptr;
  std::array<engine::MenuItemImage*, 4> kindTabs{};
  std::array<engine::MenuItemImage*, 4> periodTabs{};
  LeaderboardNav year, month, week;
  engine::MenuItemImage* okButton = nullptr;

  // The calendar of the shown year: week buttons by week number - 1.
  engine::Node* calendarArea = nullptr;  // the weekday header and the scroll view
  engine::ScrollView* calendar = nullptr;
  std::vector<engine::MenuItemImage*> weekButtons;
  int calendarYear = 0;
  int weeksInYear = 0;
  bool yearArrowsResting = false;  // the arrows' guard against a double tap

  engine::EditBox* nameBox = nullptr;
  engine::Layer* editPrompt = nullptr;
  engine::Label* editPromptText = nullptr;

  // The ids of the rows shown, in order (the player's own row last when it is not among them).
  std::vector<std::string> leaderboardIds;
  int userRank = -1;  // negative: not ranked on the board shown
  int userPoints = 0;
  // Leaderboard requests sent; only the newest one's answer is read, with its kind and period.
  int requestsSent = 0;
  int answerKind = 1, answerPeriod = 1;
  // The kind and period of the rows shown.
  int shownKind = 1, shownPeriod = 1;
};
