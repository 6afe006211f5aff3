/*
 * Translates between key codes and their written names, and between key chords and text such as
 * "ctrl+shift+a". Parsing lowers the case of each part, collects the modifiers as bits and looks
 * the last part up as the key; writing goes the other way through the same tables. Aliases are
 * accepted when reading, but a single name is written, so text that is parsed and written again
 * comes out in one standard form.
 */
#include <array>
#include <cctype>

#include "engine/core/events.h"

namespace engine {

namespace {

struct Named {
  KeyCode key;
  const char* name;
};

// Escape comes before its alias so that it is the name written back.
constexpr Named kNames[] = {
    {KeyCode::Escape, "escape"},    {KeyCode::Escape, "back"},        {KeyCode::Escape, "esc"},
    {KeyCode::Backspace, "backspace"}, {KeyCode::Enter, "enter"},     {KeyCode::Enter, "return"},
    {KeyCode::Space, "space"},      {KeyCode::Left, "left"},          {KeyCode::Right, "right"},
    {KeyCode::Up, "up"},            {KeyCode::Down, "down"},          {KeyCode::Tab, "tab"},
    {KeyCode::Delete, "delete"},    {KeyCode::Home, "home"},          {KeyCode::End, "end"},
    {KeyCode::PageUp, "pageup"},    {KeyCode::PageDown, "pagedown"},
};

// The position in each of these three tables is the distance from the first key of its range, so
// the entries must keep the order of the key codes.
constexpr std::array<const char*, 26> kLetters = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                                  "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<const char*, 10> kDigits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::array<const char*, 12> kFunction = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                                   "f7", "f8", "f9", "f10", "f11", "f12"};

int offset(KeyCode key, KeyCode first) { return int(key) - int(first); }

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Expects lower-case input. "c" is found at index 2 and gives KeyCode::A + 2.
std::optional<KeyCode> keyByName(const std::string& name) {
  for (const Named& n : kNames)
    if (name == n.name) return n.key;
  for (size_t i = 0; i < kLetters.size(); ++i)
    if (name == kLetters[i]) return KeyCode(int(KeyCode::A) + int(i));
  for (size_t i = 0; i < kDigits.size(); ++i)
    if (name == kDigits[i]) return KeyCode(int(KeyCode::Num0) + int(i));
  for (size_t i = 0; i < kFunction.size(); ++i)
    if (name == kFunction[i]) return KeyCode(int(KeyCode::F1) + int(i));
  return std::nullopt;
}

}  // namespace

// Returns static text and never null. The fallback "unknown" is in none of the tables, so it does
// not parse back into a key.
const char* keyName(KeyCode key) {
  if (key >= KeyCode::A && key <= KeyCode::Z) return kLetters[size_t(offset(key, KeyCode::A))];
  if (key >= KeyCode::Num0 && key <= KeyCode::Num9) return kDigits[size_t(offset(key, KeyCode::Num0))];
  if (key >= KeyCode::F1 && key <= KeyCode::F12) return kFunction[size_t(offset(key, KeyCode::F1))];
  for (const Named& n : kNames)
    if (n.key == key) return n.name;
  return "unknown";
}

std::optional<KeyChord> parseKeyChord(std::string_view text) {
  KeyChord chord;
  size_t start = 0;
  while (true) {
    const size_t plus = text.find('+', start);
    const std::string part = lower(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    // The part after the last plus must be a key. "ctrl+" therefore fails on its empty last part,
    // and so does a modifier alone, such as "shift".
    if (plus == std::string_view::npos) {
      const auto key = keyByName(part);
      if (!key) return std::nullopt;
      chord.key = *key;
      return chord;
    }
    uint8_t bit = kModNone;
    if (part == "shift") bit = kModShift;
    else if (part == "ctrl" || part == "control") bit = kModCtrl;
    else if (part == "alt") bit = kModAlt;
    else if (part == "meta" || part == "super" || part == "cmd") bit = kModMeta;
    // Aliases share a bit, so "ctrl+control+a" is refused as a repeat.
    if (bit == kModNone || (chord.mods & bit)) return std::nullopt;  // unknown or named twice
    chord.mods = uint8_t(chord.mods | bit);
    start = plus + 1;
  }
}

// Modifiers come out in a fixed order, whatever order they were typed in: "shift+ctrl+a" is
// written as "ctrl+shift+a".
std::string chordName(KeyChord chord) {
  std::string out;
  if (chord.mods & kModCtrl) out += "ctrl+";
  if (chord.mods & kModAlt) out += "alt+";
  if (chord.mods & kModShift) out += "shift+";
  if (chord.mods & kModMeta) out += "meta+";
  return out + keyName(chord.key);
}

}  // namespace engine
