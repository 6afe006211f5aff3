#pragma once
// Process-wide values that the game screen resets or reads when it is built and that the online
// features own: the leaderboard's selection, whether a rewarded video is ready, the version the
// server reports and whether this is the process's first game screen.

#include <string>

// Leaderboard kind (1..4) and period (1..4); every game screen starts on the first of each.
extern int MainLeaderValue;
extern int SubLeaderValue;
// A rewarded video is ready to show.
extern bool isVideoLoaded;
// The app version the server reports as current; empty until it answers.
extern std::string currentVersionOfGame;
// The version this build checks that against.
inline constexpr const char* kCheckedGameVersion = "1.10";
// True until the first game screen of the process has offered the sign-in choice.
extern bool isLoadFirstTime;
