#pragma once
// Persistent strings by key on one SQLite file (WAL journal, synchronous=FULL): a set is on disk
// when it returns, a batch of sets commits all or nothing. Keys and values are arbitrary bytes.
//
// Every entry is also held in memory, so reads never touch the file. That is only right while
// this object is the single writer of its file: one store per file per process, and one process
// per file.
//
// A file that cannot be used (not a database, corrupt, of another layout) is reported once on
// stderr, renamed aside with a timestamp (never deleted or overwritten) and a fresh store is
// started. If even that fails, or the file is held by another program, the store keeps its
// values in memory only for this run and says so.
//
// A healthy file the player cannot write (a read-only file or folder) is read whole, used in
// memory and left untouched, nothing created beside it; one line says changes will not be kept.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  // Sets and removals collected to be committed together.
  class Batch {
   public:
    void set(std::string_view key, std::string_view value);
    void remove(std::string_view key);
    bool empty() const { return ops_.empty(); }
    size_t size() const { return ops_.size(); }

   private:
    friend class KeyValueStore;
    struct Op {
      std::string key;
      std::optional<std::string> value;  // nothing: remove
    };
    std::vector<Op> ops_;
  };

  // Opens the file, creating it and its folder when missing. Never fails (see above).
  explicit KeyValueStore(std::filesystem::path file);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  std::string get(std::string_view key, std::string_view def = {}) const;
  std::optional<std::string> find(std::string_view key) const;
  bool has(std::string_view key) const;
  // Every entry, sorted by key (byte order).
  std::vector<std::pair<std::string, std::string>> allEntries() const;
  size_t size() const { return cache_.size(); }

  // Each returns true when the change is on disk. On false (a write error, reported on stderr)
  // the change still holds in memory for this run, so the game stays consistent with itself.
  bool set(std::string_view key, std::string_view value);
  bool remove(std::string_view key);
  bool commit(const Batch& batch);
  // store.batch([&](KeyValueStore::Batch& b) { b.set("a", "1"); b.set("b", "2"); });
  bool batch(const std::function<void(Batch&)>& fill);

  const std::filesystem::path& path() const { return path_; }
  // False when values live in memory only (the file is read-only or could not be used).
  bool isPersistent() const { return db_ != nullptr; }
  // The file's values were read, but it cannot be written: changes last for this run only.
  bool isReadOnly() const { return readOnly_; }
  // Where an unusable file was moved at open; empty when nothing was moved.
  const std::filesystem::path& movedAsidePath() const { return movedAside_; }
  // The message reported on stderr at open; empty when the open went well.
  const std::string& openProblem() const { return openProblem_; }

 private:
  enum class OpenOutcome { Ok, Unusable, Unavailable, ReadOnly };
  OpenOutcome tryOpen(std::string* reason);
  // Reads every entry without writing anything, then closes the file.
  OpenOutcome readWithoutWriting(std::string* reason);
  // Checks the open file and reads its entries into the cache.
  OpenOutcome checkAndRead(sqlite3* db, bool* hasTable, std::string* reason);
  // What a failed SQLite call says about the file.
  OpenOutcome outcomeFor(int code) const;
  void closeDb();
  bool moveAside(std::string* reason);
  bool writeOne(std::string_view key, const std::string* value, std::string* reason);
  void reportWriteError(const std::string& reason);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::map<std::string, std::string, std::less<>> cache_;
  // After a failed write the memory copy is ahead of the file: stop skipping unchanged sets.
  bool cacheMatchesDisk_ = true;
  bool readOnly_ = false;
  std::filesystem::path movedAside_;
  std::string openProblem_;
  std::string lastWriteError_;
};

}  // namespace engine
