#include "engine/services/image_info.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {

namespace {
uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }

std::optional<Size> jpegSize(std::ifstream& in) {
  // Walk the segments to the first start-of-frame marker.
  in.seekg(2);
  unsigned char seg[9];
  while (in.read(reinterpret_cast<char*>(seg), 4)) {
    if (seg[0] != 0xFF) return std::nullopt;
    const unsigned marker = seg[1];
    const unsigned len = be16(seg + 2);
    if (len < 2) return std::nullopt;
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (!in.read(reinterpret_cast<char*>(seg), 5)) return std::nullopt;
      return Size{float(be16(seg + 3)), float(be16(seg + 1))};
    }
    in.seekg(len - 2, std::ios::cur);
  }
  return std::nullopt;
}
}  // namespace

std::optional<Size> readImageSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const auto got = in.gcount();
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got >= 24 && std::equal(png, png + 8, head) && std::equal(head + 12, head + 16, "IHDR")) {
    const uint32_t w = be32(head + 16), h = be32(head + 20);
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return std::nullopt;
    return Size{float(w), float(h)};
  }
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    in.clear();
    return jpegSize(in);
  }
  return std::nullopt;
}

}  // namespace engine
