#pragma once
// The server's own settings: the app version it reports and every threshold and amount of the
// bonus rules. Defaults live here; the database holds what an administrator changed
// (`quindle-server set NAME VALUE`), read again for every batch of updates.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qserver {

struct Level {
  std::string name;
  std::int64_t points = 0;  // lifetime points at which the level starts
};

struct ServerSettings {
  std::string appVersion = "1.10";
  std::int64_t newPlayerWildCards = 10;
  std::int64_t dayBonusPoints = 1000;
  std::int64_t dayBonusWildCards = 5;
  std::int64_t weekBonusPoints = 5000;
  std::int64_t weekBonusWildCards = 10;
  std::int64_t levelBonusWildCards = 10;
  std::vector<Level> levels = {{"Beginner", 0},       {"Copper", 20000},    {"Bronze", 50000},   {"Silver", 100000},
                               {"Gold", 200000},      {"Platinum", 400000}, {"Emerald", 700000}, {"Ruby", 1000000},
                               {"Sapphire", 1500000}, {"Diamond", 2500000}};
  std::int64_t updateBonusWildCards = 5;
  std::int64_t placeTopCount = 10;
  std::int64_t placeWeekWildCards = 5;
  std::int64_t placeMonthWildCards = 10;
  std::int64_t placeYearWildCards = 25;
  std::int64_t placeFirstMultiplier = 2;
  std::int64_t winPercentageMinGames = 10;
};

struct SettingInfo {
  std::string_view name;
  std::string_view meaning;
};
// Every setting, in the order `quindle-server settings` lists them.
std::span<const SettingInfo> settingList();

// The current value of a setting as text, empty for an unknown name.
std::string settingText(const ServerSettings& s, std::string_view name);
// Sets one setting from text; returns why the value is refused (nothing changes then).
std::string applySetting(ServerSettings& s, std::string_view name, std::string_view value);

// The defaults with the stored values over them; a stored value that is no longer valid keeps
// the default and is named in problems.
ServerSettings settingsFrom(const std::vector<std::pair<std::string, std::string>>& stored,
                            std::vector<std::string>* problems = nullptr);

// A version text the game can compare: 1 to 32 printable ASCII characters, no blanks.
bool validVersion(std::string_view v);

}  // namespace qserver
