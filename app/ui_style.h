#pragma once
// The game's UI style: one font, one text colour on the light panels, the overlay of popups.

#include "engine/core/geometry.h"

namespace ui_style {
inline constexpr const char* kFont = "Roboto-Medium.ttf";
inline constexpr engine::Color4B kTextColor{61, 16, 30, 255};
inline constexpr engine::Color4B kPopupOverlay{0, 0, 0, 150};
inline constexpr const char* kClickSound = "sfx_btn_click.mp3";
}  // namespace ui_style
