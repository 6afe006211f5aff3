/*
 * Lists the identities a wild card may take where it lands, and tests whether it gets one or is
 * spent.
 */
#include "game/wild_rules.h"

WildCandidates candidatesOnCard(int targetNum, int targetColor) {
  WildCandidates c;
  if (targetNum <= 2 || targetNum > 13) return c;
  const int color = targetColor == 0 ? 1 : 0;
  // On a 9 of color 1, `color` is 0 and firstType 1: the 8s of types 1 and 2.
  const int firstType = color == 0 ? 1 : 3;
  c.options = {WildIdentity{targetNum - 1, firstType, color}, WildIdentity{targetNum - 1, firstType + 1, color}};
  c.count = 2;
  return c;
}

WildCandidates candidatesOnEmptyPile() { return {{WildIdentity{13, 1, 0}, WildIdentity{13, 3, 1}}, 2}; }

bool dropGivesIdentity(bool hasIdentity, bool fromHome) { return !hasIdentity || fromHome; }

bool isSpentWildCard(bool multiUse, bool hadIdentity, int stock) { return (!multiUse && hadIdentity) || isStockOut(stock); }
