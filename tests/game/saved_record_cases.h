/*
 * Builds one fixed, consistent record in memory and supplies small edits that each spoil its
 * written form. A test writes the record to pairs of key and text, hands both to the apply of a
 * Breakage, wraps the damaged pairs with lookupOf and lets the reader name the fault. The edits
 * lean on literal texts and card ids of the sample, such as five cards in pile 5 or three undo
 * records, so a change to sampleRecord can alter what a case breaks or the message it expects. No
 * state is kept between calls: record, pairs and case list are made afresh.
 */
#pragma once
// A whole saved record of a plausible table, and the ways a stored record can be broken: the
// cases both the record's reader and the game screen that offers a saved game are tested on.

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/savedgame.h"
#include "game/table_constants.h"
#include "game/table_rules.h"

namespace saved_cases {

using savedgame::CardRecord;
using savedgame::Entries;
using savedgame::Record;

// Foundation 1 holds the ace and two of clubs; pile p holds p cards, the last face up, and pile 3
// also wild card 0 standing for a red four on the black five (card 17); the rest is the stock,
// its last three cards the waste; wild card 1 (of two) waits at home. Three undo records.
inline Record sampleRecord(int totalWild = 2) {
  Record r;
  // The values stand in the order of the option keys, from GameMode to TotalWildCard_. Theme 2 and
  // card theme 5 differ from the 1 that a cleared record holds, so a value that was really written
  // can be told from a default.
  r.options = {3, 2, 5, 4, 0, true, 2, totalWild};
  // Fills only the card's own record. The caller must also put the id in the list of the stack
  // named here, because the reader refuses a card that lies in no stack or names another one.
  auto regular = [&](int id, int stack, bool open, double x, double y, int z) {
    CardRecord& c = r.cards[size_t(id)];
    c = CardRecord{cardNumOfId(id), cardTypeOfId(id), cardColorOfId(id), stack, open ? 1 : 0, 0, z, x, y};
  };
  regular(0, 10, true, 260, 1100, 19);
  regular(1, 10, true, 260, 1100, 20);
  // Bottom card first: the reader takes a foundation only as a run up from the ace, so 1 before 0
  // is refused.
  r.foundations[0] = {0, 1};
  // The ids left to deal, in rising order: 2 to 51 without 17, which makes 49. Card 17 is held
  // back because it is placed by hand under the wild card.
  std::vector<int> pool;
  for (int id = 2; id < 52; ++id)
    if (id != 17) pool.push_back(id);
  size_t next = 0;
  for (int p = 1; p <= 7; ++p) {
    // Pile 3 takes two cards here and gets card 17 and the wild card below, four in all. The piles
    // use 1 + 2 + 2 + 4 + 5 + 6 + 7 = 27 ids.
    const int count = p == 3 ? 2 : p;
    for (int row = 0; row < count; ++row) {
      const int id = pool[next++];
      // Both dealt cards of pile 3 stay face down, since face-up cards follow on top of them. Rows
      // step down by 20 from 800, so card 17 continues the pile as row 2: y 760, z-order 2.
      regular(id, p, p != 3 && row == count - 1, 100.0 * p, 800 - 20.0 * row, row);
      r.piles[size_t(p - 1)].push_back(id);
    }
  }
  regular(17, 3, true, 300, 760, 2);
  r.piles[2].push_back(17);
  // After the position come the previous index, isset, opacity and gray opacity. With isset 1 the
  // card must have a rank: the 4 changed to 0 is refused as standing for no card.
  CardRecord wild0{4, 3, 1, 3, 1, 1, 3, 300, 725, -1, 1, 255, 0};
  r.wildCards.push_back(wild0);
  r.piles[2].push_back(table::kWildIdBase);
  // Taken before the loop moves next: 49 - 27 = 22 cards, so the waste begins at i = 19.
  const size_t stockSize = pool.size() - next;
  for (size_t i = 0; next < pool.size(); ++i) {
    const int id = pool[next++];
    // Written as a sum because stockSize - 3 would wrap around for a stock of fewer than three
    // cards.
    const bool waste = i + 3 >= stockSize;
    // Positions are stored with six decimals. These halves and quarters survive that exactly,
    // which the comparison after reading back needs.
    regular(id, table::kStockStack, waste, waste ? 500.0 + double(i) : 605.5, 1100.25, int(i));
    r.stock.push_back(id);
  }
  if (totalWild == 2) {
    // Rank 0 is accepted here because isset is 0. Record and home entry are added together, since
    // a wild card that lies in no stack is a fault.
    r.wildCards.push_back(CardRecord{0, 2, 0, table::kHomeStack, 1, 1, 2, 150, 300, -1, 0, 255, 255});
    r.home.push_back(table::kWildIdBase + 1);
  }
  // The stacks are given as new, then previous: card 1 went from stack 8 to 10, wild card 0 from
  // home, stack 9, to pile 3, where it gained its identity. The last record is a turn of the
  // stock, which names stack 8 twice and the card turned up.
  r.undo.append(1, 10, 8, UndoHistory::kNothing, 0);
  r.undo.append(table::kWildIdBase, 3, 9, UndoHistory::kNothing, 1);
  r.undo.append(r.stock.back(), 8, 8, r.stock.back(), 0);
  r.moves = 3;
  r.minutes = 1;
  r.seconds = 7;
  return r;
}

// The sample table after `turns` more turns of the stock, each one undo record and one move: a
// long history, as a long game leaves it.
inline Record withStockTurns(int turns, int totalWild = 2) {
  Record r = sampleRecord(totalWild);
  // The same last card is named each time, and the cards and stacks stay those of the sample. Only
  // history and counter grow: 500 turns give 503 undo records and 503 moves.
  for (int i = 0; i < turns; ++i) r.undo.append(r.stock.back(), table::kStockStack, table::kStockStack, r.stock.back(), 0);
  r.moves += turns;
  return r;
}

// Returns the first match or null. The pointer goes into the vector, so it must not be used after
// set has added a key or remove has erased one.
inline std::string* find(Entries& e, const std::string& key) {
  for (auto& [k, v] : e)
    if (k == key) return &v;
  return nullptr;
}
// A new key goes to the end, which does not matter to the reader, as it looks keys up by name.
inline void set(Entries& e, const std::string& key, std::string text) {
  if (std::string* v = find(e, key))
    *v = std::move(text);
  else
    e.emplace_back(key, std::move(text));
}
inline void remove(Entries& e, const std::string& key) {
  e.erase(std::remove_if(e.begin(), e.end(), [&](const auto& kv) { return kv.first == key; }), e.end());
}
// Replaces the first `from` in a key's text.
inline void edit(Entries& e, const std::string& key, const std::string& from, const std::string& to) {
  // A missing key or text leaves the entries unchanged without notice. A case whose text no longer
  // occurs in the sample then fails in the test, because the record is still accepted.
  std::string* v = find(e, key);
  if (!v) return;
  const size_t at = v->find(from);
  if (at != std::string::npos) v->replace(at, from.size(), to);
}

inline savedgame::Lookup lookupOf(const Entries& e) {
  // The lookup owns a copy, shared by all copies of the function, so it outlives the entries and
  // does not see later edits. If a key occurs twice, the map keeps the first.
  auto map = std::make_shared<std::map<std::string, std::string>>(e.begin(), e.end());
  return [map](const std::string& key) -> std::optional<std::string> {
    const auto it = map->find(key);
    // An absent key gives no value, while a cleared one gives an empty text.
    if (it == map->end()) return std::nullopt;
    return it->second;
  };
}

struct Breakage {
  // Also used as the test's name suffix, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  // Gets the written entries to damage and the intact record, from which it can take stack
  // contents.
  std::function<void(Entries&, const Record&)> apply;
  const char* fault;  // part of the one line that names the first fault
};

// googletest finds this by the argument's namespace and prints the name instead of the object's
// raw bytes.
inline void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

inline std::vector<Breakage> breakages() {
  using savedgame::writeStack;
  // Takes the ids by value, so the record stays intact. writeStack counts the size anew, so a
  // changed list has a matching size and only the intended fault; the size cases edit the text
  // directly for that reason.
  const auto stackWith = [](std::vector<int> ids, auto change) {
    change(ids);
    return writeStack(ids);
  };
  // The lambdas that need stackWith capture it by copy, since they are called after this function
  // has returned. Each expected text must belong to the fault the reader meets first, even if the
  // damage causes more.
  return {
      {"empty", [](Entries& e, const Record&) { e = savedgame::cleared(); }, "\"Card_1\" is missing"},
      {"key_missing", [](Entries& e, const Record&) { remove(e, "playcardstack_4"); }, "\"playcardstack_4\" is missing"},
      {"plain_key_missing", [](Entries& e, const Record&) { remove(e, "Second_"); }, "\"Second_\" is missing"},
      {"json_cut_short", [](Entries& e, const Record&) { set(e, "Card_5", "{\"color\":\"0\",\"curs"); },
       "\"Card_5\" is not a JSON object"},
      {"json_not_an_object", [](Entries& e, const Record&) { set(e, "maincardstack", "[\"1\"]"); },
       "\"maincardstack\" is not a JSON object"},
      {"json_garbage_after", [](Entries& e, const Record&) { *find(e, "extrastack") += "x"; },
       "\"extrastack\" is not a JSON object"},
      {"member_not_a_string", [](Entries& e, const Record&) { edit(e, "Card_2", "\"num\":\"2\"", "\"num\":2"); },
       "\"Card_2\": member \"num\" is not a string"},
      {"member_missing", [](Entries& e, const Record&) { edit(e, "Card_9", "\"zorder\"", "\"zorderx\""); },
       "\"Card_9\": member \"zorder\" is missing"},
      {"member_twice", [](Entries& e, const Record&) { edit(e, "Card_1", "{", "{\"color\":\"0\","); },
       "\"Card_1\": member \"color\" is given twice"},
      {"position_not_a_number", [](Entries& e, const Record&) { edit(e, "Card_3", "\"posx\":\"", "\"posx\":\"x"); },
       "\"Card_3\": member \"posx\" is not a finite number"},
      {"position_infinite", [](Entries& e, const Record&) { edit(e, "Card_4", "\"posy\":\"", "\"posy\":\"1e999"); },
       "\"Card_4\": member \"posy\" is not a finite number"},
      // A card a float cannot place (the table draws in floats); a parked one lies at -5e6.
      {"position_far_off",
       [](Entries& e, const Record&) {
         std::string* v = find(e, "Card_5");
         // The searched text is 8 characters long, so this is the first character of the number.
         const size_t at = v->find("\"posx\":\"") + 8;
         // The whole number up to its closing quote is replaced. Put in front of the old
         // 200.000000, the new text would not be a number at all and would test another fault.
         v->replace(at, v->find('"', at) - at, "-1e300");
       },
       "\"Card_5\": member \"posx\" is -1e+300, out of -1e+09 to 1e+09"},
      {"int_with_letters", [](Entries& e, const Record&) { set(e, "Moves", "3 moves"); },
       "\"Moves\" is not a whole number: \"3 moves\""},
      {"bool_without_its_key", [](Entries& e, const Record&) { set(e, "isAutoHintEnable", "true"); },
       "\"isAutoHintEnable\" is not a stored true or false"},
      {"three_wild_cards", [](Entries& e, const Record&) { set(e, "TotalWildCard_", "3"); },
       "\"TotalWildCard_\" is 3, out of 1 to 2"},
      {"two_card_draw", [](Entries& e, const Record&) { set(e, "GameMode", "2"); }, "\"GameMode\" is 2, neither 1 nor 3"},
      {"sixty_seconds", [](Entries& e, const Record&) { set(e, "Second_", "60"); }, "\"Second_\" is 60, out of 0 to 59"},
      {"card_is_another", [](Entries& e, const Record&) { edit(e, "Card_3", "\"num\":\"3\"", "\"num\":\"4\""); },
       "\"Card_3\" is not card 2"},
      {"card_claims_wild", [](Entries& e, const Record&) { edit(e, "Card_6", "\"iswild\":\"0\"", "\"iswild\":\"1\""); },
       "\"Card_6\" says it is a wild card"},
      {"id_out_of_range",
       [=](Entries& e, const Record& r) { set(e, "playcardstack_7", stackWith(r.piles[6], [](auto& v) { v[0] = 102; })); },
       "\"playcardstack_7\": member \"val_0\" is 102, out of 0 to 101"},
      {"id_between_cards_and_wild_cards",
       [=](Entries& e, const Record& r) { set(e, "playcardstack_7", stackWith(r.piles[6], [](auto& v) { v[0] = 60; })); },
       "\"playcardstack_7\": entry 60 names no card"},
      {"regular_card_at_home",
       [=](Entries& e, const Record& r) { set(e, "extrastack", stackWith(r.home, [](auto& v) { v.push_back(5); })); },
       "\"extrastack\": member \"val_1\" is 5, out of 100 to 101"},
      {"card_in_two_stacks",
       [=](Entries& e, const Record& r) {
         set(e, "maincardstack", stackWith(r.stock, [&](auto& v) { v.push_back(r.piles[6].back()); }));
       },
       "is in \"playcardstack_7\" and in \"maincardstack\""},
      {"card_in_no_stack",
       [=](Entries& e, const Record& r) { set(e, "maincardstack", stackWith(r.stock, [](auto& v) { v.erase(v.begin()); })); },
       "is in no stack"},
      {"wild_card_in_no_stack", [=](Entries& e, const Record&) { set(e, "extrastack", writeStack({})); },
       "wild card 1 is in no stack"},
      {"card_names_another_stack",
       [](Entries& e, const Record&) { edit(e, "Card_1", "\"curstack\":\"10\"", "\"curstack\":\"11\""); },
       "\"wincardstack_1\": card 0 says it is in stack 11"},
      {"size_too_big", [](Entries& e, const Record&) { edit(e, "playcardstack_5", "\"size\":\"5\"", "\"size\":\"6\""); },
       "\"playcardstack_5\": \"size\" is 6 but it holds 5 entries"},
      {"size_too_small", [](Entries& e, const Record&) { edit(e, "playcardstack_5", "\"size\":\"5\"", "\"size\":\"4\""); },
       "\"playcardstack_5\": \"size\" is 4 but it holds 5 entries"},
      {"entry_skipped", [](Entries& e, const Record&) { edit(e, "playcardstack_2", "\"val_1\"", "\"val_2\""); },
       "\"playcardstack_2\": entry \"val_1\" is missing"},
      {"face_down_on_face_up",
       [](Entries& e, const Record& r) {
         // The bottom card of pile 4 is card 7, and card 8 above it is face down. Turning up card
         // 7 alone breaks the order.
         const std::string key = savedgame::cardKey(r.piles[3][0]);
         edit(e, key, "\"isopen\":\"0\"", "\"isopen\":\"1\"");
       },
       "lies on a face-up card"},
      {"foundation_out_of_order",
       [=](Entries& e, const Record& r) {
         set(e, "wincardstack_1", stackWith(r.foundations[0], [](auto& v) { std::swap(v[0], v[1]); }));
       },
       "\"wincardstack_1\" does not run up from an ace in one suit"},
      {"wild_card_for_no_card",
       [](Entries& e, const Record&) { edit(e, "WildCard_1", "\"num\":\"4\"", "\"num\":\"0\""); },
       "\"WildCard_1\" stands for no card"},
      {"wild_card_on_a_foundation",
       [](Entries& e, const Record&) { edit(e, "WildCard_2", "\"curstack\":\"9\"", "\"curstack\":\"12\""); },
       "\"WildCard_2\" lies on a foundation"},
      {"undo_lists_of_unequal_length",
       [=](Entries& e, const Record& r) {
         set(e, "UndoPrevStack", stackWith(r.undo.UndoPrevStack, [](auto& v) { v.pop_back(); }));
       },
       "\"UndoPrevStack\" has 2 entries, \"UndoCardList\" 3"},
      {"undo_fact_of_unequal_length",
       [=](Entries& e, const Record& r) {
         set(e, "UndoTurnedUp", stackWith(r.undo.UndoTurnedUp, [](auto& v) { v.push_back(-1); }));
       },
       "\"UndoTurnedUp\" has 4 entries, \"UndoCardList\" 3"},
      {"undo_names_no_card",
       [=](Entries& e, const Record& r) {
         set(e, "UndoCardList", stackWith(r.undo.UndoCardList, [](auto& v) { v[0] = 77; }));
       },
       "\"UndoCardList\": entry 77 names no card of the deal"},
      {"undo_names_no_stack",
       [=](Entries& e, const Record& r) {
         set(e, "UndoNewStack", stackWith(r.undo.UndoNewStack, [](auto& v) { v[1] = 50; }));
       },
       "undo record 1 names no stack: 9 to 50"},
      {"undo_fact_out_of_range",
       [=](Entries& e, const Record& r) {
         set(e, "UndoGaveIdentity", stackWith(r.undo.UndoGaveIdentity, [](auto& v) { v[0] = 2; }));
       },
       "\"UndoGaveIdentity\": member \"val_0\" is 2, out of -2 to 1"},
  };
}

}  // namespace saved_cases
