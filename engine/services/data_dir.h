#pragma once
// The data folder holds the settings store, the device id and quindle.conf. Resolved in this
// order: the --data-dir value, $QUINDLE_DATA_DIR, $XDG_DATA_HOME/quindle,
// ~/.local/share/quindle. Empty values and relative XDG_DATA_HOME are skipped.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Only resolves; nothing is created. dataDirArg is the --data-dir value, empty when not given.
std::filesystem::path resolveDataDir(std::string_view dataDirArg = {});

// Creates the folder (and its parents) when missing. False with a reason in *error otherwise.
bool ensureDirectory(const std::filesystem::path& dir, std::string* error = nullptr);

}  // namespace engine
