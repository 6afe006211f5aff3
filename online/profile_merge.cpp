/*
 * Carries a server answer's profile into the stored keys and the game's globals, or fills globals
 * from the stored keys when there is no answer to merge. A merge takes the counters first, then
 * the wild card balance, the name, the settings and the rewards. Its kind decides what an absent
 * setting means: a guest gets a default, while the other kinds keep the present value. Reward
 * lists grow with each merge, so a caller that wants only the newest rewards has to clear them
 * first.
 */
#include "online/profile_merge.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "app/game_controller.h"
#include "game/options.h"
#include "game/screen_globals.h"

namespace online {

namespace {

// A switch of the answer: absent (or null) is nothing; anything but the literal true is off.
std::optional<bool> setting(const JsonObject& data, std::string_view name) {
  if (!data.hasValue(name)) return std::nullopt;
  return data.getBool(name).value_or(false);
}

// The three pictures' settings: the server's name, the stored key, the global and its range.
struct PictureSetting {
  // The pointer leads to the live global, so one table serves both the merge and the load from
  // storage.
  const char* member;
  const char* key;
  int* global;
  int lo, hi;
};
// Each range has to include 1, the value used when there is no usable choice.
const PictureSetting kPictureSettings[] = {
    {"setting_theme", "CurTheme", &CurTheme, 1, 13},
    {"setting_cardback", "CurCardTheme", &CurCardTheme, 1, 16},
    {"setting_cardface", "CardFront", &CardFront, 1, 4},
};

// The counters the server has now counted.
void acknowledgeCounters(GameController* gc, const JsonObject& data) {
  // Presence decides, not the value: an answer of 0 points also clears the pending count, while an
  // absent member leaves its counter stored.
  if (data.getInt("points")) gc->setIntegerForKey("offlinePoints", 0);
  if (data.getInt("total_game_win")) gc->setIntegerForKey("totalWin", 0);
  if (data.getInt("total_game_played")) gc->setIntegerForKey("totalPlayed", 0);
}

// The balance the server holds for the record answered, with no use of it left unsent.
void takeBalance(GameController* gc, const JsonObject& data) {
  // Balance and uses change together or not at all. Resetting only one would pair a new balance
  // with uses that belong to an older one.
  if (const auto balance = data.getInt("wild_card")) {
    gc->setIntegerForKey("totalWildCard", std::max(0, *balance));
    gc->setIntegerForKey("usedWildCard", 0);
  }
}

void mergeSettings(GameController* gc, ProfileMerge kind, const JsonObject& data) {
  const bool guest = kind == ProfileMerge::Guest;
  for (const PictureSetting& p : kPictureSettings) {
    // An out-of-range number changes nothing: a setting_theme of 14 leaves both key and global
    // alone. That holds for a guest too, whose default is only for an absent member.
    const auto v = data.getInt(p.member);
    if (v && *v >= p.lo && *v <= p.hi) {
      gc->setIntegerForKey(p.key, *v);
      *p.global = *v;
    } else if (guest && !data.hasValue(p.member)) {
      *p.global = 1;  // the stored choice stays for the next sign-in's merge
    }
  }

  if (const auto threeCards = setting(data, "setting_3cards")) {
    GameMode = *threeCards ? 3 : 1;
    // Only the main menu's merge writes this switch to storage; a login or guest merge changes
    // just the global for the running game.
    if (kind == ProfileMerge::MainMenu) gc->setBoolForKey("setting_3cards", *threeCards);
  } else if (guest) {
    GameMode = 3;
  }

  // Mode 1 is off, whatever the at-home switch says. With wild cards on, an at-home switch that is
  // true or absent gives 2, and false gives 3.
  if (const auto wild = setting(data, "setting_wildcards")) {
    WildCardMode = 1;
    if (*wild) {
      WildCardMode = 2;
      if (const auto atHome = setting(data, "setting_wildcardsathome")) WildCardMode = *atHome ? 2 : 3;
    }
  } else if (guest) {
    WildCardMode = 2;
  }

  if (const auto two = setting(data, "setting_2wildcards"))
    TotalWildCard = *two ? 2 : 1;
  else if (guest)
    TotalWildCard = 2;

  // This switch has no global here; the stored key is the only place it is written.
  if (const auto multiUse = setting(data, "setting_multiusewildcards"))
    gc->setBoolForKey("unlimitedwildcard", *multiUse);
  else if (guest)
    gc->setBoolForKey("unlimitedwildcard", true);

  if (const auto sound = setting(data, "setting_sound"))
    gc->setSFXEnabled(*sound);
  else if (guest)
    gc->setSFXEnabled(true);

  if (const auto hint = setting(data, "setting_autohint")) {
    isAutoHintEnable = *hint;
    if (kind == ProfileMerge::MainMenu) gc->setBoolForKey("isAutoHintEnable", *hint);
  } else if (guest) {
    isAutoHintEnable = true;
  }
}

// Points to one pair of global vectors, so a copy of this struct still appends to the same lists.
struct BonusList {
  std::vector<std::string>* names;
  std::vector<int>* values;
};

// The rewards for a place on a board: both spellings of a type mean the same board.
struct BoardReward {
  const char* period;
  const char* kind;
  const char* name;
};
const BoardReward kBoardRewards[] = {
    {"weekly", "normal", "Normal"},   {"weekly", "lowest_move", "Fewest Move"},
    {"weekly", "lowest_game_time", "Fastest Time"}, {"weekly", "game_win_percentage", "Win Percentage"},
    {"monthly", "normal", "Normal"},  {"monthly", "lowest_move", "Fewest Move"},
    {"monthly", "lowest_game_time", "Fastest Time"}, {"monthly", "game_win_percentage", "Win Percentage"},
    {"yearly", "normal", "Normal"},   {"yearly", "lowest_move", "Fewest Move"},
    {"yearly", "lowest_game_time", "Fastest Time"}, {"yearly", "game_win_percentage", "Win Percentage"},
};

// Any period other than the first two lands in the yearly lists, so a new period in the table
// above needs its own branch here.
BonusList listOf(std::string_view period) {
  if (period == "weekly") return {&WeeklyBonusName, &WeeklyBonusVal};
  if (period == "monthly") return {&MonthlyBonusName, &MonthlyBonusVal};
  return {&YearlyBonusName, &YearlyBonusVal};
}

// The list and name of a reward's type; no list for a type the game does not announce.
std::optional<std::pair<BonusList, std::string>> rewardOf(std::string_view type) {
  // The empty name is still pushed later, which keeps names and values the same length.
  if (type == "update_game_wild_card") return std::pair{BonusList{&UpdateBonusName, &UpdateBonusVal}, std::string()};
  for (const BoardReward& r : kBoardRewards)
    for (const char* prefix : {"top_9_user_", "top_user_"})
      if (type == std::string(prefix) + r.period + "_" + r.kind + "_leaderboard") return std::pair{listOf(r.period), std::string(r.name)};
  return std::nullopt;
}

}  // namespace

void appendBonusLists(const JsonObject& data) {
  for (const JsonObject& bonus : data.getObjects("wild_card_bonus")) {
    const auto type = bonus.getString("type");
    const auto wildCards = bonus.getInt("wild_card");
    // A bonus lacking either member is skipped whole, before anything is pushed.
    if (!type || !wildCards) continue;
    const auto reward = rewardOf(*type);
    if (!reward) continue;
    // Name and value go in as a pair, so the same index in both vectors means the same reward.
    reward->first.names->push_back(reward->second);
    reward->first.values->push_back(*wildCards);
  }
}

void clearBonusLists() {
  for (auto* names : {&WeeklyBonusName, &MonthlyBonusName, &YearlyBonusName, &UpdateBonusName}) names->clear();
  for (auto* values : {&WeeklyBonusVal, &MonthlyBonusVal, &YearlyBonusVal, &UpdateBonusVal}) values->clear();
}

void mergeProfile(ProfileMerge kind, const JsonObject& data, const std::string& displayName) {
  GameController* gc = GameController::getInstance();
  // A guest merge leaves the three pending counters as they are, even if the answer carries those
  // members.
  if (kind != ProfileMerge::Guest) acknowledgeCounters(gc, data);
  // After a logout too: the wild cards are the guest record's again, not the account's.
  takeBalance(gc, data);

  const auto name = data.getString("name");
  // A login always sets a name, falling back to displayName when the answer's is missing or empty.
  // Other kinds write only a name that is present, even an empty one.
  if (kind == ProfileMerge::Login)
    gc->setStringForKey("username", name && !name->empty() ? *name : displayName);
  else if (name)
    gc->setStringForKey("username", *name);

  mergeSettings(gc, kind, data);
  appendBonusLists(data);
}

void loadStoredProfileSettings() {
  const GameController* gc = GameController::getInstance();
  for (const PictureSetting& p : kPictureSettings) {
    // A missing key reads as 1, and a stored number out of range also becomes 1 in the global,
    // while the key itself is not rewritten.
    const int v = gc->getIntegerForKey(p.key, 1);
    *p.global = v >= p.lo && v <= p.hi ? v : 1;
  }
  GameMode = gc->getBoolForKey("setting_3cards", true) ? 3 : 1;
  // Same modes as in the merge: 1 when off, otherwise 2 or 3 by the at-home key. With nothing
  // stored the result is 2.
  if (!gc->getBoolForKey("setting_wildcards", true))
    WildCardMode = 1;
  else
    WildCardMode = gc->getBoolForKey("setting_wildcardsathome", true) ? 2 : 3;
  TotalWildCard = gc->getBoolForKey("setting_2wildcards", true) ? 2 : 1;
  isAutoHintEnable = gc->getBoolForKey("isAutoHintEnable", true);
}

}  // namespace online
