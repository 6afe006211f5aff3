/*
 * Holds the option globals and fills them from the settings store, passing the numbered choices
 * through a range check that falls back to the default.
 */
#include "game/options.h"

// The start-up pass replaces these with the stored values before any game exists.
int GameMode = 3;
int WildCardMode = 2;
int TotalWildCard = 2;
int CurTheme = 1;
int CurCardTheme = 1;
int CardFront = 4;
bool isAutoHintEnable = true;

#include "app/game_controller.h"
#include "game/screen_globals.h"

namespace {
int stored(const char* key, int def, int lo, int hi) {
  const int v = GameController::getInstance()->getIntegerForKey(key, def);
  return v < lo || v > hi ? def : v;
}
}  // namespace

void loadOptionGlobals() {
  GameMode = stored("GameMode", 3, 1, 3);
  // The range check lets 2 through, but only 1 and 3 are draw modes, so a stored 2 becomes 3.
  if (GameMode != 1 && GameMode != 3) GameMode = 3;
  WildCardMode = stored("WildCardMode", 2, 1, 3);
  TotalWildCard = stored("TotalWildCard_", 2, 1, 2);
  CurTheme = stored("CurTheme", 1, 1, kThemeCount);
  CurCardTheme = stored("CurCardTheme", 1, 1, kCardBackCount);
  CardFront = stored("CardFront", 4, 1, kCardFaceCount);
  // This one is taken as stored, without a range check.
  WildCardHint = GameController::getInstance()->getIntegerForKey("WildCardHint", 0);
  isAutoHintEnable = GameController::getInstance()->getBoolForKey("isAutoHintEnable", true);
}
