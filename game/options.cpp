#include "game/options.h"

// The start-up pass replaces these with the stored values before any game exists.
int GameMode = 3;
int WildCardMode = 2;
int TotalWildCard = 2;
int CurTheme = 1;
int CurCardTheme = 1;
int CardFront = 4;
bool isAutoHintEnable = true;
