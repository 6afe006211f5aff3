#pragma once
// Puts events on SDL's own queue as the system would, so that a test can drive the window's
// real event translation (pixels to design units, keys, text, minimise) without a person.

#include <string>

#include "engine/core/events.h"

namespace engine::sdl_inject {

// Window pixels, y down, as the mouse reports them.
void mouseButton(int x, int y, bool down);
void mouseMotion(int x, int y);
void key(KeyCode key, bool down, uint8_t mods = kModNone, bool repeat = false);
void text(const std::string& utf8);
// The window's close button.
void closeButton();
void minimized();
void restored();
// The system sending the app to the background (true) or bringing it back, as on a phone.
void appEvent(bool background);
// A quit from the system (what SIGTERM or SIGINT becomes).
void quit();

}  // namespace engine::sdl_inject
