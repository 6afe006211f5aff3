#include "engine/backend/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_internal.h"
#include "engine/core/director.h"
#include "engine/services/application.h"

namespace engine {

namespace {

KeyCode keyFor(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + int(k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Num0) + int(k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + int(k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    default: return KeyCode::Unknown;
  }
}

uint8_t modsFor(Uint16 m) {
  uint8_t out = kModNone;
  if (m & KMOD_SHIFT) out |= kModShift;
  if (m & KMOD_CTRL) out |= kModCtrl;
  if (m & KMOD_ALT) out |= kModAlt;
  if (m & KMOD_GUI) out |= kModMeta;
  return out;
}

// The window's pixels are the view's frame, whoever started the first scene: a scene run
// straight away (the demo) has not set the view up, and a resize changes it.
void fitView(Director& director, Size pixels) {
  View& view = director.getView();
  if (pixels.width > 0 && pixels.height > 0 && view.getFrameSize() != pixels) view.setFrameSize(pixels);
}

// Mouse is touch 0; fingers get their own ids above it.
constexpr int kMouseTouchId = 0;

}  // namespace

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;
  bool mouseDown = false;
  bool minimized = false;
  std::map<SDL_FingerID, int> fingers;
  int nextFinger = 1;

  ~Impl() {
    canvas.reset();  // before the renderer it draws into
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Window coordinates (mouse) to drawable pixels, which differ on high-density screens.
  Vec2 toPixels(int x, int y) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    return {float(x) * float(pw) / float(std::max(ww, 1)), float(y) * float(ph) / float(std::max(wh, 1))};
  }
};

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlWindow::~SdlWindow() = default;

namespace {
// True when `driver` was asked for by name in SDL_VIDEODRIVER (a comma-separated list).
bool driverAskedFor(const char* driver) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!asked) return false;
  const std::string list = asked, name = driver;
  for (size_t start = 0; start <= list.size();) {
    const size_t comma = std::min(list.find(',', start), list.size());
    if (SDL_strcasecmp(list.substr(start, comma - start).c_str(), name.c_str()) == 0) return true;
    start = comma + 1;
  }
  return false;
}
}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string* error) {
  constexpr const char* kNoDisplay = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set or not reachable)";
  // Nothing to reach and no driver named: say so before SDL probes (and its libraries complain).
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    if (error) *error = kNoDisplay;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot start video: ") + SDL_GetError();
    return nullptr;
  }
  // With no display to reach, SDL falls back to drivers that show nothing: the game would run
  // unseen until killed. Those are used only when asked for by name (tests do).
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !driverAskedFor(driver)) {
    if (error) *error = kNoDisplay;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  impl->canvas = sdl::wrapRenderer(impl->renderer);
  // Typed text only reaches the game while an edit box has the focus.
  SDL_StopTextInput();
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

Size SdlWindow::frameSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return {float(w), float(h)};
}

void SdlWindow::pollEvents(Director& director) {
  EventDispatcher& events = director.getEventDispatcher();
  fitView(director, frameSize());
  const View& view = director.getView();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The game may ask the player first.
        if (!Application::instance().takeCloseRequest()) director.end();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        impl_->mouseDown = true;
        events.queueTouch(TouchPhase::Began, kMouseTouchId, view.screenToDesign(impl_->toPixels(e.button.x, e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !impl_->mouseDown) break;
        events.queueTouch(TouchPhase::Moved, kMouseTouchId, view.screenToDesign(impl_->toPixels(e.motion.x, e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !impl_->mouseDown) break;
        impl_->mouseDown = false;
        events.queueTouch(TouchPhase::Ended, kMouseTouchId, view.screenToDesign(impl_->toPixels(e.button.x, e.button.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const Size frame = view.getFrameSize();
        const Vec2 p = view.screenToDesign({e.tfinger.x * frame.width, e.tfinger.y * frame.height});
        auto it = impl_->fingers.find(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          const int id = impl_->nextFinger++;
          impl_->fingers[e.tfinger.fingerId] = id;
          events.queueTouch(TouchPhase::Began, id, p);
        } else if (it != impl_->fingers.end()) {
          events.queueTouch(e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, it->second, p);
          if (e.type == SDL_FINGERUP) impl_->fingers.erase(it);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const KeyCode k = keyFor(e.key.keysym.sym);
        if (k == KeyCode::Unknown) break;
        // Held Backspace repeats as presses, as in any text field; other keys' repeats reach
        // only the listeners that ask for them (a cursor moving along).
        events.queueKey(k, e.type == SDL_KEYDOWN, modsFor(e.key.keysym.mod), e.key.repeat && k != KeyCode::Backspace);
        break;
      }
      case SDL_TEXTINPUT:
        events.queueText(e.text.text);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !impl_->minimized) {
          impl_->minimized = true;
          impl_->mouseDown = false;
          events.cancelAllTouches();
          director.pause();
          if (onEnterBackground) onEnterBackground();
        } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                   impl_->minimized) {
          impl_->minimized = false;
          director.resume();
          if (onEnterForeground) onEnterForeground();
        }
        break;
      default:
        break;
    }
  }
  const bool wantText = events.hasTextHandler();
  if (wantText != bool(SDL_IsTextInputActive())) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

void SdlWindow::run(Director& director) {
  const double freq = double(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  while (!director.isEnded()) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    pollEvents(director);
    if (director.isEnded()) break;
    const double dt = std::min(double(frameStart - last) / freq, kMaxFrameTime);
    last = frameStart;
    director.step(float(dt));
    if (director.isEnded()) break;
    if (impl_->minimized) {
      SDL_WaitEventTimeout(nullptr, 100);  // nothing to show: sleep until something happens
      continue;
    }
    impl_->canvas->drawFrame(director, director.getView().getScale());
    SDL_RenderPresent(impl_->renderer);
    const double spent = double(SDL_GetPerformanceCounter() - frameStart) / freq;
    const double interval = director.getAnimationInterval();
    if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
  }
}

void SdlWindow::showFrame(Director& director) {
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) director.end();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  fitView(director, frameSize());
  impl_->canvas->drawFrame(director, director.getView().getScale());
  SDL_RenderPresent(impl_->renderer);
}

bool SdlWindow::saveScreenshot(Director& director, const std::string& path, bool atWindowSize, std::string* error) {
  if (!atWindowSize) return saveSceneScreenshot(director, path, 1, error);
  fitView(director, frameSize());
  impl_->canvas->drawFrame(director, director.getView().getScale());
  return impl_->canvas->savePNG(path, error);
}

}  // namespace engine
