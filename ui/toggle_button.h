#pragma once
// The on-off buttons of the options and the settings: one picture for on and one for off; a
// switched toggle is pressed-looking at opacity 200.

#include <cstdint>

namespace engine {
class MenuItemImage;
}  // namespace engine

namespace toggle_button {
struct Pictures {
  const char* on;
  const char* off;
};
inline constexpr Pictures kOption{"commonOn.png", "commonOff.png"};
inline constexpr Pictures kSetting{"sounfOn.png", "sounfOff.png"};
inline constexpr uint8_t kSwitchedPressedOpacity = 200;

constexpr const char* picture(bool on, Pictures p) { return on ? p.on : p.off; }
// Shows the toggle's new state.
void show(engine::MenuItemImage* toggle, bool on, Pictures p);
}  // namespace toggle_button
