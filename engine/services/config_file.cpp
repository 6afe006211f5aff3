/*
 * Reads key = value settings described by a table the caller supplies, from a file or from
 * environment variables. readConfigFile loads the text and passes it to parseConfigText, which
 * accepts all of it or none; readConfigEnvironment judges each variable alone. Both use validate,
 * which also rewrites some values to one standard form. The results are separate lists of key and
 * value pairs with their messages, and merging them is left to the caller.
 */
#include "engine/services/config_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool hasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    // The unsigned cast lets UTF-8 bytes above 0x7f pass; as negative chars they would fall below
    // 0x20.
    const auto u = static_cast<unsigned char>(c);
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
std::string validate(ConfigValueKind kind, std::string& value) {
  if (value.empty()) return "must not be empty";
  switch (kind) {
    case ConfigValueKind::BaseUrl:
    case ConfigValueKind::Url: {
      const std::string l = lower(value);
      // Doubles as a flag and as the host's index: 0 for no known scheme, else the scheme's
      // length.
      const size_t schemeEnd = startsWith(l, "http://") ? 7 : startsWith(l, "https://") ? 8 : 0;
      if (schemeEnd == 0) return "must be an http:// or https:// address";
      if (std::any_of(value.begin(), value.end(), [](char c) { return c == ' ' || c == '\t'; }) || hasControl(value))
        return "must not hold spaces or control characters";
      // Tested before the slashes are trimmed, so the host's first character is known to be there
      // and not a slash.
      if (value.size() == schemeEnd || value[schemeEnd] == '/') return "has no host";
      if (kind == ConfigValueKind::BaseUrl) {
        if (value.find_first_of("?#") != std::string::npos) return "must be a base address without ? or #";
        // Paths are appended to it, each starting with '/'.
        while (value.size() > schemeEnd + 1 && value.back() == '/') value.pop_back();
      }
      return {};
    }
    case ConfigValueKind::Token:
      if (std::any_of(value.begin(), value.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f; }))
        return "must be printable ASCII without spaces";
      return {};
    case ConfigValueKind::Text:
      if (hasControl(value)) return "must not hold control characters";
      return {};
    case ConfigValueKind::Switch: {
      // Any letter case is taken, and the value is stored as exactly "on" or "off": "Yes" becomes
      // "on", "0" becomes "off". Readers need to compare with those two only.
      const std::string l = lower(value);
      if (l == "on" || l == "true" || l == "yes" || l == "1") {
        value = "on";
        return {};
      }
      if (l == "off" || l == "false" || l == "no" || l == "0") {
        value = "off";
        return {};
      }
      return "must be on or off";
    }
  }
  return {};
}

// The result points into the caller's table, so it is valid only as long as that table is.
const ConfigField* fieldFor(std::span<const ConfigField> fields, std::string_view key) {
  for (const auto& f : fields)
    if (key == f.key) return &f;
  return nullptr;
}

}  // namespace

ConfigValues parseConfigText(std::string_view text, std::string_view fileName, std::span<const ConfigField> fields) {
  ConfigValues read;
  read.file = std::string(fileName);
  // Accepted pairs wait here until the last line has been read, as a later malformed line discards
  // them all.
  std::vector<std::pair<std::string, std::string>> parsed;
  std::vector<std::string> malformed;
  std::vector<std::string> notes;
  const std::string name(fileName);

  size_t lineNo = 0;
  size_t pos = 0;
  // The <= lets empty text, and the empty piece after a final newline, pass through once as a
  // blank line.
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
    const size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
      malformed.push_back(where + "expected 'key = value'");
    } else {
      const std::string_view key = trim(trimmed.substr(0, eq));
      std::string value(trim(trimmed.substr(eq + 1)));
      if (key.empty()) {
        malformed.push_back(where + "expected 'key = value' (no key before '=')");
      } else if (const ConfigField* field = fieldFor(fields, key); !field) {
        // Kept apart from malformed, because an unknown key must not cause the file to be
        // rejected.
        notes.push_back(where + "unknown key '" + std::string(key) + "' skipped");
      } else if (std::string why = validate(field->kind, value); !why.empty()) {
        malformed.push_back(where + field->key + " " + why);
      } else {
        // Pairs are appended in file order, so a key given twice appears twice and the reader
        // decides which one counts.
        parsed.emplace_back(field->key, std::move(value));
      }
    }
    if (end == text.size()) break;
  }

  if (malformed.empty()) {
    read.values = std::move(parsed);
  } else {
    // Goes on the last malformed entry, which exists in this branch, before the notes follow it.
    malformed.back() += "; the file " + name + " is ignored";
  }
  read.errors = std::move(malformed);
  read.errors.insert(read.errors.end(), notes.begin(), notes.end());
  return read;
}

ConfigValues readConfigFile(const std::filesystem::path& file, bool required, std::span<const ConfigField> fields) {
  ConfigValues read;
  if (file.empty()) return read;
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  // Reported whether or not the file is required: something is there, but it is not a file that
  // can be read as settings.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    read.errors.push_back(file.string() + ": not a regular file; built-in defaults are used");
    return read;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A file that cannot be opened is an error only when required; otherwise the result is empty
    // and silent.
    if (required) read.errors.push_back(file.string() + ": cannot be opened; built-in defaults are used");
    return read;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Only a real read error counts; an empty file gives empty text and is parsed as having no
  // settings.
  if (in.bad()) {
    read.errors.push_back(file.string() + ": cannot be read; built-in defaults are used");
    return read;
  }
  return parseConfigText(text.str(), file.string(), fields);
}

ConfigValues readConfigEnvironment(std::span<const ConfigField> fields) {
  ConfigValues read;
  for (const auto& f : fields) {
    const char* raw = std::getenv(f.envName);
    // Unset and empty are treated alike, so neither produces a pair or a message.
    if (!raw || !*raw) continue;
    std::string value(trim(raw));
    if (std::string why = validate(f.kind, value); !why.empty()) {
      // Unlike a bad line in a file, a bad variable loses only itself; the rest are still read.
      read.errors.push_back(std::string(f.envName) + " " + why + "; it is ignored");
      continue;
    }
    // Stored under the file key, not the variable's name, so both sources can be looked up in the
    // same way. Pairs follow the table's order.
    read.values.emplace_back(f.key, std::move(value));
  }
  return read;
}

}  // namespace engine
