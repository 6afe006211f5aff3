#include "engine/backend/sdl/sdl_window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <string>

#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_internal.h"
#include "engine/backend/sdl/sdl_x11_present.h"
#include "engine/core/director.h"
#include "engine/core/display_list.h"
#include "engine/core/view.h"
#include "engine/services/application.h"
#include "engine/services/file_utils.h"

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

int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Pixel layouts the canvas draws into directly (the top byte of the second is unused).
bool drawableLayout(const SDL_Surface* s) {
  return s && (s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888);
}

// The default window, scaled by the display's density and then down into the room it has for
// windows (the panels and title bars take some of it).
void fitToDisplay(int& width, int& height) {
  float ddpi = 0;
  double scale = 1;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 120) scale = std::min(3.0, double(ddpi) / 96.0);
  SDL_Rect room;
  if (SDL_GetDisplayUsableBounds(0, &room) == 0 && room.w > 0 && room.h > 0) {
    constexpr double kTitleAndMargin = 0.92;
    scale = std::min({scale, room.w * kTitleAndMargin / width, room.h * kTitleAndMargin / height});
  }
  width = std::max(1, int(std::lround(width * scale)));
  height = std::max(1, int(std::lround(height * scale)));
}

}  // namespace

std::optional<WindowRenderer> windowRendererNamed(const std::string& name) {
  if (name == "surface") return WindowRenderer::Surface;
  if (name == "software") return WindowRenderer::Software;
  if (name == "opengl") return WindowRenderer::Accelerated;
  return std::nullopt;
}

const char* windowRendererName(WindowRenderer renderer) {
  switch (renderer) {
    case WindowRenderer::Surface: return "surface";
    case WindowRenderer::Software: return "software";
    case WindowRenderer::Accelerated: return "opengl";
  }
  return "surface";
}

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  WindowRenderer mode = WindowRenderer::Surface;
  SDL_Renderer* renderer = nullptr;     // the software and accelerated modes
  SDL_Surface* windowPixels = nullptr;  // the surface mode: the window's framebuffer, as last handed out
  SDL_Surface* ownPixels = nullptr;     // ... or our own, when the framebuffer has another layout
  std::unique_ptr<sdl::X11Presenter> shm;  // ... or, on X11, pixels shared with the server
  uint64_t shmMade = 0;                    // the presenter's pixels the canvas draws into
  std::unique_ptr<SdlCanvas> canvas;
  FrameDamage damage;
  bool exposed = false;  // the window must show its pixels again
  uint64_t presented = 0;
  bool mouseDown = false;
  bool minimized = false;
  std::map<SDL_FingerID, int> fingers;
  int nextFinger = 1;

  ~Impl() {
    canvas.reset();  // before the pixels or the renderer it draws into
    shm.reset();     // before the window
    if (ownPixels) SDL_FreeSurface(ownPixels);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The framebuffer, made again by SDL after a resize: the canvas follows it.
  bool acquirePixels() {
    if (shm) {
      SDL_Surface* s = shm->pixels();
      if (!s) return false;
      if (canvas && shm->made() == shmMade) return true;
      shmMade = shm->made();
      windowPixels = s;
      canvas = sdl::wrapSurface(s);
      damage.invalidate();
      return canvas != nullptr;
    }
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return false;
    if (s == windowPixels && canvas) return true;
    windowPixels = s;
    canvas.reset();
    if (ownPixels) SDL_FreeSurface(ownPixels);
    ownPixels = nullptr;
    if (!drawableLayout(s)) {
      ownPixels = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, sdl::kPictureFormat);
      if (!ownPixels) return false;
      SDL_SetSurfaceBlendMode(ownPixels, SDL_BLENDMODE_NONE);
    }
    canvas = sdl::wrapSurface(ownPixels ? ownPixels : s);
    damage.invalidate();
    return canvas != nullptr;
  }

  Size pixelSize() {
    int w = 0, h = 0;
    if (mode == WindowRenderer::Surface) {
      if (acquirePixels()) {
        w = windowPixels->w;
        h = windowPixels->h;
      }
    } else {
      SDL_GetRendererOutputSize(renderer, &w, &h);
    }
    return {float(w), float(h)};
  }

  // Window coordinates (mouse) to drawable pixels, which differ on high-density screens.
  Vec2 toPixels(int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const Size px = pixelSize();
    return {float(x) * px.width / float(std::max(ww, 1)), float(y) * px.height / float(std::max(wh, 1))};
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
  auto fail = [error](const std::string& what) -> std::unique_ptr<SdlWindow> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  constexpr const char* kNoDisplay = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set or not reachable)";
  // Nothing to reach and no driver named: say so before SDL probes (and its libraries complain).
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    if (error) *error = kNoDisplay;
    return nullptr;
  }
  // Our own pixels go to the screen as they are (MIT-SHM on X11). SDL would otherwise probe GL
  // with a throw-away window at start and then copy every frame through a GL texture; the
  // environment can still ask for that.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The close button is a window event the program may answer (the game asks first); a quit
  // is then only ever the system's (SIGTERM, SIGINT, the session ending), which ends the
  // program: nobody is there to answer a question.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start video");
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
  impl->mode = options.renderer;
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.renderer == WindowRenderer::Accelerated) {
    // The GL window is made with its context's visual at once, not made again by the renderer.
    const GLContextAttrs gl = View::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, gl.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, gl.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, gl.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, gl.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gl.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gl.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, gl.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, gl.multisamplingCount);
    flags |= SDL_WINDOW_OPENGL;
  }
  int width = std::max(1, options.width), height = std::max(1, options.height);
  if (options.fitToDisplay) fitToDisplay(width, height);
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
  if (!impl->window) return fail("cannot open a window");
  if (!options.icon.empty()) {
    const std::string path = FileUtils::instance().fullPathFor(options.icon);
    if (SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str())) {
      SDL_SetWindowIcon(impl->window, icon);
      SDL_FreeSurface(icon);
    }
  }
  switch (options.renderer) {
    case WindowRenderer::Surface:
      // SDL's framebuffer when the environment asks for its acceleration (a GL texture).
      if (!SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION")) impl->shm = sdl::X11Presenter::open(impl->window);
      if (!impl->acquirePixels()) return fail("cannot draw in the window");
      break;
    case WindowRenderer::Software:
      impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
      if (!impl->renderer) return fail("cannot make the software renderer");
      impl->canvas = sdl::wrapRenderer(impl->renderer);
      break;
    case WindowRenderer::Accelerated:
      impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
      if (!impl->renderer) return fail("cannot make the accelerated renderer");
      impl->canvas = sdl::wrapRenderer(impl->renderer);
      break;
  }
  // Typed text only reaches the game while an edit box has the focus.
  SDL_StopTextInput();
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

WindowRenderer SdlWindow::renderer() const { return impl_->mode; }
bool SdlWindow::presentsFromSharedMemory() const { return impl_->shm != nullptr; }
Size SdlWindow::frameSize() const { return impl_->pixelSize(); }
uint64_t SdlWindow::framesPresented() const { return impl_->presented; }

void SdlWindow::enterBackground(Director& director) {
  if (impl_->minimized) return;
  impl_->minimized = true;
  impl_->mouseDown = false;
  director.getEventDispatcher().cancelAllTouches();
  director.pause();
  if (onEnterBackground) onEnterBackground();
}

void SdlWindow::enterForeground(Director& director) {
  if (!impl_->minimized) return;
  impl_->minimized = false;
  director.resume();
  impl_->exposed = true;
  if (onEnterForeground) onEnterForeground();
}

void SdlWindow::pollEvents(Director& director, bool pump) {
  EventDispatcher& events = director.getEventDispatcher();
  fitView(director, frameSize());
  const View& view = director.getView();
  // One pump for all that is waiting: each SDL_PollEvent would ask the display server again.
  if (pump) SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (e.type) {
      case SDL_QUIT:
        director.end();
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
      // A phone's system sends the app away and back with these (SDL's Android activity), a
      // desktop by minimising and restoring the window: the same trip either way.
      case SDL_APP_WILLENTERBACKGROUND:
        enterBackground(director);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        enterForeground(director);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          // The game may ask the player first.
          if (!Application::instance().takeCloseRequest()) director.end();
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          enterBackground(director);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
          enterForeground(director);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          // Uncovered: our pixels are still there to show; a renderer's back buffer is not.
          impl_->exposed = true;
          if (impl_->mode != WindowRenderer::Surface) impl_->damage.invalidate();
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          impl_->damage.invalidate();
          impl_->exposed = true;
          fitView(director, frameSize());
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

bool SdlWindow::present(Director& director) {
  Impl& w = *impl_;
  fitView(director, frameSize());
  if (w.mode == WindowRenderer::Surface && !w.acquirePixels()) return false;
  const std::vector<PixelRect>& areas = w.damage.update(director);
  if (areas.empty() && !w.exposed) return false;
  const Size frame = director.getView().getFrameSize();
  const PixelRect whole{0, 0, int(frame.width), int(frame.height)};
  long pixels = 0;
  int rects = 0;
  if (!areas.empty()) {
    if (w.shm) w.shm->beginDrawing();
    w.canvas->redraw(w.damage.current(), areas, director.getView().getScale());
  }
  if (w.mode == WindowRenderer::Surface) {
    const std::vector<PixelRect>& shown = w.exposed ? std::vector<PixelRect>{whole} : areas;
    std::vector<SDL_Rect> sdlRects;
    for (const PixelRect& r : shown) {
      SDL_Rect sr{r.x, r.y, r.w, r.h};
      if (w.ownPixels) SDL_BlitSurface(w.ownPixels, &sr, w.windowPixels, &sr);
      sdlRects.push_back(sr);
      pixels += r.area();
    }
    rects = int(sdlRects.size());
    if (w.shm)
      w.shm->present(sdlRects.data(), rects);
    else
      SDL_UpdateWindowSurfaceRects(w.window, sdlRects.data(), rects);
  } else {
    SDL_RenderPresent(w.renderer);
    pixels = whole.area();
    rects = 1;
  }
  w.exposed = false;
  ++w.presented;
  if (onPresent) onPresent({w.presented, monotonicNs(), pixels, rects});
  return true;
}

void SdlWindow::run(Director& director) {
  const double freq = double(SDL_GetPerformanceFrequency());
  auto seconds = [freq](Uint64 from, Uint64 to) { return double(to - from) / freq; };
  Uint64 last = SDL_GetPerformanceCounter();
  double longest = kMaxFrameTime;
  uint64_t sinceSettled = 0;  // frames stepped since the last settle
  bool pumped = false;        // the display server was asked at the end of the last frame
  while (!director.isEnded()) {
    pollEvents(director, !pumped);
    pumped = false;
    if (director.isEnded()) break;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double dt = std::min(seconds(last, start), longest);
    last = start;
    const bool input = director.getEventDispatcher().hasQueuedEvents();
    director.step(float(dt));
    ++sinceSettled;
    if (director.isEnded()) break;
    if (!impl_->minimized) present(director);

    const double interval = director.getAnimationInterval();
    const double spent = seconds(start, SDL_GetPerformanceCounter());
    double wait = director.timeToNextFrame();
    if (wait <= 0) {
      // Something runs: the next frame at the frame rate.
      if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
      longest = kMaxFrameTime;
      continue;
    }
    if (input) {
      // A hand on the mouse or the screen moves on: its next report is most likely in before
      // the next frame. Sleeping the frame out and asking the display server once costs less
      // than waking in the event wait for each report.
      if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
      SDL_PumpEvents();
      pumped = true;
      if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        longest = kMaxFrameTime;
        continue;
      }
    }
    // Nothing runs: sleep in the event wait until the next timer is due or the engine has
    // input; events it does not take (the pointer passing over the window) sleep on. The step
    // after the sleep may be as long as the sleep, so timers keep their time.
    wait = std::max(wait, interval - spent);
    if (sinceSettled >= kFramesBeforeSettle && wait >= kSettleSleep) {
      sinceSettled = 0;
      releaseScaledOriginals();
      if (onSettle) onSettle();
    }
    const bool forever = std::isinf(wait);
    const Uint64 due = forever ? std::numeric_limits<Uint64>::max() : start + Uint64(wait * freq);
    longest = (forever ? 0 : wait) + kMaxFrameTime;
    while (!director.isEnded()) {
      const Uint64 now = SDL_GetPerformanceCounter();
      if (now >= due) break;
      const int ms = forever ? -1 : int(std::ceil(seconds(now, due) * 1000.0));
      if (!SDL_WaitEventTimeout(nullptr, ms)) continue;
      pollEvents(director, false);  // the wait has just asked the display server
      if (director.getEventDispatcher().hasQueuedEvents() || director.timeToNextFrame() <= 0) {
        // Input shows at the frame rate, however fast the mouse reports: the rest of this
        // frame's time is slept through and what comes meanwhile goes into the next frame.
        const double early = interval - seconds(start, SDL_GetPerformanceCounter());
        if (early > 0) SDL_Delay(Uint32(early * 1000.0));
        break;
      }
      if (impl_->exposed && !impl_->minimized) present(director);
    }
  }
}

bool SdlWindow::showFrame(Director& director) {
  SDL_PumpEvents();
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) director.end();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  return present(director);
}

bool SdlWindow::saveScreenshot(Director& director, const std::string& path, bool atWindowSize, std::string* error) {
  if (!atWindowSize) return saveSceneScreenshot(director, path, 1, error);
  if (impl_->mode == WindowRenderer::Surface) {
    present(director);  // the canvas holds the frame on screen
  } else {
    // A renderer's back buffer after presenting holds nothing certain: draw the frame again.
    fitView(director, frameSize());
    impl_->canvas->drawFrame(director, director.getView().getScale());
    impl_->damage.invalidate();
  }
  return impl_->canvas->savePNG(path, error);
}

}  // namespace engine
