#include "engine/services/key_value_store.h"

#include "engine/services/data_dir.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Blobs, not text: keys and values may hold any byte, NUL included, and compare bytewise.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kErase = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, value FROM kv";

// Codes that say the file itself is unusable; anything else (busy, full disk, no memory, I/O)
// may pass, and the file is left where it is.
bool fileIsAtFault(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_ERROR:  // a database of another layout
    case SQLITE_SCHEMA:
    case SQLITE_FORMAT:
      return true;
    default:
      return false;
  }
}

std::string describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db) {
    const char* detail = sqlite3_errmsg(db);
    if (detail && text != detail) text += std::string(": ") + detail;
  }
  return text;
}

void bindBytes(sqlite3_stmt* stmt, int index, std::string_view bytes) {
  // A null pointer would bind SQL NULL; an empty value must stay an empty blob.
  sqlite3_bind_blob64(stmt, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC);
}

std::string columnBytes(sqlite3_stmt* stmt, int col) {
  const void* data = sqlite3_column_blob(stmt, col);
  const int size = sqlite3_column_bytes(stmt, col);
  return data && size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string{};
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames without ever replacing an existing file: link() fails on an existing target.
bool renameNoReplace(const fs::path& from, const fs::path& to, int* err) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) {
    *err = EEXIST;
    return false;
  }
  // File systems without hard links: check first, then rename.
  if (pathExists(to)) {
    *err = EEXIST;
    return false;
  }
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  *err = errno;
  return false;
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  int rc() const { return rc_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// By this process's own rights (root may write a file of mode 0444; a read-only mount refuses).
bool canWrite(const fs::path& p) { return ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0; }

uintmax_t sizeOf(const fs::path& p) {
  std::error_code ec;
  const uintmax_t n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

// A path as an SQLite URI: only what the URI syntax gives a meaning is escaped.
std::string fileUri(const fs::path& p, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : p.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c == 0x7f) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    } else {
      uri += char(c);
    }
  }
  return uri + "?" + query;
}

}  // namespace

void KeyValueStore::Batch::set(std::string_view key, std::string_view value) {
  ops_.push_back({std::string(key), std::string(value)});
}

void KeyValueStore::Batch::remove(std::string_view key) { ops_.push_back({std::string(key), std::nullopt}); }

KeyValueStore::KeyValueStore(fs::path file) : path_(std::move(file)) {
  std::string reason;
  std::string dirError;
  if (path_.has_parent_path() && !ensureDirectory(path_.parent_path(), &dirError)) {
    openProblem_ = "key-value store: " + dirError + "; settings are kept in memory only for this run";
    std::fprintf(stderr, "%s\n", openProblem_.c_str());
    return;
  }
  OpenOutcome outcome = tryOpen(&reason);
  if (outcome == OpenOutcome::Ok) return;

  if (outcome == OpenOutcome::ReadOnly) {
    // Nothing wrong with the file: the player's settings are used, and the file is left alone.
    std::string readReason;
    outcome = readWithoutWriting(&readReason);
    if (outcome == OpenOutcome::Ok) {
      readOnly_ = true;
      openProblem_ = "key-value store: " + path_.string() + " cannot be written (" + reason +
                     "); its settings are used, but changes will not be kept after this run";
      std::fprintf(stderr, "%s\n", openProblem_.c_str());
      return;
    }
    reason = readReason;
  }

  if (outcome == OpenOutcome::Unusable) {
    std::string moveReason;
    if (moveAside(&moveReason)) {
      std::string retryReason;
      if (tryOpen(&retryReason) == OpenOutcome::Ok) {
        openProblem_ = "key-value store: " + path_.string() + " cannot be used (" + reason + "); it was moved to " +
                       movedAside_.string() + " and a fresh store was started";
      } else {
        openProblem_ = "key-value store: " + path_.string() + " cannot be used (" + reason + "); it was moved to " +
                       movedAside_.string() + ", but a fresh store cannot be made either (" + retryReason +
                       "); settings are kept in memory only for this run";
      }
    } else {
      openProblem_ = "key-value store: " + path_.string() + " cannot be used (" + reason + ") nor moved aside (" +
                     moveReason + "); it was left untouched and settings are kept in memory only for this run";
    }
  } else {
    openProblem_ = "key-value store: " + path_.string() + " cannot be opened now (" + reason +
                   "); it was left untouched and settings are kept in memory only for this run";
  }
  std::fprintf(stderr, "%s\n", openProblem_.c_str());
}

KeyValueStore::~KeyValueStore() { closeDb(); }

void KeyValueStore::closeDb() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

KeyValueStore::OpenOutcome KeyValueStore::outcomeFor(int code) const {
  switch (code & 0xff) {
    case SQLITE_READONLY:
      return OpenOutcome::ReadOnly;
    case SQLITE_CANTOPEN:
      // A file we could not even create is no fault of the file; one in a folder we may not
      // write (for its log) is read-only to us.
      if (!pathExists(path_)) return OpenOutcome::Unavailable;
      if (!canWrite(path_) || !canWrite(path_.has_parent_path() ? path_.parent_path() : fs::path(".")))
        return OpenOutcome::ReadOnly;
      return OpenOutcome::Unusable;
    default:
      return fileIsAtFault(code) ? OpenOutcome::Unusable : OpenOutcome::Unavailable;
  }
}

KeyValueStore::OpenOutcome KeyValueStore::checkAndRead(sqlite3* db, bool* hasTable, std::string* reason) {
  auto fail = [&](int code) {
    *reason = describe(db, code);
    cache_.clear();
    return outcomeFor(code);
  };
  {
    // The full check: the quick one misses rows out of key order (then lookups miss and a set
    // adds a second row for a key) and NULLs where none may be. One problem is enough to
    // judge, and keeps the report to one line; the store is small, so this costs little.
    Statement check(db, "PRAGMA integrity_check(1)");
    if (check.rc() != SQLITE_OK) return fail(check.rc());
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc);
    std::string verdict = columnBytes(check.get(), 0);
    if (verdict != "ok") {
      std::replace(verdict.begin(), verdict.end(), '\n', ' ');
      *reason = "integrity check failed: " + verdict;
      return OpenOutcome::Unusable;
    }
  }
  // The table as SQLite knows it (from its schema's SQL), not by the schema row's other
  // columns: a damaged "type" would hide a table that queries and writes still use.
  *hasTable = sqlite3_table_column_metadata(db, "main", "kv", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
              SQLITE_OK;
  if (*hasTable) {
    Statement all(db, kSelectAll);
    if (all.rc() != SQLITE_OK) return fail(all.rc());  // a table of another layout
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) cache_[columnBytes(all.get(), 0)] = columnBytes(all.get(), 1);
    if (rc != SQLITE_DONE) return fail(rc);
  }
  return OpenOutcome::Ok;
}

KeyValueStore::OpenOutcome KeyValueStore::tryOpen(std::string* reason) {
  cache_.clear();
  // Opened for writing, SQLite would quietly make a read-only connection and a log beside it.
  if (pathExists(path_) && !canWrite(path_)) {
    *reason = "the file is read-only";
    return OpenOutcome::ReadOnly;
  }
  const bool fresh = !pathExists(path_);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                           nullptr);
  auto close = [&] {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    sqlite3_close_v2(db);
    cache_.clear();
  };
  auto fail = [&](int code) {
    *reason = describe(db, code);
    close();
    return outcomeFor(code);
  };
  if (rc != SQLITE_OK) return fail(rc);
  if (sqlite3_db_readonly(db, "main") == 1) {
    *reason = "the file system refuses writes";
    close();
    return OpenOutcome::ReadOnly;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // Until the file passes the checks, closing must not checkpoint or delete its log: a file
  // that fails goes aside with its log as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Read-only checks first, so that a file which fails them is moved aside as it was found.
  bool hasTable = false;
  if (const OpenOutcome read = checkAndRead(db, &hasTable, reason); read != OpenOutcome::Ok) {
    close();
    return read;
  }

  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  // WAL with FULL syncs the log on every commit: a returned set survives a crash or power loss,
  // at a fraction of the cost of a rollback journal (measured: 0.2 ms against 0.9 ms a set).
  // A file made just now holds nothing to lose: it is switched to WAL and given its table
  // without waiting for the disk (a new player's first frame waits for this). Should power fail
  // meanwhile, the next start finds it unusable and makes it again.
  if (fresh && (rc = exec(db, "PRAGMA synchronous=OFF")) != SQLITE_OK) return fail(rc);
  if ((rc = exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
  if (!hasTable && (rc = exec(db, kSchema)) != SQLITE_OK) return fail(rc);
  if ((rc = exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
  // A file SQLite may only read (its header asks for a newer writer) opens, and even begins a
  // write transaction; only its first change is refused. So make one and take it back. A busy
  // file is not refused: its writer may let go.
  {
    Statement version(db, "PRAGMA user_version");
    const int current = version.rc() == SQLITE_OK && sqlite3_step(version.get()) == SQLITE_ROW
                            ? sqlite3_column_int(version.get(), 0)
                            : 0;
    rc = exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
      rc = exec(db, ("PRAGMA user_version = " + std::to_string(current)).c_str());
      exec(db, "ROLLBACK");
    }
    if ((rc & 0xff) == SQLITE_READONLY) return fail(rc);
  }
  if ((rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) != SQLITE_OK)
    return fail(rc);
  if ((rc = sqlite3_prepare_v3(db, kErase, -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr)) != SQLITE_OK)
    return fail(rc);
  db_ = db;
  return OpenOutcome::Ok;
}

KeyValueStore::OpenOutcome KeyValueStore::readWithoutWriting(std::string* reason) {
  // "immutable" reads the file alone and creates nothing beside it; a log with entries in it
  // needs "mode=ro", which can read it only where its index file exists or can be made.
  const bool logHasEntries = sizeOf(path_.string() + "-wal") > 0;
  OpenOutcome outcome = OpenOutcome::Unavailable;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    if (!logHasEntries && std::string_view(query) == "mode=ro") continue;
    cache_.clear();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileUri(path_, query).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                   nullptr);
    bool hasTable = false;
    if (rc != SQLITE_OK) {
      *reason = describe(db, rc);
      outcome = outcomeFor(rc);
    } else {
      sqlite3_extended_result_codes(db, 1);
      outcome = checkAndRead(db, &hasTable, reason);
    }
    sqlite3_close_v2(db);
    if (outcome == OpenOutcome::Ok || outcome == OpenOutcome::Unusable) return outcome;
  }
  cache_.clear();
  return outcome == OpenOutcome::ReadOnly ? OpenOutcome::Unavailable : outcome;
}

bool KeyValueStore::moveAside(std::string* reason) {
  const std::string stamp = timestamp();
  const std::string base = path_.string();
  // The log and index files belong to the old file: a fresh store must not replay them.
  const char* companions[] = {"-wal", "-shm", "-journal"};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string target = base + ".broken-" + stamp + (attempt ? "-" + std::to_string(attempt) : "");
    bool taken = pathExists(target);
    for (const char* c : companions) taken = taken || pathExists(target + c);
    if (taken) continue;
    int err = 0;
    if (!renameNoReplace(path_, target, &err)) {
      if (err == EEXIST) continue;
      *reason = std::strerror(err);
      return false;
    }
    movedAside_ = target;
    for (const char* c : companions) {
      const fs::path from = base + c;
      if (pathExists(from) && !renameNoReplace(from, target + c, &err)) {
        *reason = std::string("cannot move ") + from.string() + ": " + std::strerror(err);
        return false;
      }
    }
    return true;
  }
  *reason = "no free name to move it to";
  return false;
}

std::string KeyValueStore::get(std::string_view key, std::string_view def) const {
  auto it = cache_.find(key);
  return it != cache_.end() ? it->second : std::string(def);
}

std::optional<std::string> KeyValueStore::find(std::string_view key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return it->second;
}

bool KeyValueStore::has(std::string_view key) const { return cache_.find(key) != cache_.end(); }

std::vector<std::pair<std::string, std::string>> KeyValueStore::allEntries() const {
  return {cache_.begin(), cache_.end()};
}

bool KeyValueStore::writeOne(std::string_view key, const std::string* value, std::string* reason) {
  sqlite3_stmt* stmt = value ? upsert_ : erase_;
  bindBytes(stmt, 1, key);
  if (value) bindBytes(stmt, 2, *value);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return true;
  *reason = describe(db_, rc);
  return false;
}

void KeyValueStore::reportWriteError(const std::string& reason) {
  cacheMatchesDisk_ = false;
  if (reason == lastWriteError_) return;  // once per kind of failure, not once per set
  lastWriteError_ = reason;
  std::fprintf(stderr, "key-value store: cannot write %s (%s); changes are kept in memory only\n", path_.c_str(),
               reason.c_str());
}

bool KeyValueStore::set(std::string_view key, std::string_view value) {
  auto it = cache_.find(key);
  if (it != cache_.end() && it->second == value && cacheMatchesDisk_ && db_) return true;  // already on disk
  if (it == cache_.end())
    it = cache_.emplace(std::string(key), std::string(value)).first;
  else
    it->second.assign(value);
  if (!db_) return false;
  std::string reason;
  if (writeOne(key, &it->second, &reason)) return true;
  reportWriteError(reason);
  return false;
}

bool KeyValueStore::remove(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end() && cacheMatchesDisk_ && db_) return true;
  if (it != cache_.end()) cache_.erase(it);
  if (!db_) return false;
  std::string reason;
  if (writeOne(key, nullptr, &reason)) return true;
  reportWriteError(reason);
  return false;
}

bool KeyValueStore::commit(const Batch& batch) {
  if (batch.empty()) return true;
  for (const auto& op : batch.ops_) {
    if (op.value)
      cache_[op.key] = *op.value;
    else if (auto it = cache_.find(op.key); it != cache_.end())
      cache_.erase(it);
  }
  if (!db_) return false;

  std::string reason;
  int rc = exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    reportWriteError(describe(db_, rc));
    return false;
  }
  bool ok = true;
  for (const auto& op : batch.ops_) {
    if (!writeOne(op.key, op.value ? &*op.value : nullptr, &reason)) {
      ok = false;
      break;
    }
  }
  if (ok) {
    rc = exec(db_, "COMMIT");
    if (rc == SQLITE_OK) return true;
    reason = describe(db_, rc);
  }
  exec(db_, "ROLLBACK");
  reportWriteError(reason);
  return false;
}

bool KeyValueStore::batch(const std::function<void(Batch&)>& fill) {
  Batch b;
  fill(b);
  return commit(b);
}

}  // namespace engine
