#pragma once
// An application's data folder, resolved in this order: the value given on its command line,
// the environment variable it names, $XDG_DATA_HOME/FOLDER, ~/.local/share/FOLDER. Empty values
// and a relative XDG_DATA_HOME are skipped.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct DataDirNames {
  std::string_view variable;  // e.g. "APP_DATA_DIR"
  std::string_view folder;    // the folder's name under the XDG data home
};

// Only resolves; nothing is created. dataDirArg is the command line's value, empty when not given.
std::filesystem::path resolveDataDir(std::string_view dataDirArg, const DataDirNames& names);

// Creates the folder (and its parents) when missing. False with a reason in *error otherwise.
bool ensureDirectory(const std::filesystem::path& dir, std::string* error = nullptr);

}  // namespace engine
