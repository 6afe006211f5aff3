/*
 * Converts result cells to the type a caller asks for, picks the backend from the address and
 * brings the schema up to date. The SqlRow readers look at the type a cell really holds, so the
 * code above them need not know how a backend delivers a number. migrate() opens its own
 * connection and does all its work in one write transaction, with the single row of schema_version
 * telling it where to resume.
 */
#include "server/storage/database.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "server/storage/backends.h"

namespace qserver {

// A real number loses its fraction. Text is read up to the first character that does not fit, so
// "12abc" gives 12 and "abc" gives 0. An index past the last cell throws std::out_of_range.
std::int64_t SqlRow::integer(size_t i) const {
  const SqlValue& v = cells.at(i);
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  if (const auto* s = std::get_if<std::string>(&v)) {
    std::int64_t n = 0;
    std::from_chars(s->data(), s->data() + s->size(), n);
    return n;
  }
  return 0;
}

double SqlRow::real(size_t i) const {
  const SqlValue& v = cells.at(i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
  if (const auto* s = std::get_if<std::string>(&v)) return std::strtod(s->c_str(), nullptr);
  return 0.0;
}

std::string SqlRow::text(size_t i) const {
  const SqlValue& v = cells.at(i);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  if (const auto* d = std::get_if<double>(&v)) {
    char buf[32];
    // 17 significant digits let the text be read back as the same double.
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    return buf;
  }
  return {};
}

std::unique_ptr<Database> openDatabase(std::string_view url, std::string& error) {
  if (url.starts_with("sqlite:")) return openSqlite(std::string(url.substr(7)), error);
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return openPostgres(std::string(url), error);
  error = "the database must be sqlite:PATH or postgresql://...";
  return nullptr;
}

namespace {

// Splits a schema step at ';' (the schema holds no ';' inside a literal).
std::vector<std::string> statements(const std::string& script) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < script.size()) {
    size_t end = script.find(';', start);
    if (end == std::string::npos) end = script.size();
    std::string s = script.substr(start, end - start);
    if (s.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(std::move(s));
    start = end + 1;
  }
  return out;
}

}  // namespace

void migrate(Database& db) {
  auto c = db.connect();
  const std::vector<std::string> steps = db.migrations();
  // The version is read inside the write transaction, so no other writer can change it between the
  // read and the steps.
  c->beginWrite();
  try {
    c->run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    SqlResult r = c->run("SELECT version FROM schema_version");
    int version = 0;
    if (r.rows.empty()) {
      c->run("INSERT INTO schema_version (version) VALUES (0)");
    } else {
      version = static_cast<int>(r.rows[0].integer(0));
    }
    if (version > static_cast<int>(steps.size()))
      throw StorageError("the database was made by a newer quindle-server (schema version " + std::to_string(version) +
                         ", this one knows " + std::to_string(steps.size()) + ")");
    // With three steps and a stored version of 1, this runs steps[1] and steps[2] and stores 2,
    // then 3.
    for (int v = version; v < static_cast<int>(steps.size()); ++v) {
      for (const std::string& s : statements(steps[static_cast<size_t>(v)])) c->run(s);
      c->run("UPDATE schema_version SET version = ?", {std::int64_t{v + 1}});
    }
    c->commit();
  } catch (...) {
    // Takes back the steps together with their version numbers, so the next start begins from the
    // old version again.
    c->rollback();
    throw;
  }
}

}  // namespace qserver
