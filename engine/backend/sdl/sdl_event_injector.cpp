#include "engine/backend/sdl/sdl_event_injector.h"

#include <cstring>

#include "engine/backend/sdl/sdl_internal.h"

namespace engine::sdl_inject {

namespace {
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

void key(KeyCode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = windowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  switch (k) {
    case KeyCode::Escape: e.key.keysym.sym = SDLK_ESCAPE; break;
    case KeyCode::Backspace: e.key.keysym.sym = SDLK_BACKSPACE; break;
    case KeyCode::Enter: e.key.keysym.sym = SDLK_RETURN; break;
    case KeyCode::Space: e.key.keysym.sym = SDLK_SPACE; break;
    case KeyCode::Left: e.key.keysym.sym = SDLK_LEFT; break;
    case KeyCode::Right: e.key.keysym.sym = SDLK_RIGHT; break;
    case KeyCode::Up: e.key.keysym.sym = SDLK_UP; break;
    case KeyCode::Down: e.key.keysym.sym = SDLK_DOWN; break;
    case KeyCode::Unknown: e.key.keysym.sym = SDLK_F13; break;
  }
  SDL_PushEvent(&e);
}

void text(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = windowId();
  std::strncpy(e.text.text, utf8.c_str(), sizeof(e.text.text) - 1);
  SDL_PushEvent(&e);
}

namespace {
void windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId();
  e.window.event = what;
  SDL_PushEvent(&e);
}
}  // namespace

void minimized() { windowEvent(SDL_WINDOWEVENT_MINIMIZED); }
void restored() { windowEvent(SDL_WINDOWEVENT_RESTORED); }

void appEvent(bool background) {
  SDL_Event e{};
  e.type = background ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
}

void quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

}  // namespace engine::sdl_inject
