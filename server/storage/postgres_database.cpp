// PostgreSQL through libpq: every statement is prepared once per connection and then run with
// its parameters sent apart from the SQL text.
#include <libpq-fe.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "server/storage/backends.h"

namespace qserver {

namespace {

// Type numbers of pg_type that the server reads as numbers.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

// "? ... ?" becomes "$1 ... $2"; a '?' inside a quoted literal or name stays.
std::string numberPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  // Holds the character that opened the current literal or name, 0 outside of one. A doubled quote
  // closes and at once reopens it, so "a = ? AND b = 'it''s ?'" changes only its first '?'.
  char quote = 0;
  for (char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
      out += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

std::string firstLine(const char* message) {
  // Cuts only the line breaks and blanks at the end, where libpq puts a newline; breaks inside a
  // longer message stay. A null message gives empty text.
  std::string s = message ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Owns one libpq result and clears it at the end of the scope, also when an exception passes
// through. PQclear accepts null, so the result of a failed call can be wrapped unchecked. Copying
// is off because two owners would clear the same result twice.
class PgResult {
 public:
  explicit PgResult(PGresult* r) : r_(r) {}
  ~PgResult() { PQclear(r_); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* get() const { return r_; }

 private:
  PGresult* r_;
};

// The parameters of one statement as libpq takes them: text, NULL as a null pointer.
struct Bound {
  // The pointers in values lead into these strings. The vector gets its full size in the
  // constructor and does not grow, which keeps the pointers good; a Bound must live until the
  // libpq call that uses it has returned.
  std::vector<std::string> texts;
  std::vector<const char*> values;

  explicit Bound(std::span<const SqlValue> params) : texts(params.size()), values(params.size(), nullptr) {
    for (size_t i = 0; i < params.size(); ++i) {
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
      } else if (const auto* d = std::get_if<double>(&params[i])) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        texts[i] = buf;
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        texts[i] = *s;
      } else {
        continue;  // NULL
      }
      // An empty string still gets a pointer here, which keeps it apart from NULL.
      values[i] = texts[i].c_str();
    }
  }
  int count() const { return static_cast<int>(values.size()); }
};

// Transaction control and schema statements: nothing to bind, nothing worth preparing.
bool unprepared(std::string_view sql, std::span<const SqlValue> params) {
  // Goes by the first word, in capitals: "COMMIT" and "CREATE TABLE ..." are sent as they stand,
  // while a SELECT is prepared even with nothing to bind. A statement with parameters must be
  // prepared, because the unprepared path neither numbers '?' nor passes values.
  return params.empty() && !sql.starts_with("SELECT") && !sql.starts_with("INSERT") && !sql.starts_with("UPDATE") &&
         !sql.starts_with("DELETE");
}

// Copies every cell, so the caller keeps ownership of raw and may clear it as soon as this
// returns.
SqlResult resultOf(PGresult* raw) {
  SqlResult result;
  const int rows = PQntuples(raw);
  const int columns = PQnfields(raw);
  result.rows.reserve(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    SqlRow row;
    row.cells.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(raw, i, c)) {
        row.cells.emplace_back(std::monostate{});
        continue;
      }
      const char* v = PQgetvalue(raw, i, c);
      const int len = PQgetlength(raw, i, c);
      // Values arrive as text, and the column type decides what they become. PostgreSQL gives the
      // SUM of a BIGINT column as numeric, so such a total becomes a double here and
      // SqlRow::integer() turns it back.
      switch (PQftype(raw, c)) {
        case kInt2:
        case kInt4:
        case kInt8: {
          std::int64_t n = 0;
          std::from_chars(v, v + len, n);
          row.cells.emplace_back(n);
          break;
        }
        case kFloat4:
        case kFloat8:
        case kNumeric:
          row.cells.emplace_back(std::strtod(v, nullptr));
          break;
        case kBool:
          row.cells.emplace_back(std::int64_t{v[0] == 't' ? 1 : 0});
          break;
        default:
          row.cells.emplace_back(std::string(v, static_cast<size_t>(len)));
      }
    }
    result.rows.push_back(std::move(row));
  }
  // The count comes as text, empty for commands such as BEGIN, which leaves changes at 0.
  const char* changed = PQcmdTuples(raw);
  if (changed && *changed) result.changes = std::strtoll(changed, nullptr, 10);
  return result;
}

bool succeeded(PGresult* r) {
  // libpq returns null when it could not even make a result; that counts as a failure too.
  const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(const std::string& url) : url_(url) { open(); }
  ~PostgresConnection() override { PQfinish(conn_); }

  SqlResult execute(std::string_view sql, std::span<const SqlValue> params) override {
    // Held statements must go first: a held BEGIN has to reach the server before the statement
    // that relies on it.
    if (!held_.empty()) return pipelined(sql, params);
    const Bound bound(params);
    PGresult* raw = nullptr;
    if (unprepared(sql, params)) {
      raw = PQexec(conn_, std::string(sql).c_str());
    } else {
      const std::string& name = prepare(sql, bound.count());
      raw = PQexecPrepared(conn_, name.c_str(), bound.count(), bound.values.data(), nullptr, nullptr, 0);
    }
    PgResult r(raw);
    if (!succeeded(raw)) throw StorageError("postgresql: " + firstLine(raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn_)));
    return resultOf(raw);
  }

  void beginWrite() override {
    // Neither statement is sent yet; both travel with the first one that runs. The advisory lock
    // belongs to the transaction, so PostgreSQL releases it at commit or rollback and no unlock is
    // needed.
    defer("BEGIN");
    // Serialises writers of this schema across processes, as SQLite's BEGIN IMMEDIATE does.
    defer("SELECT pg_advisory_xact_lock(hashtext(current_schema()))");
  }
  // Under REPEATABLE READ the first query fixes the snapshot, and the later ones in the
  // transaction see the same state.
  void beginRead() override { defer("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
  void rollback() noexcept override {
    // Held statements have not reached the server, so forgetting them is enough. If BEGIN was
    // among them, the connection is still idle and no ROLLBACK is sent.
    held_.clear();
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
  }

  bool reconnect() override {
    // The connection can look healthy while a pipeline was left half done, so broken_ forces a
    // reset as well.
    if (PQstatus(conn_) == CONNECTION_OK && !broken_) return true;
    // Prepared statements live in the server session and are gone after the reset; a name kept
    // here would refer to nothing.
    prepared_.clear();
    held_.clear();
    broken_ = false;
    PQreset(conn_);
    return PQstatus(conn_) == CONNECTION_OK;
  }

 protected:
  void hold(std::string_view sql, std::span<const SqlValue> params) override {
    // Copies the text and the values, because the caller's may be gone by the time they are sent.
    held_.push_back({std::string(sql), std::vector<SqlValue>(params.begin(), params.end())});
  }

 private:
  struct Held {
    std::string sql;
    std::vector<SqlValue> params;
  };

  // The held statements and this one in one pipeline: sent together, then the results read in
  // order. Only this one's rows are kept.
  SqlResult pipelined(std::string_view sql, std::span<const SqlValue> params) {
    // Emptied before anything is sent, so a failure does not leave these statements to be sent
    // again with the next call.
    std::vector<Held> held = std::move(held_);
    held_.clear();
    held.push_back({std::string(sql), std::vector<SqlValue>(params.begin(), params.end())});

    // What each command sent answers: a statement's rows, or a new prepared statement.
    struct Sent {
      bool last = false;
      const std::string* prepares = nullptr;  // the SQL whose name was sent for preparing
      std::string name;
    };
    // One entry for each command, in sending order, to match the answers to. On a fresh connection
    // a write that starts with an UPDATE has five: BEGIN, prepare q1, run q1 (the lock), prepare
    // q2, run q2 (the UPDATE, marked last).
    std::vector<Sent> sent;
    // Names sent for preparing in this pipeline but not yet confirmed. The same SQL held twice is
    // prepared once and uses the name again. They enter prepared_ only after the server has
    // accepted them.
    std::unordered_map<std::string, std::string> preparing;
    bool ok = PQenterPipelineMode(conn_) == 1;
    for (size_t i = 0; ok && i < held.size(); ++i) {
      const Held& h = held[i];
      const Bound bound(h.params);
      if (unprepared(h.sql, h.params)) {
        // A pipeline needs the extended query protocol, hence the call with parameters even though
        // there are none.
        ok = PQsendQueryParams(conn_, h.sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
      } else {
        const std::string* name = nullptr;
        if (auto it = prepared_.find(h.sql); it != prepared_.end()) name = &it->second;
        if (auto it = preparing.find(h.sql); !name && it != preparing.end()) name = &it->second;
        if (!name) {
          auto [at, added] = preparing.emplace(h.sql, "q" + std::to_string(++names_));
          name = &at->second;
          ok = PQsendPrepare(conn_, name->c_str(), numberPlaceholders(h.sql).c_str(), bound.count(), nullptr) == 1;
          // The pointer to the map's key stays good while more entries are added, since an
          // unordered_map does not move its elements.
          sent.push_back({false, &at->first, *name});
        }
        ok = ok && PQsendQueryPrepared(conn_, name->c_str(), bound.count(), bound.values.data(), nullptr, nullptr, 0) == 1;
      }
      if (ok) sent.push_back({i + 1 == held.size(), nullptr, {}});
    }
    // Marks the end of the pipeline. After an error the server skips commands up to this point and
    // then listens again.
    ok = ok && PQpipelineSync(conn_) == 1;
    if (!ok) {
      // Nothing sensible can follow a send that failed half way; start afresh next time.
      broken_ = true;
      throw StorageError("postgresql: " + firstLine(PQerrorMessage(conn_)));
    }

    std::string error;
    SqlResult result;
    for (const Sent& s : sent) {
      // PQgetResult returns null after the results of each command, so the inner loop reads
      // exactly one command's answer.
      while (PGresult* raw = PQgetResult(conn_)) {
        PgResult r(raw);
        if (!succeeded(raw)) {
          // Keeps the first real error. The commands after it only report that the pipeline was
          // aborted, which would hide the cause.
          if (error.empty() && PQresultStatus(raw) != PGRES_PIPELINE_ABORTED)
            error = firstLine(PQresultErrorMessage(raw));
        } else if (s.prepares) {
          // A prepared statement outlives a rollback, so it is recorded even when a later command
          // of this pipeline fails.
          prepared_.emplace(*s.prepares, s.name);
        } else if (s.last) {
          result = resultOf(raw);
        }
      }
    }
    // The sync point has a result of its own, and it must be read before pipeline mode can be
    // left. This happens after a failed statement too, so an ordinary SQL error leaves the
    // connection usable; only a missing sync or a failed exit marks it broken.
    PgResult sync(PQgetResult(conn_));
    if (!sync.get() || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC || PQexitPipelineMode(conn_) != 1) {
      broken_ = true;
      if (error.empty()) error = firstLine(PQerrorMessage(conn_));
    }
    if (!error.empty()) throw StorageError("postgresql: " + error);
    return result;
  }

  void open() {
    conn_ = PQconnectdb(url_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = firstLine(PQerrorMessage(conn_));
      // The destructor does not run when the constructor throws, so the connection is freed here,
      // after its message has been copied.
      PQfinish(conn_);
      conn_ = nullptr;
      throw StorageError("cannot connect to postgresql: " + why);
    }
    PQsetClientEncoding(conn_, "UTF8");
    // Notices (e.g. "relation already exists, skipping") are not errors.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  }

  // Returns the statement's name, preparing it on first use with the SQL text as the key. The
  // parameter types are left for the server to work out. The reference stays good until
  // reconnect() empties the map.
  const std::string& prepare(std::string_view sql, int params) {
    auto it = prepared_.find(std::string(sql));
    if (it != prepared_.end()) return it->second;
    std::string name = "q" + std::to_string(++names_);
    PgResult r(PQprepare(conn_, name.c_str(), numberPlaceholders(sql).c_str(), params, nullptr));
    if (!r.get() || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
      throw StorageError("postgresql: " + firstLine(r.get() ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn_)));
    return prepared_.emplace(std::string(sql), std::move(name)).first->second;
  }

  std::string url_;
  PGconn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;
  int names_ = 0;  // names given to prepared statements, also to those that failed
  std::vector<Held> held_;
  bool broken_ = false;  // a pipeline went wrong half way: reset before the next use
};

// The address with its password (in the user part or as a parameter) replaced by "***".
std::string hidePassword(std::string url) {
  const size_t scheme = url.find("://");
  if (scheme != std::string::npos) {
    const size_t at = url.find('@', scheme + 3);
    const size_t slash = url.find('/', scheme + 3);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
      const size_t colon = url.find(':', scheme + 3);
      if (colon != std::string::npos && colon < at) url.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // Replaces each value up to the next '&' or the end of the address, then searches on from just
  // behind the last match.
  for (size_t p = url.find("password="); p != std::string::npos; p = url.find("password=", p + 1)) {
    const size_t start = p + 9;
    const size_t end = url.find('&', start);
    url.replace(start, (end == std::string::npos ? url.size() : end) - start, "***");
  }
  return url;
}

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(std::string url) : url_(std::move(url)) {}

  std::unique_ptr<Connection> connect() override { return std::make_unique<PostgresConnection>(url_); }
  std::string describe() const override { return hidePassword(url_); }
  std::vector<std::string> migrations() const override {
    return schemaSteps("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
  }

 private:
  std::string url_;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const std::string& url, std::string& error) {
  auto db = std::make_unique<PostgresDatabase>(url);
  try {
    // Opens a connection and drops it at once, so that an unreachable server or a wrong address is
    // reported here and not at the first real use.
    db->connect();
  } catch (const StorageError& e) {
    error = e.what();
    return nullptr;
  }
  return db;
}

}  // namespace qserver
