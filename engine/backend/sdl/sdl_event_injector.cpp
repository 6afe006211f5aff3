/*
 * Each function builds one zeroed SDL event, fills in the fields its kind needs and pushes it, so
 * the program meets it at its next poll like real input. Nothing else changes: SDL's own record of
 * held buttons, modifiers and window state stays as it was. A click or drag is therefore the
 * caller's sequence of calls, press, moves, release, in that order.
 */
#include "engine/backend/sdl/sdl_event_injector.h"

#include <cstring>

#include "engine/backend/sdl/sdl_internal.h"

namespace engine::sdl_inject {

namespace {
// Keyboard focus wins over mouse focus; with neither, as under a test nobody is touching, it falls
// back to 1, the first id SDL gives out.
Uint32 windowId() {
  SDL_Window* w = SDL_GetKeyboardFocus();
  if (!w) w = SDL_GetMouseFocus();
  return w ? SDL_GetWindowID(w) : 1;
}
}  // namespace

void mouseButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = windowId();
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = windowId();
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void key(KeyCode k, bool down, uint8_t mods, bool repeat) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = windowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  // Modifiers travel in the event itself, as the left-hand keys, since SDL's modifier state is not
  // touched.
  Uint16 mod = KMOD_NONE;
  if (mods & kModShift) mod |= KMOD_LSHIFT;
  if (mods & kModCtrl) mod |= KMOD_LCTRL;
  if (mods & kModAlt) mod |= KMOD_LALT;
  if (mods & kModMeta) mod |= KMOD_LGUI;
  e.key.keysym.mod = mod;
  SDL_Keycode sym = SDLK_F13;  // a key the game does not know
  // Relies on KeyCode keeping each of these ranges consecutive, as SDL does: KeyCode::C is 2 past
  // A, so it becomes SDLK_a + 2, SDLK_c.
  if (k >= KeyCode::A && k <= KeyCode::Z) sym = SDLK_a + (int(k) - int(KeyCode::A));
  else if (k >= KeyCode::Num0 && k <= KeyCode::Num9) sym = SDLK_0 + (int(k) - int(KeyCode::Num0));
  else if (k >= KeyCode::F1 && k <= KeyCode::F12) sym = SDLK_F1 + (int(k) - int(KeyCode::F1));
  else switch (k) {
    case KeyCode::Escape: sym = SDLK_ESCAPE; break;
    case KeyCode::Backspace: sym = SDLK_BACKSPACE; break;
    case KeyCode::Enter: sym = SDLK_RETURN; break;
    case KeyCode::Space: sym = SDLK_SPACE; break;
    case KeyCode::Left: sym = SDLK_LEFT; break;
    case KeyCode::Right: sym = SDLK_RIGHT; break;
    case KeyCode::Up: sym = SDLK_UP; break;
    case KeyCode::Down: sym = SDLK_DOWN; break;
    case KeyCode::Tab: sym = SDLK_TAB; break;
    case KeyCode::Delete: sym = SDLK_DELETE; break;
    case KeyCode::Home: sym = SDLK_HOME; break;
    case KeyCode::End: sym = SDLK_END; break;
    case KeyCode::PageUp: sym = SDLK_PAGEUP; break;
    case KeyCode::PageDown: sym = SDLK_PAGEDOWN; break;
    default: break;
  }
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

void text(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = windowId();
  // Text beyond the array's size less one byte is cut; shorter text is padded with zeros.
  std::strncpy(e.text.text, utf8.c_str(), sizeof(e.text.text) - 1);
  SDL_PushEvent(&e);
}

namespace {
// Only reports the change; the window itself is neither closed, minimised nor restored by it.
void windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId();
  e.window.event = what;
  SDL_PushEvent(&e);
}
}  // namespace

void closeButton() { windowEvent(SDL_WINDOWEVENT_CLOSE); }
void minimized() { windowEvent(SDL_WINDOWEVENT_MINIMIZED); }
void restored() { windowEvent(SDL_WINDOWEVENT_RESTORED); }

void appEvent(bool background) {
  SDL_Event e{};
  // The first notice on the way out, but the last on the way back.
  e.type = background ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
}

void quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

}  // namespace engine::sdl_inject
