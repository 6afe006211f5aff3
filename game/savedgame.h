#pragma once
// The saved game as the settings store keeps it: one key per card, per stack and per undo list,
// each holding a compact JSON object whose members are sorted by name and whose values are all
// JSON strings (ints "%d", positions "%f"), and plain keys for the counters and the options.
// Plain values only (no engine types): the record, writing it (picojson), and reading it back
// (rapidjson) checked whole, so that a record that is incomplete or inconsistent is refused with
// its first fault before anything is built from it.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/undo_history.h"

namespace savedgame {

// One card as the record keeps it. Regular cards use `previndex`; wild cards `isset`, `opacity`
// and `grayopacity` (the wild-card overlay's opacity).
struct CardRecord {
  int num = 0, type = 1, color = 0, curstack = 0, isopen = 0, iswild = 0, zorder = 0;
  double posx = 0, posy = 0;
  int previndex = -1;
  int isset = 0, opacity = 255, grayopacity = 255;
  bool operator==(const CardRecord&) const = default;
};

// The options of the saved deal, under the keys the settings also use.
struct Options {
  int gameMode = 3, curTheme = 1, curCardTheme = 1, cardFront = 4, wildCardHint = 0;
  bool autoHint = true;
  int wildCardMode = 2, totalWildCard = 2;
  bool operator==(const Options&) const = default;
};

// A whole table. Stacks list card ids from the bottom up (wild card k is 100 + k); `stock` is the
// stock and waste in one list.
struct Record {
  std::array<CardRecord, 52> cards{};
  std::vector<CardRecord> wildCards;  // options.totalWildCard of them
  std::array<std::vector<int>, 4> foundations;
  std::array<std::vector<int>, 7> piles;
  std::vector<int> stock, home;
  UndoHistory undo;
  int moves = 0, minutes = 0, seconds = 0;
  Options options;
  bool operator==(const Record& o) const;
};

// --- keys ---
std::string cardKey(int id);        // "Card_%d", id + 1
std::string wildCardKey(int k);     // "WildCard_%d", k + 1
std::string foundationKey(int f);   // "wincardstack_%d", f = 1..4
std::string pileKey(int p);         // "playcardstack_%d", p = 1..7
inline constexpr const char* kResetKey = "isGameReset";
inline constexpr const char* kStockKey = "maincardstack";
inline constexpr const char* kHomeKey = "extrastack";
inline constexpr const char* kUndoCardsKey = "UndoCardList";
inline constexpr const char* kUndoPrevKey = "UndoPrevStack";
inline constexpr const char* kUndoNewKey = "UndoNewStack";
// What each undo record's action turned up, and whether it gave a wild card its identity (the
// undo history's own facts). A record without them restores them as unknown.
inline constexpr const char* kUndoTurnedUpKey = "UndoTurnedUp";
inline constexpr const char* kUndoGaveIdentityKey = "UndoGaveIdentity";
inline constexpr int kMaxWildCards = 2;

// Keys and their stored texts (bools and ints in the settings' encoding), in the order written.
using Entries = std::vector<std::pair<std::string, std::string>>;

// --- writing ---
std::string writeCard(const CardRecord& card, bool wild);
// {"size":"n","val_0":...}
std::string writeStack(const std::vector<int>& entries);
// The whole record, "isGameReset" false among it.
Entries write(const Record& record);
// The cleared record: "isGameReset" true, every JSON key empty, the options and counters at
// their defaults. A start fills in each of these that is missing. The options are also the
// player's settings: a record refused as broken is cleared without them (`withOptions` false),
// so that only the No answer puts them back to their defaults.
Entries cleared(bool withOptions = true);

// --- reading ---
// The stored text of a key; nothing when the key is missing.
using Lookup = std::function<std::optional<std::string>(const std::string& key)>;
struct ReadResult {
  std::optional<Record> record;
  std::string fault;  // the first thing wrong, one line naming the key; empty when read
};
// Reads every key of the record (whatever "isGameReset" says) and checks it whole: each key
// there and readable, every value of its type and range, each card of the deal in exactly one
// stack, with the stack its record names, face-down cards under face-up ones, foundations
// running up from their ace in one suit, the undo lists of equal length.
ReadResult read(const Lookup& lookup);

}  // namespace savedgame
