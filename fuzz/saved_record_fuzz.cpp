// The saved game's record as the settings store hands it back: whatever the texts of its keys
// (cut short, from an older build, hostile), the reader never crashes; it either refuses the
// record with one line naming its first fault, or gives a record that the writer writes again
// as the same texts and that reads back as itself.
//
// An input is the store's keys, one a line: the key, a tab, its text. A line without a tab is
// skipped; a key given twice keeps its last text.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/savedgame.h"

namespace {

std::map<std::string, std::string> keysOf(std::string_view bytes) {
  std::map<std::string, std::string> keys;
  while (!bytes.empty()) {
    const size_t end = std::min(bytes.find('\n'), bytes.size());
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    const size_t tab = line.find('\t');
    if (tab != std::string_view::npos) keys[std::string(line.substr(0, tab))] = std::string(line.substr(tab + 1));
  }
  return keys;
}

savedgame::Lookup lookupIn(const std::map<std::string, std::string>& keys) {
  return [&keys](const std::string& key) -> std::optional<std::string> {
    const auto it = keys.find(key);
    if (it == keys.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::map<std::string, std::string> keys = keysOf({reinterpret_cast<const char*>(data), size});
  const savedgame::ReadResult first = savedgame::read(lookupIn(keys));
  if (!first.record) {
    FUZZ_CHECK(!first.fault.empty());
    FUZZ_CHECK(first.fault.find('\n') == std::string::npos);
    return 0;
  }
  FUZZ_CHECK(first.fault.empty());
  // What was accepted is a whole table: written again, it reads back as itself.
  const savedgame::Entries written = savedgame::write(*first.record);
  std::map<std::string, std::string> again;
  for (const auto& [key, text] : written) again[key] = text;
  const savedgame::ReadResult second = savedgame::read(lookupIn(again));
  FUZZ_CHECK(second.record.has_value());
  FUZZ_CHECK(*second.record == *first.record);
  FUZZ_CHECK(savedgame::write(*second.record) == written);
  return 0;
}
