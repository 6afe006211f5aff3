#pragma once
// The game's data folder and the files it keeps there: --data-dir, else $QUINDLE_DATA_DIR, else
// $XDG_DATA_HOME/quindle, else ~/.local/share/quindle.

#include <filesystem>
#include <string_view>

#include "engine/services/data_dir.h"

inline constexpr engine::DataDirNames kDataDirNames{"QUINDLE_DATA_DIR", "quindle"};
inline constexpr const char* kStoreFileName = "quindle.db";
inline constexpr const char* kDeviceIdFileName = "device_id";
// Which of the desktop's sign-in stand-ins are signed in, kept across runs.
inline constexpr const char* kSignInMemoryFileName = "sign_in";

// Only resolves; nothing is created. dataDirArg: the --data-dir value, empty when not given.
inline std::filesystem::path resolveGameDataDir(std::string_view dataDirArg) {
  return engine::resolveDataDir(dataDirArg, kDataDirNames);
}
