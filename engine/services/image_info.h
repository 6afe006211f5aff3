#pragma once
// Pictures are checked whole before any decoder sees them: decoders trust a file's structure
// (a chunk cut short can make one read the same bytes for ever, a huge size can make one fill
// memory). A file passes when its signature is PNG or JPEG, its chunks or segments fit inside
// it, it ends properly (IEND) and its size is within the caps. The format found is the one the
// decoder is then told to use; nothing is decoded by guessing from the content.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"

namespace engine {

enum class PictureFormat { Png, Jpeg };

struct PictureInfo {
  PictureFormat format = PictureFormat::Png;
  int width = 0, height = 0;
};

struct PictureCheck {
  std::optional<PictureInfo> info;
  std::string error;  // why the bytes were refused, when info is empty
};

inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{4096} * 4096;
// Larger files are refused unread.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{64} << 20;

PictureCheck checkPicture(std::string_view bytes);

// The whole file, checked: bytes and info, or the reason it cannot be used.
struct PictureFile {
  std::string bytes;
  PictureCheck check;
};
PictureFile readPictureFile(const std::string& path);

// The size of a picture file that passes the check.
std::optional<Size> readImageSize(const std::string& path);

}  // namespace engine
