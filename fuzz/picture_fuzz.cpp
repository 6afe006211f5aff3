// Pictures: whatever the bytes, the check refuses them or they decode, through the typed
// loader, to exactly the size the check read, in bounded time and memory.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/backend/sdl/sdl_texture.h"
#include "engine/services/image_info.h"
#include "fuzz/fuzz_check.h"

namespace {

uint32_t crc32(const unsigned char* p, size_t n) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The decoder refuses a chunk whose checksum is wrong, so a mutated PNG would rarely get past
// its first chunk: give every whole chunk its right checksum, and the decoder its contents.
void repairChecksums(std::string& s) {
  if (s.size() < 8 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return;
  auto* p = reinterpret_cast<unsigned char*>(s.data());
  for (size_t pos = 8; s.size() - pos >= 12;) {
    const uint32_t length = uint32_t(p[pos]) << 24 | uint32_t(p[pos + 1]) << 16 | uint32_t(p[pos + 2]) << 8 | p[pos + 3];
    if (length > s.size() - pos - 12) return;
    const uint32_t crc = crc32(p + pos + 4, 4 + size_t(length));
    unsigned char* out = p + pos + 8 + length;
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    pos += 12 + size_t(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::SdlTextureLoader loader;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  repairChecksums(bytes);
  const engine::PictureCheck check = engine::checkPicture(bytes);
  FUZZ_CHECK(check.info.has_value() != !check.error.empty());
  if (!check.info) return 0;
  FUZZ_CHECK(check.info->width > 0 && check.info->height > 0);
  FUZZ_CHECK(int64_t(check.info->width) * check.info->height <= engine::kMaxPicturePixels);
  // Most accepted inputs are still not decodable pictures: refusing them is fine, hanging not.
  if (auto tex = loader.load("fuzz", bytes, *check.info)) {
    FUZZ_CHECK(tex->getWidth() == check.info->width && tex->getHeight() == check.info->height);
  }
  return 0;
}
