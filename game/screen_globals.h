#pragma once
// Process-wide values that the game screen resets or reads when it is built and that the online
// features own: the leaderboard's selection, whether a rewarded video is ready, the version the
// server reports, whether this is the process's first game screen, and the rewards the server
// granted that wait to be announced.

#include <string>
#include <vector>

// Leaderboard kind (1..4) and period (1..4); every game screen starts on the first of each.
extern int MainLeaderValue;
extern int SubLeaderValue;
// A rewarded video is ready to show.
extern bool isVideoLoaded;
// The app version the server reports as current; empty until it answers.
extern std::string currentVersionOfGame;
// The version this build checks that against.
inline constexpr const char* kCheckedGameVersion = "1.10";
// Whether the server named a current version (not empty) that is not this build's: the player
// must update. No answer yet never locks anyone out.
bool isUpdateRequired(const std::string& reportedVersion);
// True until the first game screen of the process has offered the sign-in choice.
extern bool isLoadFirstTime;

// The leaderboard's year, month (1..12) and week of its calendar; the main menu sets today's.
extern int CurYear;
extern int CurMonth;
extern int CurWeek;
// The wild-card hint kept with a saved game.
extern int WildCardHint;

// Rewards the server granted, by kind, waiting to be announced: the board's name ("Normal",
// "Fewest Move", ...; empty for an app update) and the wild cards, appended in pairs by the
// profile merges and emptied when the main menu is built.
extern std::vector<std::string> WeeklyBonusName, MonthlyBonusName, YearlyBonusName, UpdateBonusName;
extern std::vector<int> WeeklyBonusVal, MonthlyBonusVal, YearlyBonusVal, UpdateBonusVal;
