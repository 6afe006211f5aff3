#pragma once
// Reads a picture's size from its file header without decoding it (PNG, JPEG).

#include <optional>
#include <string>

#include "engine/core/geometry.h"

namespace engine {

std::optional<Size> readImageSize(const std::string& path);

}  // namespace engine
