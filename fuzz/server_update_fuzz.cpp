// The game server's reader of an update request's body: whatever the bytes, it refuses them
// with a reason or hands on only values within the ranges it promises the database.

#include <cstdint>
#include <string_view>

#include "engine/services/utf8.h"
#include "fuzz/fuzz_check.h"
#include "server/update_body.h"

namespace {

void checkAscii(const std::optional<std::string>& s) {
  if (!s) return;
  FUZZ_CHECK(s->size() <= 32);
  for (unsigned char c : *s) FUZZ_CHECK(c >= 0x20 && c < 0x7f);
}

void checkRange(const std::optional<std::int64_t>& v, std::int64_t low) {
  if (v) FUZZ_CHECK(*v >= low && *v <= 2147483647);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qserver::BodyRead r = qserver::readUpdateBody(text);
  if (!r.ok()) return 0;
  const qserver::UpdateBody& b = r.body;
  if (b.name) {
    FUZZ_CHECK(engine::utf8::isValid(*b.name));
    FUZZ_CHECK(engine::utf8::countCodePoints(*b.name) <= 64);
    FUZZ_CHECK(b.name->find('\0') == std::string::npos);
  }
  checkAscii(b.platform);
  checkAscii(b.version);
  for (const auto* v : {&b.points, &b.wins, &b.played, &b.lowestMove, &b.lowestGameTime}) checkRange(*v, 0);
  checkRange(b.wildCard, -2147483647);
  for (size_t i = 0; i < b.settings.size(); ++i) {
    if (!b.settings[i]) continue;
    if (qserver::kGameSettings[i].flag)
      FUZZ_CHECK(*b.settings[i] == 0 || *b.settings[i] == 1);
    else
      FUZZ_CHECK(*b.settings[i] >= 0 && *b.settings[i] <= 999);
  }
  return 0;
}
