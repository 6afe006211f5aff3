#pragma once
// Resource lookup: named assets are searched in an ordered list of folders (the generated
// assets folder first). Names that come from outside are checked with isPlainName before use.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils& instance();

  void setSearchPaths(std::vector<std::string> paths);
  void addSearchPath(std::string path, bool front = false);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }

  // Full path of a named resource: the name itself when it is an existing absolute path, else
  // the first search folder holding it; empty when nothing is found. Relative names are looked
  // up in the search folders only, never in the current folder.
  std::string fullPathFor(std::string_view name) const;
  bool isFileExist(std::string_view nameOrPath) const;

  // The whole file, or nothing when it cannot be read.
  std::optional<std::string> readFile(std::string_view nameOrPath) const;

  // A plain file name: one path component, relative, no "..", no separators, no control
  // characters. Names from a server answer must pass this before they reach the file system.
  static bool isPlainName(std::string_view name);
  // A relative path whose every component is a plain name ("flags/de.png").
  static bool isPlainRelativePath(std::string_view path);

 private:
  std::vector<std::string> searchPaths_;
};

}  // namespace engine
