#pragma once
// The texts typed settings are stored as, in one place for the controller's accessors, for sets
// collected into one transaction, and for readers that must tell a missing or unreadable value
// from a stored one: a bool is the key followed by "true" or "false", an int its "%d".

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace stored {

inline std::string boolText(std::string_view key, bool value) {
  return std::string(key) + (value ? "true" : "false");
}

inline std::string intText(int value) { return std::to_string(value); }

// Exactly one of the two texts of the key, else nothing.
inline std::optional<bool> parseBool(std::string_view key, std::string_view text) {
  if (text.size() < key.size() || text.substr(0, key.size()) != key) return std::nullopt;
  const std::string_view word = text.substr(key.size());
  if (word == "true") return true;
  if (word == "false") return false;
  return std::nullopt;
}

// Exactly "%d" of an int (a sign, digits, nothing around them), else nothing.
inline std::optional<int> parseInt(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace stored
