#pragma once
// The one small interface the server's storage sits behind: a database hands out connections,
// a connection runs SQL with bound parameters. The game's rules are written once over it; each
// backend (SQLite, PostgreSQL) supplies its connection and its schema steps.
//
// SQL text uses '?' for every parameter, and only for parameters; a backend that numbers its
// placeholders rewrites them. Values never go into the SQL text.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qserver {

using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

struct SqlRow {
  std::vector<SqlValue> cells;

  bool isNull(size_t i) const { return std::holds_alternative<std::monostate>(cells.at(i)); }
  // Converting reads: a NULL reads as 0 or "", a number stored as text is parsed.
  std::int64_t integer(size_t i) const;
  double real(size_t i) const;
  std::string text(size_t i) const;
};

struct SqlResult {
  std::vector<SqlRow> rows;
  std::int64_t changes = 0;  // rows written by an INSERT, UPDATE or DELETE
};

// A failed statement, connection or transaction. Caught where a request or a command is
// answered; never leaves the server.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Connection {
 public:
  virtual ~Connection() = default;

  SqlResult run(std::string_view sql, std::span<const SqlValue> params = {}) { return execute(sql, params); }
  SqlResult run(std::string_view sql, std::initializer_list<SqlValue> params) {
    return execute(sql, std::span<const SqlValue>(params.begin(), params.size()));
  }
  // A statement whose result is not wanted. A backend that pays a round trip for each
  // statement (PostgreSQL) holds it and sends it with the next one that runs, in one round
  // trip; that one throws when a held statement failed, and nothing after the failure ran.
  // Hold only statements with small results: a held one's rows wait until the send is done.
  void defer(std::string_view sql, std::span<const SqlValue> params = {}) { hold(sql, params); }
  void defer(std::string_view sql, std::initializer_list<SqlValue> params) {
    hold(sql, std::span<const SqlValue>(params.begin(), params.size()));
  }

  // A write transaction excludes every other writer of the same database, in this process or
  // another, until commit or rollback. Both begins may be held like defer().
  virtual void beginWrite() = 0;
  // A read transaction sees one consistent state of the database.
  virtual void beginRead() = 0;
  void commit() { run("COMMIT"); }
  // Never throws: it is called while unwinding from a failure. Drops held statements.
  virtual void rollback() noexcept = 0;
  // Brings back a connection that the database dropped (a restarted server); false when it
  // cannot be reached.
  virtual bool reconnect() = 0;

 protected:
  virtual SqlResult execute(std::string_view sql, std::span<const SqlValue> params) = 0;
  virtual void hold(std::string_view sql, std::span<const SqlValue> params) { execute(sql, params); }
};

class Database {
 public:
  virtual ~Database() = default;

  virtual std::unique_ptr<Connection> connect() = 0;
  // "sqlite:PATH" or the PostgreSQL address with any password hidden; for messages.
  virtual std::string describe() const = 0;
  // The schema steps of this backend: step i brings schema version i to i + 1.
  virtual std::vector<std::string> migrations() const = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Returns null and sets error
// when the address is not one of these or the database cannot be opened.
std::unique_ptr<Database> openDatabase(std::string_view url, std::string& error);

// Creates the schema or brings it up to date. Throws StorageError, also when the database was
// made by a newer server.
void migrate(Database& db);
inline constexpr int kSchemaVersion = 3;

}  // namespace qserver
