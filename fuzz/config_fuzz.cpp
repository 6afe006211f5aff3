// The "key = value" reader of quindle.conf: whatever the text, it hands on only values its
// kinds allow, or none at all from a malformed file.

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/config_file.h"
#include "fuzz/fuzz_check.h"

namespace {

using engine::ConfigValueKind;

// The game's keys: one field of every kind.
constexpr engine::ConfigField kFields[] = {
    {"server_url", "QUINDLE_FUZZ_SERVER_URL", ConfigValueKind::BaseUrl},
    {"access_key", "QUINDLE_FUZZ_ACCESS_KEY", ConfigValueKind::Token},
    {"probe_url", "QUINDLE_FUZZ_PROBE_URL", ConfigValueKind::Url},
    {"store_url", "QUINDLE_FUZZ_STORE_URL", ConfigValueKind::Url},
    {"support_contact", "QUINDLE_FUZZ_SUPPORT_CONTACT", ConfigValueKind::Text},
    {"ads_admob", "QUINDLE_FUZZ_ADS_ADMOB", ConfigValueKind::Switch},
};

// Bytes from 0x80 up pass, so UTF-8 text is not taken for control characters.
bool hasControl(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

bool isWebAddress(std::string_view s) {
  std::string head(s.substr(0, 8));
  // The scheme may be in either letter case; the cast keeps bytes above 0x7f within what tolower
  // accepts.
  for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
  const size_t scheme = head.rfind("http://", 0) == 0 ? 7 : head.rfind("https://", 0) == 0 ? 8 : 0;
  return scheme != 0 && s.size() > scheme && s[scheme] != '/' && s.find(' ') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::ConfigValues read = engine::parseConfigText(text, "fuzz.conf", kFields);
  for (const auto& [key, value] : read.values) {
    const engine::ConfigField* field = nullptr;
    for (const auto& f : kFields)
      if (key == f.key) field = &f;
    // Must come before the switch, which dereferences field; a key outside kFields stops here.
    FUZZ_CHECK(field != nullptr);
    FUZZ_CHECK(!value.empty());
    FUZZ_CHECK(!hasControl(value));
    switch (field->kind) {
      case ConfigValueKind::BaseUrl:
        FUZZ_CHECK(isWebAddress(value));
        FUZZ_CHECK(value.find_first_of("?#") == std::string::npos);
        FUZZ_CHECK(value.back() != '/' || value.find("://") + 3 == value.size() - 1);
        break;
      case ConfigValueKind::Url:
        FUZZ_CHECK(isWebAddress(value));
        break;
      case ConfigValueKind::Token:
        // Printable ASCII without the space, which is stricter than hasControl above.
        for (unsigned char c : value) FUZZ_CHECK(c > 0x20 && c < 0x7f);
        break;
      case ConfigValueKind::Text:
        break;
      case ConfigValueKind::Switch:
        // The reader must hand on exactly one of these two spellings, whatever the file used.
        FUZZ_CHECK(value == "on" || value == "off");
        break;
    }
  }
  // Every message names the file and its line.
  for (const std::string& e : read.errors) FUZZ_CHECK(e.rfind("fuzz.conf:", 0) == 0);
  return 0;
}
