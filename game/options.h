#pragma once
// The option globals of a game: the player's choices, read by the table and the cards.

// Cards turned per draw: 1 or 3.
extern int GameMode;
// 1 no wild cards, 2 wild cards wait at home, 3 wild cards shuffled into the deck.
extern int WildCardMode;
// 1 or 2 wild cards in a deal.
extern int TotalWildCard;
// Background (1 to 13), card back (1 to 16) and card face set (1 to 4).
extern int CurTheme;
extern int CurCardTheme;
extern int CardFront;
extern bool isAutoHintEnable;

// How many backgrounds, card backs and card face sets there are (each numbered from 1).
constexpr int kThemeCount = 13, kCardBackCount = 16, kCardFaceCount = 4;

// Reads the options from the settings store; a stored value out of range keeps the default.
void loadOptionGlobals();
