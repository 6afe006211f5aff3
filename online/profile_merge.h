#pragma once
// The player's profile as the server answers it, merged into the stored statistics and settings
// and the option globals. Three merges read the same answer differently:
//
//   Login     after a sign-in: the server's counters acknowledged, its balance, nickname (else
//             the provider's display name) and settings taken where present
//   Guest     after a logout: the balance, the nickname and settings, with the defaults where
//             absent
//   MainMenu  at every start: as Login (without the display name), and the draw count and the
//             automatic hint stored as well
//
// Members are read with their types checked: a missing or wrongly typed counter resets nothing,
// a setting outside its range is skipped, and a switch counts as on only when it is the literal
// true (the string "1" is off). Every merge appends the rewards of "wild_card_bonus" to the bonus
// lists (game/screen_globals.h).

#include <string>

#include "online/server_answer.h"

namespace online {

enum class ProfileMerge { Login, Guest, MainMenu };

// data: the answer's "data" object. displayName: the provider's, for the Login merge.
void mergeProfile(ProfileMerge kind, const JsonObject& data, const std::string& displayName = {});

// Appends each reward of data's "wild_card_bonus" to its list: app updates to UpdateBonusName/
// Val, board places to the weekly, monthly or yearly list with the board's name. A reward without
// its count of wild cards is skipped whole, so that names and counts stay in pairs.
void appendBonusLists(const JsonObject& data);
void clearBonusLists();

// When the server cannot be reached: the option globals from the stored settings.
void loadStoredProfileSettings();

}  // namespace online
