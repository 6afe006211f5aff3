/*
 * Gives the shared globals their starting values and decides from the reported version whether to
 * update.
 */
#include "game/screen_globals.h"

int MainLeaderValue = 1;
int SubLeaderValue = 1;
bool isVideoLoaded = false;
std::string currentVersionOfGame;
bool isLoadFirstTime = true;

bool isUpdateRequired(const std::string& reportedVersion) {
  // Compared as text for inequality, so a lower "1.9" requires an update too.
  return !reportedVersion.empty() && reportedVersion != kCheckedGameVersion;
}

int CurYear = 1;
int CurMonth = 1;
int CurWeek = 45;
int WildCardHint = 0;

std::vector<std::string> WeeklyBonusName, MonthlyBonusName, YearlyBonusName, UpdateBonusName;
std::vector<int> WeeklyBonusVal, MonthlyBonusVal, YearlyBonusVal, UpdateBonusVal;
