/*
 * Decides from the raw bytes whether a PNG or JPEG is sound enough to decode, and reads its pixel
 * size on the way. A file is loaded whole, its signature picks the chunk walk or the segment walk,
 * and both walks use the same size limits. Nothing is decompressed and PNG checksums are not
 * compared, so a pass speaks for structure and size only. The first problem found ends the check
 * with a reason and no info.
 */
#include "engine/services/image_info.h"

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

// Each byte is widened before its shift: a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }

PictureCheck refuse(std::string why) {
  PictureCheck c;
  c.error = std::move(why);
  return c;
}

// Empty when the size is acceptable.
std::string checkSize(int64_t w, int64_t h) {
  if (w <= 0 || h <= 0) return "has no size";
  // The side tests come first, so the product stays small. 8192 x 2048 is exactly the pixel cap
  // and passes; 8192 x 2049 does not.
  if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
    return "is too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
  return {};
}

bool isChunkLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

PictureCheck checkPng(const unsigned char* p, size_t n) {
  size_t pos = 8;
  PictureInfo info;
  info.format = PictureFormat::Png;
  bool sawData = false;
  for (int index = 0;; ++index) {
    // A chunk takes 12 bytes besides its data: length, type and checksum. pos never passes n, so
    // the unsigned subtraction cannot wrap.
    if (n - pos < 12) return refuse(pos == n ? "has no IEND chunk" : "ends inside a chunk header");
    const uint32_t length = be32(p + pos);
    const unsigned char* type = p + pos + 4;
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (!isChunkLetter(type[0]) || !isChunkLetter(type[1]) || !isChunkLetter(type[2]) || !isChunkLetter(type[3]))
      return refuse("has a malformed chunk type");
    if (length > 0x7fffffffu || length > n - pos - 12) return refuse("has a chunk cut short (" + name + ")");
    const unsigned char* data = p + pos + 8;
    if (index == 0) {
      if (name != "IHDR" || length != 13) return refuse("does not start with an IHDR chunk");
      // Clamped only to fit an int; checkSize gets the unclamped values and refuses anything that
      // large.
      info.width = int(std::min<uint32_t>(be32(data), 0x7fffffff));
      info.height = int(std::min<uint32_t>(be32(data + 4), 0x7fffffff));
      if (std::string why = checkSize(be32(data), be32(data + 4)); !why.empty()) return refuse(why);
    } else if (name == "IHDR") {
      return refuse("has a second IHDR chunk");
    }
    if (name == "IDAT") sawData = true;
    // Moves on at least 12 bytes even for an empty chunk, so the loop must end. An IHDR at 8 with
    // 13 data bytes puts the next chunk at 33.
    pos += 12 + size_t(length);
    if (name == "IEND") break;
  }
  if (!sawData) return refuse("holds no image data");
  PictureCheck c;
  c.info = info;
  return c;
}

PictureCheck checkJpeg(const unsigned char* p, size_t n) {
  size_t pos = 2;
  std::optional<PictureInfo> info;
  while (true) {
    if (pos >= n || p[pos] != 0xFF) return refuse("has a malformed segment");
    while (pos < n && p[pos] == 0xFF) ++pos;  // fill bytes before a marker
    if (pos >= n) return refuse("ends inside a marker");
    const unsigned marker = p[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length follows
    if (marker == 0xD8 || marker == 0xD9) return refuse("has no image data");
    if (n - pos < 2) return refuse("ends inside a segment header");
    // The length counts its own two bytes, so less than 2 is malformed and pos += length lands on
    // the next marker.
    const size_t length = be16(p + pos);
    if (length < 2 || length > n - pos) return refuse("has a segment cut short");
    // C4, C8 and CC lie in the frame range but do not start a frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (info) return refuse("has a second frame header");
      if (length < 8) return refuse("has a frame header cut short");
      // After the length and one precision byte, height comes before width.
      const int h = be16(p + pos + 3), w = be16(p + pos + 5);
      if (std::string why = checkSize(w, h); !why.empty()) return refuse(why);
      info = PictureInfo{PictureFormat::Jpeg, w, h};
    }
    pos += length;
    if (marker == 0xDA) break;  // start of scan: entropy-coded data follows
  }
  if (!info) return refuse("has no frame header before its image data");
  // The decoder reads to the end-of-image marker; it must be there.
  bool ended = false;
  // Searched from the end, so bytes after the marker are tolerated. Both marker bytes must lie
  // past the scan header.
  for (size_t i = n; i-- > pos + 1;)
    if (p[i - 1] == 0xFF && p[i] == 0xD9) {
      ended = true;
      break;
    }
  if (!ended) return refuse("has no end-of-image marker");
  PictureCheck c;
  c.info = info;
  return c;
}

}  // namespace

PictureCheck checkPicture(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n > kMaxPictureFileBytes) return refuse("is too large a file");
  if (n >= 8 && std::equal(png, png + 8, p)) return checkPng(p, n);
  // The third byte opens the first segment's marker, which is why checkJpeg starts at 2.
  if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return checkJpeg(p, n);
  return refuse("is not a PNG or JPEG picture");
}

PictureFile readPictureFile(const std::string& path) {
  PictureFile file;
  // Opened at the end so that tellg gives the size before anything is allocated.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    file.check.error = "cannot be opened";
    return file;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || uint64_t(size) > kMaxPictureFileBytes) {
    file.check.error = size < 0 ? "cannot be read" : "is too large a file";
    return file;
  }
  in.seekg(0);
  file.bytes.resize(size_t(size));
  if (!in.read(file.bytes.data(), size)) {
    file.bytes.clear();
    file.check.error = "cannot be read";
    return file;
  }
  // A refused picture keeps its bytes here, so callers must test check.info, not whether bytes is
  // empty.
  file.check = checkPicture(file.bytes);
  return file;
}

std::optional<Size> readImageSize(const std::string& path) {
  const PictureFile file = readPictureFile(path);
  if (!file.check.info) return std::nullopt;
  return Size{float(file.check.info->width), float(file.check.info->height)};
}

}  // namespace engine
