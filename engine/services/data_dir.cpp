/*
 * Picks the folder for an application's data and creates it on request. resolveDataDir returns at
 * the first source that gives a usable value; ensureDirectory is a separate step, so resolving a
 * path leaves the disk unchanged.
 */
#include "engine/services/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

// An unset variable and one set to nothing both come back empty, so callers test for empty alone.
static std::string envValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string{};
}

static fs::path homeDir() {
  std::string home = envValue("HOME");
  if (!home.empty()) return home;
  // No $HOME (a service or a bare exec): ask the password database.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* result = nullptr;
  // getpwuid_r returns 0 with a null result when the user has no entry. pw_dir points into buf, so
  // the path is built before buf goes away.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
    return result->pw_dir;
  return fs::path(".");
}

fs::path resolveDataDir(std::string_view dataDirArg, const DataDirNames& names) {
  if (!dataDirArg.empty()) return fs::path(std::string(dataDirArg));
  if (std::string v = envValue(std::string(names.variable).c_str()); !v.empty()) return v;
  const fs::path folder{std::string(names.folder)};
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (std::string v = envValue("XDG_DATA_HOME"); !v.empty() && fs::path(v).is_absolute()) return fs::path(v) / folder;
  return homeDir() / ".local" / "share" / folder;
}

bool ensureDirectory(const fs::path& dir, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::create_directories(dir, ec);
  if (!ec && fs::is_directory(dir, ec)) return true;
  if (error) *error = "cannot create folder " + dir.string() + ": " + (ec ? ec.message() : "not a folder");
  return false;
}

}  // namespace engine
