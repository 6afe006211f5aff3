#pragma once
// Settings of the build: the game server's base address and access key, the connectivity-probe
// page, the store page and the support contact. Read from the --config file, else quindle.conf
// in the data folder, else built-in defaults; environment variables override either.
//
// The file holds "key = value" lines (the engine's config reader: '#' comments, a malformed
// file ignored as a whole, unknown keys reported and skipped, messages that never hold the
// access key).
//
//   key              environment variable
//   server_url       QUINDLE_SERVER_URL      http:// or https:// base, no query; a trailing / is dropped
//   access_key       QUINDLE_ACCESS_KEY      printable ASCII, no spaces (it goes into a header)
//   probe_url        QUINDLE_PROBE_URL       http:// or https:// address
//   store_url        QUINDLE_STORE_URL       http:// or https:// address
//   support_contact  QUINDLE_SUPPORT_CONTACT any text without control characters

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The built-in defaults are the members' initial values, and only these.
struct BuildSettings {
  static constexpr const char* kFileName = "quindle.conf";

  std::string serverUrl = "http://127.0.0.1:8080";
  std::string accessKey = "tprxmvazqhondkuyb513";
  std::string probeUrl = "http://127.0.0.1:8080/";
  std::string storeUrl = "https://play.google.com/store/apps/details?id=com.hollowmere.quindle";
  std::string supportContact = "support@hollowmere.com";
};

struct BuildSettingsLoad {
  BuildSettings settings;      // what to use, whatever went wrong
  std::filesystem::path file;  // the file read; empty when none was
  // Each names the file and line ("quindle.conf:4: ...") or the variable. A malformed file
  // leaves its values unused; other messages say what was skipped.
  std::vector<std::string> errors;
};

// configArg: the --config value, empty when not given. A named file that cannot be read is an
// error; a missing quindle.conf in the data folder is not.
BuildSettingsLoad loadBuildSettings(const std::filesystem::path& configArg, const std::filesystem::path& dataDir);

// The parsing step alone: applies the text of a file named fileName over base, then nothing else.
BuildSettingsLoad parseBuildSettings(std::string_view text, std::string_view fileName, BuildSettings base = {});

// The environment step alone.
void applyBuildSettingsEnvironment(BuildSettingsLoad& load);

// The keys of the file and the environment variables that override them, in that order (for
// the program's --help).
struct BuildSettingName {
  const char* key;
  const char* envName;
};
std::vector<BuildSettingName> buildSettingNames();
