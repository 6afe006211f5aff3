// Pictures: whatever the bytes, the check refuses them or they decode, through the typed
// loader, to exactly the size the check read, in bounded time and memory.

#include <cstdint>
#include <string_view>

#include "engine/backend/sdl/sdl_texture.h"
#include "engine/services/image_info.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::SdlTextureLoader loader;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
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
