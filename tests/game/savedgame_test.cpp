// The saved record on plain values: the exact texts it is written as, the keys and their order,
// reading back what was written, and every kind of broken record refused with one line naming
// its first fault, random damage included.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <random>
#include <string>
#include <vector>

#include "game/savedgame.h"
#include "tests/game/saved_record_cases.h"

namespace {

using savedgame::CardRecord;
using savedgame::Entries;
using savedgame::Record;
using saved_cases::sampleRecord;

// The text is already made by the writer when the parameter list is built, so the test body only
// compares it with the wanted one.
struct Shape {
  const char* name;
  std::string text, want;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

struct ExactShape : ::testing::TestWithParam<Shape> {};

TEST_P(ExactShape, IsWrittenAsGiven) { EXPECT_EQ(GetParam().text, GetParam().want); }

// A wild card's text has isset, opacity and grayopacity where a regular card's has previndex.
// Positions get six decimals, so 301.25 becomes 301.250000. The 133 shows that writeStack does not
// check ids: the range is the reader's concern.
INSTANTIATE_TEST_SUITE_P(
    Record, ExactShape,
    ::testing::Values(
        // A face-up red queen of type 3 in pile 3 at (360, 540) with z-order 4.
        Shape{"red_queen",
              savedgame::writeCard(CardRecord{12, 3, 1, 3, 1, 0, 4, 360, 540}, false),
              R"({"color":"1","curstack":"3","isopen":"1","iswild":"0","num":"12","posx":"360.000000",)"
              R"("posy":"540.000000","previndex":"-1","type":"3","zorder":"4"})"},
        Shape{"wild_card_with_identity",
              savedgame::writeCard(CardRecord{4, 3, 1, 5, 1, 1, 7, 301.25, -12.5, -1, 1, 255, 0}, true),
              R"({"color":"1","curstack":"5","grayopacity":"0","isopen":"1","isset":"1","iswild":"1","num":"4",)"
              R"("opacity":"255","posx":"301.250000","posy":"-12.500000","type":"3","zorder":"7"})"},
        Shape{"spent_wild_card_at_home",
              savedgame::writeCard(CardRecord{0, 1, 0, 9, 1, 1, 1, 80, 200, -1, 0, 180, 180}, true),
              R"({"color":"0","curstack":"9","grayopacity":"180","isopen":"1","isset":"0","iswild":"1","num":"0",)"
              R"("opacity":"180","posx":"80.000000","posy":"200.000000","type":"1","zorder":"1"})"},
        // A pile holding card 17 under wild card 0.
        Shape{"pile_17_under_wild_card_0", savedgame::writeStack({17, 100}), R"({"size":"2","val_0":"17","val_1":"100"})"},
        Shape{"empty_stack", savedgame::writeStack({}), R"({"size":"0"})"},
        // Members sort by name as text: val_10 comes before val_2.
        Shape{"eleven_entries", savedgame::writeStack({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 133}),
              R"({"size":"11","val_0":"8","val_1":"8","val_10":"133","val_2":"8","val_3":"8","val_4":"8",)"
              R"("val_5":"8","val_6":"8","val_7":"8","val_8":"8","val_9":"8"})"}),
    [](const auto& p) { return std::string(p.param.name); });

// Keeps order and repeats, so comparing with recordKeys also catches a key that is misplaced or
// written twice.
std::vector<std::string> keysOf(const Entries& e) {
  std::vector<std::string> out;
  for (const auto& kv : e) out.push_back(kv.first);
  return out;
}

// Both forms have the same 84 keys and differ only in where the three counters stand.
std::vector<std::string> recordKeys(bool cleared) {
  std::vector<std::string> k = {"isGameReset"};
  // A written record has its counters right after the reset flag, a cleared one at the very end.
  if (!cleared) k.insert(k.end(), {"Moves", "Minit_", "Second_"});
  // Keys count from 1 but card ids from 0, so Card_1 holds card 0 and Card_52 card 51.
  for (int i = 1; i <= 52; ++i) k.push_back("Card_" + std::to_string(i));
  k.insert(k.end(), {"WildCard_1", "WildCard_2"});
  for (int f = 1; f <= 4; ++f) k.push_back("wincardstack_" + std::to_string(f));
  for (int p = 1; p <= 7; ++p) k.push_back("playcardstack_" + std::to_string(p));
  k.insert(k.end(), {"maincardstack", "extrastack", "UndoCardList", "UndoPrevStack", "UndoNewStack", "UndoTurnedUp",
                     "UndoGaveIdentity", "GameMode", "CurTheme", "CurCardTheme", "CardFront", "WildCardHint",
                     "isAutoHintEnable", "WildCardMode", "TotalWildCard_"});
  if (cleared) k.insert(k.end(), {"Moves", "Minit_", "Second_"});
  return k;
}

TEST(SavedRecord, IsWrittenKeyByKeyInOrderEveryJsonValueAString) {
  Entries e = savedgame::write(sampleRecord());
  EXPECT_EQ(keysOf(e), recordKeys(false));
  // A bool is stored as its own key followed by the word, so a bare true or false is refused on
  // reading.
  EXPECT_EQ(e[0].second, "isGameResetfalse");
  EXPECT_EQ(e[1].second, "3");
  EXPECT_EQ(*saved_cases::find(e, "isAutoHintEnable"), "isAutoHintEnabletrue");
  EXPECT_EQ(*saved_cases::find(e, "CurCardTheme"), "5");
  for (const auto& [key, text] : e) {
    // Numbers and bools are plain text; only cards, stacks and undo lists are JSON objects.
    if (text.empty() || text.front() != '{') continue;
    SCOPED_TRACE(key);
    rapidjson::Document d;
    d.Parse(text.c_str());
    // Must stop the test here, because GetObject may only be called on an object.
    ASSERT_TRUE(d.IsObject());
    EXPECT_EQ(text.find(' '), std::string::npos) << "compact";
    // The empty text sorts before any real name, so the first member passes. The strict comparison
    // also fails on a member given twice.
    std::string previous;
    for (const auto& m : d.GetObject()) {
      EXPECT_TRUE(m.value.IsString()) << m.name.GetString();
      EXPECT_LT(previous, m.name.GetString()) << "sorted by name";
      previous = m.name.GetString();
    }
  }
}

TEST(SavedRecord, OfOneWildCardClearsTheOther) {
  Entries e = savedgame::write(sampleRecord(1));
  EXPECT_NE(*saved_cases::find(e, "WildCard_1"), "");
  // The key is still written, with an empty text, so a second wild card stored earlier would be
  // overwritten.
  EXPECT_EQ(*saved_cases::find(e, "WildCard_2"), "");
  EXPECT_EQ(*saved_cases::find(e, "TotalWildCard_"), "1");
}

TEST(SavedRecord, ClearedHasTheDefaults) {
  Entries e = savedgame::cleared();
  EXPECT_EQ(keysOf(e), recordKeys(true));
  EXPECT_EQ(*saved_cases::find(e, "isGameReset"), "isGameResettrue");
  // Cards and undo lists are cleared to empty texts, not left out. The reader reports such a card
  // as missing, which is how a cleared record is told from a saved game.
  for (const auto& [key, want] : std::vector<std::pair<std::string, std::string>>{
           {"GameMode", "3"}, {"CurTheme", "1"}, {"CurCardTheme", "1"}, {"CardFront", "4"}, {"WildCardHint", "0"},
           {"isAutoHintEnable", "isAutoHintEnabletrue"}, {"WildCardMode", "2"}, {"TotalWildCard_", "2"},
           {"Moves", "0"}, {"Minit_", "0"}, {"Second_", "0"}, {"Card_52", ""}, {"UndoNewStack", ""}})
    EXPECT_EQ(*saved_cases::find(e, key), want) << key;
}

TEST(SavedRecord, ReadsBackWhatWasWritten) {
  for (int wild : {1, 2}) {
    const Record r = sampleRecord(wild);
    const savedgame::ReadResult back = savedgame::read(saved_cases::lookupOf(savedgame::write(r)));
    // An assertion rather than an expectation, since the next line reads the optional's value.
    ASSERT_TRUE(back.record) << back.fault;
    EXPECT_EQ(*back.record, r);
    EXPECT_EQ(back.fault, "");
  }
}

TEST(SavedRecord, WithoutTheUndoFactsTheyAreUnknown) {
  Entries e = savedgame::write(sampleRecord());
  // One fact has no key at all and the other an empty text: both must read the same way.
  saved_cases::remove(e, "UndoTurnedUp");
  saved_cases::set(e, "UndoGaveIdentity", "");  // cleared by an older build
  const savedgame::ReadResult back = savedgame::read(saved_cases::lookupOf(e));
  ASSERT_TRUE(back.record) << back.fault;
  // The lists are filled up to one unknown for each of the three undo records, because all five
  // undo lists must have equal length.
  EXPECT_EQ(back.record->undo.UndoTurnedUp, std::vector<int>(3, UndoHistory::kUnknown));
  EXPECT_EQ(back.record->undo.UndoGaveIdentity, std::vector<int>(3, UndoHistory::kUnknown));
  EXPECT_EQ(back.record->undo.UndoCardList, sampleRecord().undo.UndoCardList);
}

struct BrokenRecord : ::testing::TestWithParam<saved_cases::Breakage> {};

TEST_P(BrokenRecord, IsRefusedNamingItsFirstFault) {
  const Record r = sampleRecord();
  Entries e = savedgame::write(r);
  // The record is passed along unchanged, so a case can build its damaged stack from the ids that
  // were written.
  GetParam().apply(e, r);
  const savedgame::ReadResult got = savedgame::read(saved_cases::lookupOf(e));
  EXPECT_FALSE(got.record);
  // A part of the message is enough, as some cases leave out the card or key it begins with.
  EXPECT_NE(got.fault.find(GetParam().fault), std::string::npos) << got.fault;
  EXPECT_EQ(got.fault.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Record, BrokenRecord, ::testing::ValuesIn(saved_cases::breakages()),
                         [](const auto& p) { return std::string(p.param.name); });

// Bytes of one key overwritten at random, or the key cut short: the reader never crashes, and
// either refuses with one short line or takes a record it would read the same again.
TEST(SavedRecord, RandomDamageOfOneKeyIsRefusedOrReadConsistently) {
  // Written once and copied in each round, so damage never adds up and at most one key is broken
  // at a time.
  const Entries good = savedgame::write(sampleRecord());
  // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
  std::mt19937 rng(4242);
  int refused = 0;
  for (int round = 0; round < 600; ++round) {
    Entries e = good;
    // With 84 entries the index runs from 1 to 83.
    auto& [key, text] = e[1 + rng() % (e.size() - 1)];  // not "isGameReset", which the reader leaves alone
    // A cut loses a JSON object's end, an int's last digit, a bool's word: it always breaks the key.
    if (text.empty()) continue;
    const bool cut = rng() % 3 == 0;
    if (cut) {
      // The new length is 0 to size - 1, so a cut removes at least one character.
      text.resize(rng() % text.size());
    } else {
      // Overwrites one to three bytes. A place can be hit twice or get the byte it already had, so
      // such a round may leave a valid record, unlike a cut. Line breaks and zero bytes can occur
      // too.
      for (int n = 1 + int(rng() % 3); n > 0; --n) text[rng() % text.size()] = char(rng() % 256);
    }
    SCOPED_TRACE(key + " = " + text);
    const savedgame::ReadResult got = savedgame::read(saved_cases::lookupOf(e));
    // (The undo history's own facts cut to nothing read as a record written without them.)
    const bool factGone = text.empty() && (key == "UndoTurnedUp" || key == "UndoGaveIdentity");
    // Reads as: if the text was cut, the record must be refused, unless an optional undo fact was
    // cut to nothing.
    EXPECT_TRUE(!cut || !got.record || factGone) << "a record cut short was taken";
    if (!got.record) {
      ++refused;
      EXPECT_FALSE(got.fault.empty());
      EXPECT_EQ(got.fault.find('\n'), std::string::npos);
      // Bounds the message even when it quotes the damaged text.
      EXPECT_LT(got.fault.size(), 200u);
      continue;
    }
    // The accepted record must be one the writer can store and the reader accepts again with equal
    // values, so damage cannot slip in as a state that changes on the next save.
    const savedgame::ReadResult again = savedgame::read(saved_cases::lookupOf(savedgame::write(*got.record)));
    ASSERT_TRUE(again.record) << again.fault;
    EXPECT_EQ(*again.record, *got.record);
  }
  // Guards the test itself: if the damage stopped reaching the reader, the checks for refused
  // records would pass without ever running.
  EXPECT_GT(refused, 400);
}

}  // namespace
