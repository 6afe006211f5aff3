// SQLite: one file in WAL mode, so that readers never wait for the writer, with every commit
// synced before it is answered (synchronous = FULL).
#include <sqlite3.h>

#include <unordered_map>

#include "server/storage/backends.h"

namespace qserver {

namespace {

// Owns one sqlite3 handle and the prepared statements in cache_. NOMUTEX leaves locking to the
// caller, so two threads must not use one connection at the same time. execute() copies the rows
// out completely before its statement goes back to rest in the cache.
class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    // A failed open usually still yields a handle holding the error text, so the message is read
    // before the close. db_ is null only when SQLite could not allocate it.
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StorageError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 10000);
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = FULL");
    // Savepoints and multi-row statements keep their undo records in memory, not in temp files.
    exec("PRAGMA temp_store = MEMORY");
  }

  ~SqliteConnection() override {
    // Statements go first: sqlite3_close refuses to close a handle that still has any.
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  SqlResult execute(std::string_view sql, std::span<const SqlValue> params) override {
    sqlite3_stmt* stmt = prepare(sql);
    // Leaves the statement reusable whatever happens below.
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{stmt};

    // SQLite would read an unbound parameter as NULL without complaint, so a mismatch is stopped
    // here.
    if (static_cast<size_t>(sqlite3_bind_parameter_count(stmt)) != params.size())
      throw StorageError("parameter count does not match: " + std::string(sql));
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers parameters from 1.
      const int at = static_cast<int>(i) + 1;
      int rc = SQLITE_OK;
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        rc = sqlite3_bind_int64(stmt, at, *n);
      } else if (const auto* d = std::get_if<double>(&params[i])) {
        rc = sqlite3_bind_double(stmt, at, *d);
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        rc = sqlite3_bind_text64(stmt, at, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      } else {
        rc = sqlite3_bind_null(stmt, at);
      }
      if (rc != SQLITE_OK) fail("bind");
    }

    SqlResult result;
    const int columns = sqlite3_column_count(stmt);
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      // Ends here on a lock timeout or constraint error too; rows gathered so far are dropped with
      // the exception.
      if (rc != SQLITE_ROW) fail("step");
      SqlRow row;
      row.cells.reserve(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER:
            row.cells.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
            break;
          case SQLITE_FLOAT:
            row.cells.emplace_back(sqlite3_column_double(stmt, c));
            break;
          case SQLITE_NULL:
            row.cells.emplace_back(std::monostate{});
            break;
          // Text and blobs: the byte count sets the length, so embedded zero bytes survive.
          default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.cells.emplace_back(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
          }
        }
      }
      result.rows.push_back(std::move(row));
    }
    // Only meaningful after an INSERT, UPDATE or DELETE; a SELECT leaves the count of an earlier
    // write in place.
    result.changes = sqlite3_changes64(db_);
    return result;
  }

  // Takes the write lock at once, so the wait happens here. A transaction that reads first and
  // writes later can be refused without waiting if another writer committed in between.
  void beginWrite() override { run("BEGIN IMMEDIATE"); }
  void beginRead() override { run("BEGIN"); }
  // SQLite rolls back by itself on some errors; autocommit is then on again and there is nothing
  // left to undo.
  void rollback() noexcept override {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool reconnect() override { return true; }

 private:
  // The cache keeps ownership of the returned statement and drops nothing before the destructor,
  // so SQL texts must stay few, with values passed as parameters.
  sqlite3_stmt* prepare(std::string_view sql) {
    auto it = cache_.find(std::string(sql));
    if (it != cache_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
      fail("prepare");
    cache_.emplace(std::string(sql), stmt);
    return stmt;
  }

  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }

  [[noreturn]] void fail(const char* what) { throw StorageError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_)); }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::string path) : path_(std::move(path)) {}

  std::unique_ptr<Connection> connect() override { return std::make_unique<SqliteConnection>(path_); }
  std::string describe() const override { return "sqlite:" + path_; }
  // AUTOINCREMENT never reuses an id, so a higher notification id is a later one.
  std::vector<std::string> migrations() const override { return schemaSteps("INTEGER PRIMARY KEY AUTOINCREMENT"); }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path, std::string& error) {
  // SQLite's allocation statistics take one process-wide mutex for every allocation, which the
  // request threads' connections then queue on; nothing here reads them. Only possible before
  // SQLite's first use, and harmless to try again.
  static const bool noStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)noStatistics;
  // In-memory and empty paths give every connection a private database, so one connection would
  // not see another's tables.
  if (path.empty() || path == ":memory:" || path.starts_with("file:")) {
    error = "sqlite: needs the path of a database file";
    return nullptr;
  }
  auto db = std::make_unique<SqliteDatabase>(path);
  try {
    // Opened and dropped at once, so that an unusable path is reported here and not by a later
    // connect().
    db->connect();
  } catch (const StorageError& e) {
    error = e.what();
    return nullptr;
  }
  return db;
}

}  // namespace qserver
