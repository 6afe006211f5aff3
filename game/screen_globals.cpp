#include "game/screen_globals.h"

int MainLeaderValue = 1;
int SubLeaderValue = 1;
bool isVideoLoaded = false;
std::string currentVersionOfGame;
bool isLoadFirstTime = true;
