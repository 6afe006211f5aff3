/*
 * Finds named files through an ordered list of folders and reads them whole. isFileExist and
 * readFile both go through fullPathFor, so they agree on which file a name means. The search list
 * has no lock, so changes and lookups belong on one thread.
 */
#include "engine/services/file_utils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() {
  static FileUtils utils;
  return utils;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

void FileUtils::addSearchPath(std::string path, bool front) {
  if (front)
    searchPaths_.insert(searchPaths_.begin(), std::move(path));
  else
    searchPaths_.push_back(std::move(path));
}

// The error_code overload makes a missing or unreachable path false instead of an exception.
static bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::string FileUtils::fullPathFor(std::string_view name) const {
  if (name.empty()) return {};
  fs::path p{std::string(name)};
  if (p.is_absolute()) return isRegularFile(p) ? p.string() : std::string{};
  for (const auto& dir : searchPaths_) {
    fs::path candidate = fs::path(dir) / p;
    if (isRegularFile(candidate)) return candidate.string();
  }
  // Never the current folder: a stray file there must not stand in for a missing asset.
  return {};
}

bool FileUtils::isFileExist(std::string_view nameOrPath) const { return !fullPathFor(nameOrPath).empty(); }

std::optional<std::string> FileUtils::readFile(std::string_view nameOrPath) const {
  const std::string path = fullPathFor(nameOrPath);
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets the fail bit on out, not on in, so it comes back as an empty string rather
  // than nothing.
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

bool FileUtils::isPlainName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // Unsigned, so that UTF-8 bytes above 0x7f pass instead of turning negative and failing the
  // first test.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

bool FileUtils::isPlainRelativePath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    // "flags/de.png" gives "flags", then "de.png". A leading, trailing or doubled slash gives an
    // empty part, which isPlainName refuses.
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!isPlainName(part)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace engine
