// The saved game's keys: writing the record (picojson) and reading it back (rapidjson), checked
// whole. Sections: keys, writing, reading (the values of one key), reading (the whole record).
#include "game/savedgame.h"

#include <picojson.h>
#include <rapidjson/document.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string_view>

#include "app/stored_value.h"
#include "game/options.h"
#include "game/table_constants.h"
#include "game/table_rules.h"

namespace savedgame {

// Equality covers the whole record, undo lists and options included. A field added to Record has
// to be added here too, or two records that differ only in it will compare equal.
bool Record::operator==(const Record& o) const {
  // std::tie makes a tuple of references into the history, so the five lists are compared in place
  // without being copied. The references are used only while both records are alive.
  const auto undoLists = [](const UndoHistory& u) {
    return std::tie(u.UndoCardList, u.UndoPrevStack, u.UndoNewStack, u.UndoTurnedUp, u.UndoGaveIdentity);
  };
  return cards == o.cards && wildCards == o.wildCards && foundations == o.foundations && piles == o.piles &&
         stock == o.stock && home == o.home && undoLists(undo) == undoLists(o.undo) && moves == o.moves &&
         minutes == o.minutes && seconds == o.seconds && options == o.options;
}

// --- keys ---

namespace {
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// The plain keys, in the order they are written after the stacks.
constexpr const char* kGameModeKey = "GameMode";
constexpr const char* kThemeKey = "CurTheme";
constexpr const char* kCardBackKey = "CurCardTheme";
constexpr const char* kCardFaceKey = "CardFront";
constexpr const char* kWildHintKey = "WildCardHint";
constexpr const char* kAutoHintKey = "isAutoHintEnable";
constexpr const char* kWildModeKey = "WildCardMode";
// Not to be confused with the store's own "totalWildCard", which restoreTable reads to learn
// whether the player has any left. This key counts the wild cards on the saved table, and on
// reading it decides how many WildCard_ keys are looked up.
constexpr const char* kTotalWildKey = "TotalWildCard_";
constexpr const char* kMovesKey = "Moves";
constexpr const char* kMinutesKey = "Minit_";
constexpr const char* kSecondsKey = "Second_";

// Regular cards have the ids 0 to 51. Wild cards are numbered from table::kWildIdBase, so ids
// between the two ranges name nothing and have to be refused wherever ids are read.
constexpr int kCards = 52;
constexpr int kMinInt = std::numeric_limits<int>::min(), kMaxInt = std::numeric_limits<int>::max();
constexpr double kMaxPosition = 1e9;
constexpr int kPiles = 7, kFoundations = 4;
}  // namespace

// Card and wild card keys count from 1 while ids and indexes count from 0: card 0 is stored under
// "Card_1", card 51 under "Card_52". The stack keys below take a number that already starts at 1,
// so nothing is added there.
std::string cardKey(int id) { return numbered("Card_", id + 1); }
std::string wildCardKey(int k) { return numbered("WildCard_", k + 1); }
std::string foundationKey(int f) { return numbered("wincardstack_", f); }
std::string pileKey(int p) { return numbered("playcardstack_", p); }

// --- writing ---

namespace {
// Numbers go into the JSON as strings, "7" and not 7. Reader::object refuses a member of any other
// JSON type, so a number written bare would make the whole record unreadable.
picojson::value text(int v) { return picojson::value(std::to_string(v)); }
// "%f" keeps six decimals: -12.5 is stored as "-12.500000", and 0.1234567 comes back as 0.123457.
// A position with finer digits is therefore not exactly equal after a round trip.
picojson::value position(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return picojson::value(std::string(buf));
}

// Shared by write(), which passes the options of the saved deal, and cleared(), which passes
// default ones. These plain keys hold settings the player also has outside a saved game, which is
// why cleared() can leave them out.
void addOptions(Entries& out, const Options& o) {
  out.emplace_back(kGameModeKey, stored::intText(o.gameMode));
  out.emplace_back(kThemeKey, stored::intText(o.curTheme));
  out.emplace_back(kCardBackKey, stored::intText(o.curCardTheme));
  out.emplace_back(kCardFaceKey, stored::intText(o.cardFront));
  out.emplace_back(kWildHintKey, stored::intText(o.wildCardHint));
  out.emplace_back(kAutoHintKey, stored::boolText(kAutoHintKey, o.autoHint));
  out.emplace_back(kWildModeKey, stored::intText(o.wildCardMode));
  out.emplace_back(kTotalWildKey, stored::intText(o.totalWildCard));
}
}  // namespace

// The members that depend on `wild` must match what the reader asks for: readCards requires
// "previndex", readWildCards requires "isset", "opacity" and "grayopacity". A member missing on
// this side makes every new save fail to load.
std::string writeCard(const CardRecord& c, bool wild) {
  // picojson's object is a sorted map: the members come out in name order.
  picojson::object o;
  o["num"] = text(c.num);
  o["type"] = text(c.type);
  o["color"] = text(c.color);
  o["curstack"] = text(c.curstack);
  o["isopen"] = text(c.isopen);
  o["iswild"] = text(c.iswild);
  o["zorder"] = text(c.zorder);
  o["posx"] = position(c.posx);
  o["posy"] = position(c.posy);
  if (wild) {
    o["isset"] = text(c.isset);
    o["opacity"] = text(c.opacity);
    o["grayopacity"] = text(c.grayopacity);
  } else {
    o["previndex"] = text(c.previndex);
  }
  return picojson::value(o).serialize();
}

// Entries keep their order through the number in their name: {5, 9} becomes size "2", val_0 "5",
// val_1 "9". An empty stack still gives an object with size "0", which differs from the empty text
// of a cleared key; the reader accepts the first and reports the second as missing.
std::string writeStack(const std::vector<int>& entries) {
  picojson::object o;
  o["size"] = text(int(entries.size()));
  for (size_t n = 0; n < entries.size(); ++n) o[numbered("val_", int(n))] = text(entries[n]);
  return picojson::value(o).serialize();
}

// Puts every key of the record into one list, for the caller to store in a single transaction. The
// reset flag goes in as false, which is what lets offerSavedGame look at the record at all;
// cleared() sets it to true again.
Entries write(const Record& r) {
  Entries out;
  out.emplace_back(kResetKey, stored::boolText(kResetKey, false));
  out.emplace_back(kMovesKey, stored::intText(r.moves));
  out.emplace_back(kMinutesKey, stored::intText(r.minutes));
  out.emplace_back(kSecondsKey, stored::intText(r.seconds));
  for (int i = 0; i < kCards; ++i) out.emplace_back(cardKey(i), writeCard(r.cards[size_t(i)], false));
  // Runs over all the wild card keys, not just those in use. With one wild card on the table the
  // first key gets its object and the rest get empty text, which the reader would treat as
  // missing.
  for (int k = 0; k < kMaxWildCards; ++k)
    // A record of one wild card leaves no other's from an earlier save behind.
    out.emplace_back(wildCardKey(k), size_t(k) < r.wildCards.size() ? writeCard(r.wildCards[size_t(k)], true) : "");
  for (int f = 1; f <= kFoundations; ++f) out.emplace_back(foundationKey(f), writeStack(r.foundations[size_t(f - 1)]));
  for (int p = 1; p <= kPiles; ++p) out.emplace_back(pileKey(p), writeStack(r.piles[size_t(p - 1)]));
  out.emplace_back(kStockKey, writeStack(r.stock));
  out.emplace_back(kHomeKey, writeStack(r.home));
  out.emplace_back(kUndoCardsKey, writeStack(r.undo.UndoCardList));
  out.emplace_back(kUndoPrevKey, writeStack(r.undo.UndoPrevStack));
  out.emplace_back(kUndoNewKey, writeStack(r.undo.UndoNewStack));
  out.emplace_back(kUndoTurnedUpKey, writeStack(r.undo.UndoTurnedUp));
  out.emplace_back(kUndoGaveIdentityKey, writeStack(r.undo.UndoGaveIdentity));
  addOptions(out, r.options);
  return out;
}

// Undoes write() key by key: a key added there needs its counterpart here, or old data outlives
// the game it belonged to. Card and stack keys become empty text, the counters become 0. Without
// `withOptions` the option keys are not in the list, so storing it leaves them as they are.
Entries cleared(bool withOptions) {
  Entries out;
  out.emplace_back(kResetKey, stored::boolText(kResetKey, true));
  for (int i = 0; i < kCards; ++i) out.emplace_back(cardKey(i), "");
  for (int k = 0; k < kMaxWildCards; ++k) out.emplace_back(wildCardKey(k), "");
  for (int f = 1; f <= kFoundations; ++f) out.emplace_back(foundationKey(f), "");
  for (int p = 1; p <= kPiles; ++p) out.emplace_back(pileKey(p), "");
  for (const char* key : {kStockKey, kHomeKey, kUndoCardsKey, kUndoPrevKey, kUndoNewKey, kUndoTurnedUpKey,
                          kUndoGaveIdentityKey})
    out.emplace_back(key, "");
  if (withOptions) addOptions(out, Options{});
  for (const char* key : {kMovesKey, kMinutesKey, kSecondsKey}) out.emplace_back(key, stored::intText(0));
  return out;
}

// --- reading: the values of one key ---

namespace {

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Stored text in a message: quoted, its first bytes only, anything unprintable escaped, so that
// the message stays one short line whatever the store holds.
std::string shown(std::string_view s) {
  constexpr size_t kShown = 24;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kShown; ++i) {
    // The cast matters for bytes from 0x80 up: where char is signed they would be negative, and
    // "%02x" would print them widened to a full int. A newline comes out as \x0a.
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\') {
      out += char(b);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", b);
      out += esc;
    }
  }
  // The dots stand outside the closing quote, so they can't be taken for stored text. A value of
  // 30 bytes shows its first 24 and then the dots; one of exactly 24 shows no dots.
  return out + (s.size() > kShown ? "\"..." : "\"");
}

// A number written as "%f" (or any plain decimal), finite.
std::optional<double> parseDecimal(std::string_view s) {
  if (s.empty() || s.front() == '+') return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it can't use, so "12.5x" parses as 12.5 and only the
  // test of `end` refuses it. It also accepts "inf" and "nan", which is why finiteness is tested
  // separately.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A JSON object of string members, by name.
using Members = std::map<std::string, std::string, std::less<>>;

// Reads and checks single keys, and remembers the first fault. After a fault the methods still
// return something, usually the lowest allowed value, so that callers can read several values in a
// row and test failed() once. Such values mean nothing: test failed() before using them for a
// decision, an index or the result.
class Reader {
 public:
  explicit Reader(const Lookup& lookup) : lookup_(lookup) {}

  bool failed() const { return !fault_.empty(); }
  const std::string& fault() const { return fault_; }
  // Only the first fault is kept.
  void fail(const std::string& what) {
    if (fault_.empty()) fault_ = what;
  }

  // Absent and empty count as the same fault, since cleared() writes empty text. Once any fault is
  // recorded this returns nothing even for a key that exists, so the reads that follow end early.
  std::optional<std::string> stored(const std::string& key) {
    std::optional<std::string> t = lookup_(key);
    if (!t || t->empty()) fail(quoted(key) + " is missing");
    return failed() ? std::nullopt : t;
  }

  // For "75" under the seconds key, with 0 to 59 allowed, this records the fault and returns 0.
  // The 0 is only a filler; read() drops the record because of the fault.
  int plainInt(const std::string& key, int lo, int hi) {
    const auto t = stored(key);
    if (!t) return lo;
    const auto v = stored::parseInt(*t);
    if (!v) {
      fail(quoted(key) + " is not a whole number: " + shown(*t));
      return lo;
    }
    if (*v < lo || *v > hi) {
      fail(quoted(key) + " is " + std::to_string(*v) + ", out of " + std::to_string(lo) + " to " + std::to_string(hi));
      return lo;
    }
    return *v;
  }

  bool plainBool(const std::string& key) {
    const auto t = stored(key);
    if (!t) return false;
    const auto v = stored::parseBool(key, *t);
    if (!v) fail(quoted(key) + " is not a stored true or false: " + shown(*t));
    return v.value_or(false);
  }

  // The key's JSON object; a member whose value is not a string, or a name given twice, is a fault.
  std::optional<Members> object(const std::string& key) {
    const auto t = stored(key);
    if (!t) return std::nullopt;
    rapidjson::Document d;
    // The iterative parser keeps its state on the heap, so deeply nested text can't exhaust the
    // call stack. The encoding flag turns malformed UTF-8 into a parse error.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    d.Parse<kFlags>(t->data(), t->size());
    if (d.HasParseError() || !d.IsObject()) {
      fail(quoted(key) + " is not a JSON object");
      return std::nullopt;
    }
    Members out;
    for (const auto& m : d.GetObject()) {
      // The explicit lengths keep a name or value whole even if it contains an escaped zero
      // character, which would otherwise cut it short and could make two different names look
      // alike.
      std::string name(m.name.GetString(), m.name.GetStringLength());
      if (!m.value.IsString()) {
        fail(quoted(key) + ": member " + shown(name) + " is not a string");
        return std::nullopt;
      }
      // emplace leaves an existing name alone and reports it through `second`. Without this test
      // the first value would win and the second would vanish unnoticed.
      if (!out.emplace(name, std::string(m.value.GetString(), m.value.GetStringLength())).second) {
        fail(quoted(key) + ": member " + shown(name) + " is given twice");
        return std::nullopt;
      }
    }
    return out;
  }

  // Unlike plainInt, this doesn't look at earlier faults; it checks its own member and returns
  // `lo` if that fails. readCardCommon relies on this to read all its members without a test
  // between them.
  int memberInt(const std::string& key, const Members& o, const char* name, int lo, int hi) {
    const auto it = o.find(name);
    if (it == o.end()) {
      fail(quoted(key) + ": member " + shown(name) + " is missing");
      return lo;
    }
    const auto v = stored::parseInt(it->second);
    if (!v) {
      fail(quoted(key) + ": member " + shown(name) + " is not a whole number: " + shown(it->second));
      return lo;
    }
    if (*v < lo || *v > hi) {
      fail(quoted(key) + ": member " + shown(name) + " is " + std::to_string(*v) + ", out of " + std::to_string(lo) +
           " to " + std::to_string(hi));
      return lo;
    }
    return *v;
  }

  double memberDecimal(const std::string& key, const Members& o, const char* name) {
    const auto it = o.find(name);
    if (it == o.end()) {
      fail(quoted(key) + ": member " + shown(name) + " is missing");
      return 0;
    }
    const auto v = parseDecimal(it->second);
    if (!v) {
      fail(quoted(key) + ": member " + shown(name) + " is not a finite number: " + shown(it->second));
      return 0;
    }
    // Past where the table parks cards out of play, and well within what a float (the table's
    // positions) holds.
    if (std::abs(*v) > kMaxPosition) {
      char range[96];
      std::snprintf(range, sizeof range, " is %g, out of %g to %g", *v, -kMaxPosition, kMaxPosition);
      fail(quoted(key) + ": member " + shown(name) + range);
      return 0;
    }
    return *v;
  }

  // A stack object: "size" and exactly its "val_0" .. "val_<size - 1>", each in lo..hi.
  std::vector<int> stack(const std::string& key, int lo, int hi) {
    // The count of entries is compared with "size" before anything is reserved, so a huge "size"
    // can't ask for more memory than the text itself justifies.
    const auto o = object(key);
    if (!o) return {};
    int entries = 0;
    // The map is sorted by name, so all names beginning with "val_" lie together from lower_bound
    // on. The order within them is alphabetical, val_10 before val_2, which is why the entries are
    // later fetched by name and not by walking the map.
    for (auto it = o->lower_bound("val_"); it != o->end() && it->first.starts_with("val_"); ++it) ++entries;
    const int size = memberInt(key, *o, "size", 0, kMaxInt);
    if (failed()) return {};
    if (size != entries) {
      fail(quoted(key) + ": \"size\" is " + std::to_string(size) + " but it holds " + std::to_string(entries) +
           " entries");
      return {};
    }
    std::vector<int> out;
    out.reserve(size_t(size));
    for (int n = 0; n < size && !failed(); ++n) {
      // Equal counts don't prove the right names: size 2 with val_0 and val_5 passes the count,
      // and only the lookup of val_1 finds the gap.
      const std::string name = numbered("val_", n);
      if (!o->contains(name)) {
        fail(quoted(key) + ": entry " + shown(name) + " is missing");
        break;
      }
      out.push_back(memberInt(key, *o, name.c_str(), lo, hi));
    }
    return failed() ? std::vector<int>{} : out;
  }

 private:
  // A reference, not a copy: the Lookup given to the constructor has to outlive the Reader. In
  // read() it is the caller's argument, which does.
  const Lookup& lookup_;
  // Empty means no fault so far, so a message passed to fail() must never be empty.
  std::string fault_;
};

}  // namespace

// --- reading: the whole record ---

namespace {

bool isPile(int s) { return s >= table::kFirstPile && s <= table::kLastPile; }
bool isFoundation(int s) { return s >= table::kFirstFoundation && s <= table::kLastFoundation; }

// The members every card has, for a card of `key`.
CardRecord readCardCommon(Reader& in, const std::string& key, const Members& o) {
  // The ranges are wide enough for both kinds of card. A num of 0 is let through here because a
  // wild card without an identity has it; readCards and readWildCards then apply the stricter rule
  // for their kind.
  CardRecord c;
  c.num = in.memberInt(key, o, "num", 0, 13);
  c.type = in.memberInt(key, o, "type", 1, 4);
  c.color = in.memberInt(key, o, "color", 0, 1);
  c.curstack = in.memberInt(key, o, "curstack", table::kFirstPile, table::kLastFoundation);
  c.isopen = in.memberInt(key, o, "isopen", 0, 1);
  c.iswild = in.memberInt(key, o, "iswild", 0, 1);
  c.zorder = in.memberInt(key, o, "zorder", kMinInt, kMaxInt);
  c.posx = in.memberDecimal(key, o, "posx");
  c.posy = in.memberDecimal(key, o, "posy");
  return c;
}

void readCards(Reader& in, Record& r) {
  for (int id = 0; id < kCards && !in.failed(); ++id) {
    const std::string key = cardKey(id);
    const auto o = in.object(key);
    if (!o) return;
    CardRecord c = readCardCommon(in, key, *o);
    // Auto-collect notes the pile a card left; -1 until then.
    c.previndex = in.memberInt(key, *o, "previndex", -1, table::kLastFoundation);
    if (in.failed()) return;
    // A regular card's identity follows from its id, that is from its key. The stored num, type
    // and color are only a cross-check: restoreTable takes the card by id and never applies them,
    // so a mismatch would otherwise go unnoticed.
    if (c.num != cardNumOfId(id) || c.type != cardTypeOfId(id) || c.color != cardColorOfId(id))
      in.fail(quoted(key) + " is not card " + std::to_string(id) + ": num " + std::to_string(c.num) + ", type " +
              std::to_string(c.type) + ", color " + std::to_string(c.color));
    else if (c.iswild != 0)
      in.fail(quoted(key) + " says it is a wild card");
    else if (c.curstack == table::kHomeStack)
      in.fail(quoted(key) + " lies at the wild cards' home");
    r.cards[size_t(id)] = c;
  }
}

void readWildCards(Reader& in, Record& r) {
  // totalWildCard has already been checked to be 1 to kMaxWildCards. When the loop ends without a
  // fault, r.wildCards has exactly that many entries, which Placement and readUndo count on for
  // the range of wild ids.
  for (int k = 0; k < r.options.totalWildCard && !in.failed(); ++k) {
    const std::string key = wildCardKey(k);
    const auto o = in.object(key);
    if (!o) return;
    CardRecord c = readCardCommon(in, key, *o);
    c.isset = in.memberInt(key, *o, "isset", 0, 1);
    c.opacity = in.memberInt(key, *o, "opacity", 0, 255);
    c.grayopacity = in.memberInt(key, *o, "grayopacity", 0, 255);
    if (in.failed()) return;
    // An assigned wild card must stand for a real card: num at least 1, and color 0 for types 1
    // and 2, color 1 for types 3 and 4. So type 3 with color 0 is refused. An unassigned one must
    // have num 0.
    if (c.iswild != 1)
      in.fail(quoted(key) + " says it is not a wild card");
    else if (isFoundation(c.curstack))
      in.fail(quoted(key) + " lies on a foundation");
    else if (c.isset == 1 && (c.num < 1 || c.color != (c.type <= 2 ? 0 : 1)))
      in.fail(quoted(key) + " stands for no card: num " + std::to_string(c.num) + ", type " + std::to_string(c.type) +
              ", color " + std::to_string(c.color));
    else if (c.isset == 0 && c.num != 0)
      in.fail(quoted(key) + " has no identity but num " + std::to_string(c.num));
    r.wildCards.push_back(c);
  }
}

std::string cardName(int id) {
  return id >= table::kWildIdBase ? "wild card " + std::to_string(id - table::kWildIdBase) : "card " + std::to_string(id);
}

// Where each card of the deal lies; every card must be in exactly one stack.
class Placement {
 public:
  // One slot for each regular card, then one for each wild card. The size is fixed here, so the
  // wild cards must have been read before a Placement is made.
  Placement(Reader& in, Record& r) : in_(in), r_(r), where_(size_t(kCards) + r.wildCards.size()) {}

  // Indexes without a check. stack() calls it only after the id has passed the range check and the
  // test for the gap between the regular and the wild ids.
  const CardRecord& card(int id) const {
    return id >= table::kWildIdBase ? r_.wildCards[size_t(id - table::kWildIdBase)] : r_.cards[size_t(id)];
  }

  // Reads the stack under `key` (stack number `number`) and checks its cards.
  std::vector<int> stack(const std::string& key, int number) {
    const int lastWild = table::kWildIdBase + int(r_.wildCards.size()) - 1;
    const bool regularOnly = isFoundation(number), wildOnly = number == table::kHomeStack;
    // The allowed ids depend on the stack: a foundation takes regular cards only, the home takes
    // wild cards only, piles and stock take both. The range for both still includes the unused ids
    // between them, which the loop refuses before they are used as an index.
    std::vector<int> ids = in_.stack(key, wildOnly ? table::kWildIdBase : 0, regularOnly ? kCards - 1 : lastWild);
    bool sawOpen = false;
    for (size_t n = 0; n < ids.size() && !in_.failed(); ++n) {
      const int id = ids[n];
      if (id >= kCards && id < table::kWildIdBase) {
        in_.fail(quoted(key) + ": entry " + std::to_string(id) + " names no card");
        break;
      }
      std::string& seen = where_[slot(id)];
      if (!seen.empty()) {
        in_.fail(cardName(id) + " is in " + quoted(seen) + " and in " + quoted(key));
        break;
      }
      seen = key;
      const CardRecord& c = card(id);
      // The position is stored twice, in the card and in the stack's list, and restoreTable uses
      // both. If they disagreed, a card would lie in one stack and claim to be in another.
      if (c.curstack != number) {
        in_.fail(quoted(key) + ": " + cardName(id) + " says it is in stack " + std::to_string(c.curstack));
        break;
      }
      // Face-down cards lie under the face-up ones, on a pile as in the stock under its waste.
      if (isPile(number) || number == table::kStockStack) {
        if (!c.isopen && sawOpen) in_.fail(quoted(key) + ": face-down " + cardName(id) + " lies on a face-up card");
        // Entries run from the bottom up, so once an open card is seen no closed one may follow:
        // open flags 0, 0, 1 pass, while 0, 1, 0 fail at the third card.
        sawOpen = sawOpen || c.isopen;
      }
      if (regularOnly) {
        // Entry n must have the id of the bottom card plus n, and the bottom card must be an ace.
        // Comparing the type with the ace's stops a run that goes on past the king into the next
        // suit's ids.
        const int first = ids[0];
        if (!c.isopen)
          in_.fail(quoted(key) + ": " + cardName(id) + " lies face down");
        else if (cardNumOfId(first) != 1 || id != first + int(n) || cardTypeOfId(id) != cardTypeOfId(first))
          in_.fail(quoted(key) + " does not run up from an ace in one suit");
      }
    }
    return in_.failed() ? std::vector<int>{} : ids;
  }

  // Finds cards that no list mentions. stack() has already refused a card listed twice, so
  // together they leave each card in exactly one stack. It makes sense only after all the stacks
  // have been read.
  void checkEveryCardPlaced() {
    for (size_t i = 0; i < where_.size() && !in_.failed(); ++i)
      if (where_[i].empty()) in_.fail(cardName(i < size_t(kCards) ? int(i) : table::kWildIdBase + int(i) - kCards) +
                                      " is in no stack");
  }

 private:
  static size_t slot(int id) { return id >= table::kWildIdBase ? size_t(kCards + id - table::kWildIdBase) : size_t(id); }

  Reader& in_;
  Record& r_;
  std::vector<std::string> where_;  // the key of the stack holding each card
};

// The same Placement must serve all the stacks, since it remembers where each card was seen. Pile
// p has stack number p, while foundation f is number kFirstFoundation + f - 1.
void readStacks(Reader& in, Record& r) {
  Placement place(in, r);
  for (int f = 1; f <= kFoundations && !in.failed(); ++f)
    r.foundations[size_t(f - 1)] = place.stack(foundationKey(f), table::kFirstFoundation + f - 1);
  for (int p = 1; p <= kPiles && !in.failed(); ++p) r.piles[size_t(p - 1)] = place.stack(pileKey(p), p);
  if (!in.failed()) r.stock = place.stack(kStockKey, table::kStockStack);
  if (!in.failed()) r.home = place.stack(kHomeKey, table::kHomeStack);
  if (!in.failed()) place.checkEveryCardPlaced();
}

// The history is a set of parallel lists: entry i of each describes the same undo step. So all of
// them must have the same length before any is read by index.
void readUndo(Reader& in, const Lookup& lookup, Record& r) {
  const int lastWild = table::kWildIdBase + r.options.totalWildCard - 1;
  UndoHistory& u = r.undo;
  auto isCard = [&](int id) { return (id >= 0 && id < kCards) || (id >= table::kWildIdBase && id <= lastWild); };
  // The lists are read with a range that reaches up to kRecycleMarker; this test removes the
  // numbers between the last foundation and the marker, which name no stack.
  auto isStack = [](int s) { return (s >= table::kFirstPile && s <= table::kLastFoundation) || s == table::kRecycleMarker; };
  u.UndoCardList = in.stack(kUndoCardsKey, 0, lastWild);
  if (!in.failed()) u.UndoPrevStack = in.stack(kUndoPrevKey, table::kFirstPile, table::kRecycleMarker);
  if (!in.failed()) u.UndoNewStack = in.stack(kUndoNewKey, table::kFirstPile, table::kRecycleMarker);
  if (in.failed()) return;
  const size_t n = u.UndoCardList.size();
  auto sameLength = [&](const char* key, const std::vector<int>& list) {
    if (list.size() != n)
      in.fail(quoted(key) + " has " + std::to_string(list.size()) + " entries, " + quoted(kUndoCardsKey) + " " +
              std::to_string(n));
  };
  sameLength(kUndoPrevKey, u.UndoPrevStack);
  sameLength(kUndoNewKey, u.UndoNewStack);
  for (size_t i = 0; i < n && !in.failed(); ++i) {
    if (!isCard(u.UndoCardList[i]))
      in.fail(quoted(kUndoCardsKey) + ": entry " + std::to_string(u.UndoCardList[i]) + " names no card of the deal");
    else if (!isStack(u.UndoPrevStack[i]) || !isStack(u.UndoNewStack[i]))
      in.fail("undo record " + std::to_string(i) + " names no stack: " + std::to_string(u.UndoPrevStack[i]) + " to " +
              std::to_string(u.UndoNewStack[i]));
  }
  // The history's own facts; a record written without them leaves undo to judge by the cards.
  auto facts = [&](const char* key, int lo, int hi) {
    // Asks the lookup directly, because Reader::stored would report an absent key as a fault.
    // Absent or empty text gives n entries of kUnknown, so the list still lines up with the
    // others.
    const std::optional<std::string> t = lookup(key);
    if (in.failed() || !t || t->empty()) return std::vector<int>(n, UndoHistory::kUnknown);
    std::vector<int> list = in.stack(key, lo, hi);
    sameLength(key, list);
    return list;
  };
  u.UndoTurnedUp = facts(kUndoTurnedUpKey, UndoHistory::kUnknown, lastWild);
  // Only entries from 0 up are card ids. The negative ones that passed the range are marks of the
  // history, not cards.
  for (size_t i = 0; i < u.UndoTurnedUp.size() && !in.failed(); ++i)
    if (u.UndoTurnedUp[i] >= 0 && !isCard(u.UndoTurnedUp[i]))
      in.fail(quoted(kUndoTurnedUpKey) + ": entry " + std::to_string(u.UndoTurnedUp[i]) + " names no card of the deal");
  u.UndoGaveIdentity = facts(kUndoGaveIdentityKey, UndoHistory::kUnknown, 1);
  // kNothing lies within the range from kUnknown to 1 that the read allows, so it has to be
  // refused separately: here the only valid entries are 0, 1 and unknown.
  for (size_t i = 0; i < u.UndoGaveIdentity.size() && !in.failed(); ++i)
    if (u.UndoGaveIdentity[i] == UndoHistory::kNothing)
      in.fail(quoted(kUndoGaveIdentityKey) + ": entry -1 is neither 0, 1 nor unknown");
}

}  // namespace

// The order matters. The options come first because totalWildCard sets how many wild cards are
// read, the cards come before the stacks that are checked against them, and the undo lists come
// last. The result holds either a complete record or the first fault, never a partly filled
// record.
ReadResult read(const Lookup& lookup) {
  Reader in(lookup);
  Record r;
  Options& o = r.options;
  r.moves = in.plainInt(kMovesKey, 0, kMaxInt);
  r.minutes = in.plainInt(kMinutesKey, 0, kMaxInt);
  r.seconds = in.plainInt(kSecondsKey, 0, 59);
  o.gameMode = in.plainInt(kGameModeKey, 1, 3);
  if (!in.failed() && o.gameMode == 2) in.fail(quoted(kGameModeKey) + " is 2, neither 1 nor 3");
  o.curTheme = in.plainInt(kThemeKey, 1, kThemeCount);
  o.curCardTheme = in.plainInt(kCardBackKey, 1, kCardBackCount);
  o.cardFront = in.plainInt(kCardFaceKey, 1, kCardFaceCount);
  o.wildCardHint = in.plainInt(kWildHintKey, kMinInt, kMaxInt);
  o.autoHint = in.plainBool(kAutoHintKey);
  o.wildCardMode = in.plainInt(kWildModeKey, 1, 3);
  o.totalWildCard = in.plainInt(kTotalWildKey, 1, kMaxWildCards);
  if (!in.failed()) readCards(in, r);
  if (!in.failed()) readWildCards(in, r);
  if (!in.failed()) readStacks(in, r);
  if (!in.failed()) readUndo(in, lookup, r);
  if (in.failed()) return {std::nullopt, in.fault()};
  return {std::move(r), {}};
}

}  // namespace savedgame
