#pragma once
// The game's UI style: the text colour on the light panels.

#include "engine/core/geometry.h"

namespace ui_style {
inline constexpr engine::Color4B kTextColor{61, 16, 30, 255};
}  // namespace ui_style
