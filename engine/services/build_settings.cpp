/*
 * Builds the settings from three layers: built-in defaults, then a key = value file, then
 * environment variables. loadBuildSettings picks and reads the file, parseBuildSettings applies it
 * as a whole or not at all, and applyBuildSettingsEnvironment then overrides single settings. File
 * and environment share the kFields table and validate, so a value meets the same rules from
 * either source. Problems are collected as messages in errors and do not stop the load.
 */
#include "engine/services/build_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

enum class Kind { BaseUrl, Url, Key, Text };

// Ties a file key and an environment variable to the BuildSettings string they fill; the member
// pointer lets one loop serve every setting.
struct Field {
  const char* key;
  const char* envName;
  Kind kind;
  std::string BuildSettings::*member;
};

constexpr Field kFields[] = {
    {"server_url", "QUINDLE_SERVER_URL", Kind::BaseUrl, &BuildSettings::serverUrl},
    {"access_key", "QUINDLE_ACCESS_KEY", Kind::Key, &BuildSettings::accessKey},
    {"probe_url", "QUINDLE_PROBE_URL", Kind::Url, &BuildSettings::probeUrl},
    {"store_url", "QUINDLE_STORE_URL", Kind::Url, &BuildSettings::storeUrl},
    {"support_contact", "QUINDLE_SUPPORT_CONTACT", Kind::Text, &BuildSettings::supportContact},
};

std::string_view trim(std::string_view s) {
  // The '\r' drops the line ending left by files with CRLF lines.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool hasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // A tab counts as a control character, so one inside a text value is refused; trim has already
    // removed those at the ends.
    return u < 0x20 || u == 0x7f;
  });
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Checks and normalises a value; returns the reason when it is not acceptable.
std::string validate(Kind kind, std::string& value) {
  if (value.empty()) return "must not be empty";
  switch (kind) {
    case Kind::BaseUrl:
    case Kind::Url: {
      // Lowered only to compare the scheme; the value keeps its own case.
      const std::string l = lower(value);
      // Index where the host begins, 7 or 8; 0 means that neither scheme matched.
      const size_t schemeEnd = startsWith(l, "http://") ? 7 : startsWith(l, "https://") ? 8 : 0;
      if (schemeEnd == 0) return "must be an http:// or https:// address";
      if (std::any_of(value.begin(), value.end(), [](char c) { return c == ' ' || c == '\t'; }) || hasControl(value))
        return "must not hold spaces or control characters";
      if (value.size() == schemeEnd || value[schemeEnd] == '/') return "has no host";
      if (kind == Kind::BaseUrl) {
        if (value.find_first_of("?#") != std::string::npos) return "must be a base address without ? or #";
        // Paths are appended to it, each starting with '/'.
        while (value.size() > schemeEnd + 1 && value.back() == '/') value.pop_back();
      }
      return {};
    }
    case Kind::Key:
      if (std::any_of(value.begin(), value.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f; }))
        return "must be printable ASCII without spaces";
      return {};
    case Kind::Text:
      if (hasControl(value)) return "must not hold control characters";
      return {};
  }
  return {};
}

// Keys match exactly, case included; null means the key is unknown.
const Field* fieldFor(std::string_view key) {
  for (const auto& f : kFields)
    if (key == f.key) return &f;
  return nullptr;
}

}  // namespace

BuildSettingsLoad parseBuildSettings(std::string_view text, std::string_view fileName, BuildSettings base) {
  BuildSettingsLoad load;
  load.settings = base;
  load.file = std::string(fileName);
  // Lines are applied to this copy, so load.settings stays at base until the whole text has been
  // accepted. A key given twice keeps its last value.
  BuildSettings parsed = base;
  std::vector<std::string> malformed;
  std::vector<std::string> notes;
  const std::string name(fileName);

  size_t lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    const std::string where = name + ":" + std::to_string(lineNo) + ": ";

    // A byte-order mark from an editor is not part of the first key.
    if (lineNo == 1 && startsWith(line, "\xEF\xBB\xBF")) line.remove_prefix(3);
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    // Only the first '=' splits the line, so a value may contain more of them, as in a query
    // string.
    const size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
      malformed.push_back(where + "expected 'key = value'");
    } else {
      const std::string_view key = trim(trimmed.substr(0, eq));
      std::string value(trim(trimmed.substr(eq + 1)));
      if (key.empty()) {
        malformed.push_back(where + "expected 'key = value' (no key before '=')");
      } else if (const Field* field = fieldFor(key); !field) {
        // An unknown key is reported but does not reject the file, unlike a malformed line.
        notes.push_back(where + "unknown key '" + std::string(key) + "' skipped");
      } else if (std::string why = validate(field->kind, value); !why.empty()) {
        // Names the key and the reason but not the value, which keeps an access key out of the
        // messages.
        malformed.push_back(where + field->key + " " + why);
      } else {
        parsed.*(field->member) = std::move(value);
      }
    }
    if (end == text.size()) break;
  }

  if (malformed.empty()) {
    load.settings = std::move(parsed);
  } else {
    // Added to the last malformed line before the notes are joined on, so it closes the list of
    // reasons for the rejection.
    malformed.back() += "; the file " + name + " is ignored";
  }
  load.errors = std::move(malformed);
  load.errors.insert(load.errors.end(), notes.begin(), notes.end());
  return load;
}

void applyBuildSettingsEnvironment(BuildSettingsLoad& load) {
  for (const auto& f : kFields) {
    const char* raw = std::getenv(f.envName);
    // An empty variable counts as unset and so cannot clear a setting. One holding only blanks is
    // trimmed to nothing and reported by validate.
    if (!raw || !*raw) continue;
    std::string value(trim(raw));
    if (std::string why = validate(f.kind, value); !why.empty()) {
      load.errors.push_back(std::string(f.envName) + " " + why + "; it is ignored");
      continue;
    }
    load.settings.*(f.member) = std::move(value);
  }
}

BuildSettingsLoad loadBuildSettings(const std::filesystem::path& configArg, const std::filesystem::path& dataDir) {
  BuildSettingsLoad load;
  std::filesystem::path file = configArg;
  // A file named by the caller must open, or an error is added; the default one in dataDir may be
  // absent without a message.
  const bool named = !file.empty();
  if (!named && !dataDir.empty()) file = dataDir / BuildSettings::kFileName;

  std::error_code ec;
  // The error_code form does not throw; a missing file simply fails the exists test below.
  const auto status = std::filesystem::status(file, ec);
  // Checked before opening, as a directory can open as a stream on Linux and fail only when read.
  if (!file.empty() && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    load.errors.push_back(file.string() + ": not a regular file; built-in defaults are used");
  } else if (!file.empty()) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      // Asks the input stream, not text: copying an empty file sets the fail bit on text, yet an
      // empty file is valid.
      if (in.bad()) {
        load.errors.push_back(file.string() + ": cannot be read; built-in defaults are used");
      } else {
        load = parseBuildSettings(text.str(), file.string());
      }
    } else if (named) {
      load.errors.push_back(file.string() + ": cannot be opened; built-in defaults are used");
    }
  }
  // Runs on every path, so the environment still counts when the file is missing or rejected.
  applyBuildSettingsEnvironment(load);
  return load;
}

}  // namespace engine
