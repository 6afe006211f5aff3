#pragma once
// A reader of "key = value" files whose keys the caller names, each with the environment
// variable that overrides it and the kind of value it must hold.
//
// A line whose first non-blank character is '#' is a comment (a '#' later in a line belongs to
// the value, as in a URL); blank lines are skipped; CRLF line ends and a leading byte-order mark
// are accepted. A malformed line rejects the whole file (a half-read file could pair one value
// with another's default); an unknown key is reported and skipped. Messages name the file and
// line ("app.conf:4: ...") or the variable, and never hold a value.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class ConfigValueKind {
  BaseUrl,  // http:// or https:// base without ? or #; trailing slashes are dropped
  Url,      // http:// or https:// address
  Token,    // printable ASCII without spaces (it may go into a header)
  Text,     // any text without control characters
  Switch,   // on/off, true/false, yes/no or 1/0, in any case; normalised to "on" or "off"
};

struct ConfigField {
  const char* key;      // as written in the file
  const char* envName;  // the environment variable that overrides it
  ConfigValueKind kind;
};

struct ConfigValues {
  // Checked and normalised values, in the order they were read (a later one wins).
  std::vector<std::pair<std::string, std::string>> values;
  std::filesystem::path file;  // the file read; empty when none was
  std::vector<std::string> errors;
};

// The text of a file named fileName. Malformed: no values, the errors say why.
ConfigValues parseConfigText(std::string_view text, std::string_view fileName, std::span<const ConfigField> fields);

// Reads a file. A missing file is an error only when `required`; a file that is there but cannot
// be read is always one, and then no values come from it.
ConfigValues readConfigFile(const std::filesystem::path& file, bool required, std::span<const ConfigField> fields);

// The fields' environment variables: empty ones are not set, bad ones are reported and skipped.
ConfigValues readConfigEnvironment(std::span<const ConfigField> fields);

}  // namespace engine
