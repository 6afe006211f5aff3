/*
 * Checks how the key-value store behaves across close and reopen, and how it opens files that are
 * damaged, foreign, empty or impossible to create. Most tests write through a store in an inner
 * scope, let its destructor close the file, then open a second store on the same path, so what
 * they read came from disk and not from memory. The damage tests first put bytes at the store's
 * path, capture stderr around the constructor, and compare the copy moved aside with the bytes
 * read beforehand. Each fixture has its own temporary folder, so tests share no files.
 */
#include "engine/services/key_value_store.h"

#include "tests/engine_services/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <random>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The fixed seed makes the bytes the same on every run, since the standard defines mt19937's
// output exactly. Each byte is the low eight bits of one draw, so zeros and non-UTF-8 bytes occur.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

// Files in dir whose name starts with prefix.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  // directory_iterator gives no particular order, so the paths are sorted to make the result
  // repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int countLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class KeyValueStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before file_, whose initializer calls dir_.path(); members are initialized
  // in declaration order.
  TempDir dir_;
  fs::path file_ = dir_.path() / "quindle.db";
};

// The name only labels failure messages. Key and value are std::string rather than const char* so
// that they can hold NUL bytes.
struct Entry {
  const char* name;
  std::string key;
  std::string value;
};

// Keys and values that break naive SQL or C-string handling.
const std::vector<Entry>& trickyEntries() {
  // The entry with NULs passes explicit lengths (7 and 5); without them the key would stop at
  // "nul" and the value at "a". The long value is 3,145,728 x's followed by "end", so a cut tail
  // shows up in the comparison.
  static const std::vector<Entry> entries = {
      {"plain", "isSFXEnable", "isSFXEnabletrue"},
      {"single quote", "it's", "O'Brien's 'value'"},
      {"double quote", "say \"hi\"", "\"quoted\""},
      {"sql in key", "x'); DROP TABLE kv; --", "still here"},
      {"sql in value", "victim", "'); DELETE FROM kv; --"},
      {"empty value", "emptyValue", ""},
      {"empty key", "", "value of the empty key"},
      {"nul inside", std::string("nul\0key", 7), std::string("a\0b\0c", 5)},
      {"utf-8", "Spieler Ünïcödé ✓", "名前 — 🂡"},
      {"newlines", "multi\nline", "line 1\r\nline 2\n"},
      {"high bytes", "\xff\xfe", "\x80\x81\x82"},
      {"long value", "Card_0", std::string(3 << 20, 'x') + "end"},
  };
  return entries;
}

TEST_F(KeyValueStoreTest, ValuesSurviveReopenByteForByte) {
  {
    KeyValueStore store(file_);
    ASSERT_TRUE(store.isPersistent()) << store.openProblem();
    EXPECT_TRUE(store.openProblem().empty());
    for (const auto& e : trickyEntries()) EXPECT_TRUE(store.set(e.key, e.value)) << e.name;
    EXPECT_TRUE(store.set("gone", "soon"));
    EXPECT_TRUE(store.remove("gone"));
    EXPECT_TRUE(store.set("overwritten", "first"));
    EXPECT_TRUE(store.set("overwritten", "second"));
  }
  KeyValueStore store(file_);
  ASSERT_TRUE(store.isPersistent());
  for (const auto& e : trickyEntries()) {
    // Checked before get(), so a lost key is reported as missing rather than as a value that
    // differs.
    ASSERT_TRUE(store.has(e.key)) << e.name;
    EXPECT_EQ(store.get(e.key, "default"), e.value) << e.name;
  }
  EXPECT_FALSE(store.has("gone"));
  EXPECT_EQ(store.get("overwritten"), "second");
  // The one extra key is "overwritten": set twice, it counts once, and "gone" was removed. With
  // the 12 entries above that makes 13.
  EXPECT_EQ(store.size(), trickyEntries().size() + 1);
}

TEST_F(KeyValueStoreTest, MissingKeysReadAsTheDefault) {
  KeyValueStore store(file_);
  EXPECT_EQ(store.get("Moves", "5"), "5");
  EXPECT_EQ(store.get("Moves"), "");
  EXPECT_FALSE(store.has("Moves"));
  EXPECT_FALSE(store.find("Moves").has_value());
  store.set("Moves", "");
  // Present but empty is not missing.
  EXPECT_EQ(store.get("Moves", "5"), "");
  // The optional itself carries the difference: no value before the set, an engaged empty string
  // after it.
  EXPECT_EQ(store.find("Moves"), std::optional<std::string>(""));
}

TEST_F(KeyValueStoreTest, AllEntriesAreSortedByteWise) {
  {
    KeyValueStore store(file_);
    // The keys go in unsorted, so returning them in insertion order would fail the test.
    for (const char* k : {"b", "a", "\xc3\xa9", "B", "ab", "A"}) store.set(k, std::string("v") + k);
  }
  KeyValueStore store(file_);
  const auto entries = store.allEntries();
  std::vector<std::string> keys;
  for (const auto& [k, v] : entries) {
    keys.push_back(k);
    EXPECT_EQ(v, "v" + k);
  }
  // Bytes compare unsigned: the UTF-8 lead byte 0xC3 sorts after every ASCII letter.
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "a", "ab", "b", "\xc3\xa9"}));
}

TEST_F(KeyValueStoreTest, BatchCommitsSetsAndRemovalsTogether) {
  {
    KeyValueStore store(file_);
    store.set("old", "1");
    store.set("kept", "1");
    EXPECT_TRUE(store.batch([](KeyValueStore::Batch& b) {
      for (int i = 0; i < 120; ++i) b.set("Card_" + std::to_string(i), std::to_string(i * 7));
      b.remove("old");
      b.set("kept", "2");
      b.set("kept", "3");  // the last write of a key in a batch wins
    }));
    // Visible at once, before any reopen.
    EXPECT_EQ(store.get("Card_119"), std::to_string(119 * 7));
    EXPECT_FALSE(store.has("old"));
    // A batch without any operation still counts as a successful commit.
    KeyValueStore::Batch empty;
    EXPECT_TRUE(store.commit(empty));
  }
  KeyValueStore store(file_);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(store.get("Card_" + std::to_string(i)), std::to_string(i * 7));
  EXPECT_FALSE(store.has("old"));
  EXPECT_EQ(store.get("kept"), "3");
}

TEST_F(KeyValueStoreTest, CreatesItsFolderOnFirstUse) {
  // Neither "a" nor "b" exists yet, so the store has to create both levels.
  const fs::path nested = dir_.path() / "a" / "b" / "quindle.db";
  {
    KeyValueStore store(nested);
    ASSERT_TRUE(store.isPersistent()) << store.openProblem();
    store.set("k", "v");
  }
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_EQ(KeyValueStore(nested).get("k"), "v");
}

// How an unusable file is made, and whether the store must move it aside.
struct Damage {
  const char* name;
  // Writes the bad file at the given path. It returns void, which also lets a maker use gtest's
  // ASSERT macros.
  void (*make)(const fs::path& file);
  bool movedAside;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

void garbage(const fs::path& file) { writeAll(file, randomBytes(10000, 1)); }

// Fills a real store with 200 values of 1000 bytes and closes it, then overwrites bytes 4096 to
// 12287 with noise. The first 4096 bytes stay intact, so the file still starts like a good
// database and the damage shows only further in. The size check ensures the replaced range lies
// inside the file.
void garbageAfterValidHeader(const fs::path& file) {
  {
    KeyValueStore store(file);
    store.batch([](KeyValueStore::Batch& b) {
      for (int i = 0; i < 200; ++i) b.set("key" + std::to_string(i), std::string(1000, 'a' + i % 26));
    });
  }
  std::string bytes = readAll(file);
  ASSERT_GT(bytes.size(), 16384u);
  const std::string noise = randomBytes(8192, 2);
  bytes.replace(4096, noise.size(), noise);
  writeAll(file, bytes);
}

// A well-formed SQLite database whose kv table has a single integer column. Nothing in it is
// corrupt; only the table's shape rules it out.
void otherLayout(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE kv (a INTEGER); INSERT INTO kv VALUES (1)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// A zero-length file holds nothing to preserve, so it is expected to become a fresh store
// silently, without a copy set aside.
void emptyFile(const fs::path& file) { writeAll(file, ""); }

class DamagedStoreTest : public ::testing::TestWithParam<Damage> {
 protected:
  TempDir dir_;
  fs::path file_ = dir_.path() / "quindle.db";
};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreWorks) {
  const Damage& damage = GetParam();
  damage.make(file_);
  // Read before the store opens, because opening may move this file away and put a new one at the
  // same path.
  const std::string original = readAll(file_);

  ::testing::internal::CaptureStderr();
  {
    KeyValueStore store(file_);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store.isPersistent()) << store.openProblem();
    if (damage.movedAside) {
      EXPECT_EQ(countLines(err), 1) << err;
      EXPECT_NE(err.find(file_.string()), std::string::npos) << err;
      EXPECT_NE(err.find(store.movedAsidePath().string()), std::string::npos) << err;
      // openProblem() holds the same message as the stderr line, without its newline.
      EXPECT_EQ(store.openProblem() + "\n", err);
      ASSERT_FALSE(store.movedAsidePath().empty());
      // Compared inside EXPECT_TRUE so that a failure does not print thousands of binary bytes.
      EXPECT_TRUE(readAll(store.movedAsidePath()) == original) << "the old file must be kept as it was";
      EXPECT_EQ(store.size(), 0u);
    } else {
      EXPECT_EQ(err, "");
      EXPECT_TRUE(store.movedAsidePath().empty());
    }
    EXPECT_TRUE(store.set("fresh", "works"));
  }
  ::testing::internal::CaptureStderr();
  // The second open must be silent and find the value: the replacement is itself a sound store,
  // and the problem is not reported again.
  KeyValueStore again(file_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(again.get("fresh"), "works");
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest,
                         ::testing::Values(Damage{"garbage", garbage, true},
                                           Damage{"garbageAfterValidHeader", garbageAfterValidHeader, true},
                                           Damage{"otherLayout", otherLayout, true},
                                           Damage{"emptyFile", emptyFile, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Files damaged where a light check does not look (found by fuzzing the store's file). Either
// the values are read and a set survives a reopen, or the file goes aside whole: never a store
// that hides what the file holds, or loses what it was told to keep.
TEST_F(KeyValueStoreTest, SubtlyDamagedFilesAreReadOrMovedAsideNeverHalfUsed) {
  struct Case {
    const char* fixture;
    bool movedAside;
  } cases[] = {
      // The table's schema row says "tabLe": SQLite still knows the table by its SQL.
      {"schema_type_misspelt.db", false},
      // A key changed in place: the rows are no longer in key order, so lookups miss.
      {"keys_out_of_order.db", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Clears what the previous case left. copy_file without options fails when its target exists,
    // and an old log must not sit beside the new fixture.
    for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    fs::copy_file(std::string(QUINDLE_STORE_FIXTURES) + "/" + c.fixture, file_);
    const std::string original = readAll(file_);
    ::testing::internal::CaptureStderr();
    {
      KeyValueStore store(file_);
      ::testing::internal::GetCapturedStderr();
      ASSERT_TRUE(store.isPersistent()) << store.openProblem();
      if (c.movedAside) {
        ASSERT_FALSE(store.movedAsidePath().empty());
        EXPECT_TRUE(readAll(store.movedAsidePath()) == original);
        EXPECT_EQ(store.size(), 0u);
      } else {
        EXPECT_TRUE(store.movedAsidePath().empty()) << store.openProblem();
        EXPECT_EQ(store.get("totalWildCard"), "5");
        // The literal is split because a hex escape takes every hex digit after it; "\xffa" would
        // be read as one escape.
        EXPECT_EQ(store.get("playerName"), "Ad\xff" "a");
      }
      // In the file that is kept this overwrites an existing row, while in the fresh store it
      // inserts one. Both must hold after the reopen.
      EXPECT_TRUE(store.set("totalWildCard", "6"));
      EXPECT_TRUE(store.set("fresh", "kept"));
    }
    KeyValueStore again(file_);
    EXPECT_TRUE(again.movedAsidePath().empty()) << again.openProblem();
    EXPECT_EQ(again.get("totalWildCard"), "6");
    EXPECT_EQ(again.get("fresh"), "kept");
  }
}

TEST_F(KeyValueStoreTest, MovingAsideNeverOverwritesAnEarlierCopy) {
  // Two bad files within the same second get two names.
  std::vector<std::string> originals;
  // Seeds 10, 11 and 12 give three different contents. Each round's store closes at the end of the
  // loop body, and the next round writes garbage over the fresh file it left.
  for (unsigned round = 0; round < 3; ++round) {
    originals.push_back(randomBytes(5000, 10 + round));
    writeAll(file_, originals.back());
    ::testing::internal::CaptureStderr();
    KeyValueStore store(file_);
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(store.movedAsidePath().empty());
  }
  const auto copies = filesStartingWith(dir_.path(), "quindle.db.broken-");
  ASSERT_EQ(copies.size(), 3u);
  std::vector<std::string> kept;
  for (const auto& c : copies) kept.push_back(readAll(c));
  // The copies' names need not sort in the order of the rounds, so both lists are sorted and
  // compared by content alone.
  std::sort(kept.begin(), kept.end());
  std::sort(originals.begin(), originals.end());
  EXPECT_EQ(kept, originals);
}

TEST_F(KeyValueStoreTest, StaleLogOfABrokenFileMovesWithIt) {
  writeAll(file_, randomBytes(6000, 20));
  const std::string log = randomBytes(3000, 21);
  writeAll(fs::path(file_.string() + "-wal"), log);
  ::testing::internal::CaptureStderr();
  KeyValueStore store(file_);
  ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(store.movedAsidePath().empty());
  // The log takes the moved file's new name plus "-wal", the name under which SQLite looks for a
  // database's log, so the pair stays together.
  EXPECT_TRUE(readAll(store.movedAsidePath().string() + "-wal") == log);
  EXPECT_FALSE(fs::exists(file_.string() + "-wal.broken")) << "nothing else is left behind";
  EXPECT_TRUE(store.set("k", "v"));
}

TEST_F(KeyValueStoreTest, UnusableFolderKeepsValuesInMemoryAndSaysSo) {
  // The store's folder would have to be made inside a regular file.
  writeAll(dir_.path() / "blocker", "not a folder");
  ::testing::internal::CaptureStderr();
  KeyValueStore store(dir_.path() / "blocker" / "quindle.db");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(store.isPersistent());
  EXPECT_EQ(countLines(err), 1) << err;
  EXPECT_NE(err.find("memory"), std::string::npos) << err;
  // The regular file in the way must not be replaced or altered to make room for the folder.
  EXPECT_EQ(readAll(dir_.path() / "blocker"), "not a folder");
  EXPECT_FALSE(store.set("k", "v")) << "a set that is not on disk must not report success";
  EXPECT_EQ(store.get("k"), "v");
}

}  // namespace
}  // namespace engine
