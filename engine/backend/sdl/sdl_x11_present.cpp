#include "engine/backend/sdl/sdl_x11_present.h"

#ifdef QUINDLE_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace engine::sdl {

#ifdef QUINDLE_HAVE_X11

namespace {
// The server answers an attach it cannot honour (memory on another machine) with an error,
// later: it is caught while we wait for the attach.
bool g_attachFailed = false;
int onAttachError(Display*, XErrorEvent*) {
  g_attachFailed = true;
  return 0;
}

// Our pixels are ARGB8888 words in this machine's byte order; the server reads them as they are.
bool littleEndian() {
  const uint32_t one = 1;
  return *reinterpret_cast<const unsigned char*>(&one) == 1;
}
}  // namespace

struct X11Presenter::Impl {
  SDL_Window* window = nullptr;
  Display* display = nullptr;  // SDL's connection: its event pump reads what the server says
  ::Window xwindow = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool attached = false;
  SDL_Surface* surface = nullptr;
  unsigned long lastPut = 0;  // the request that put the last frame's last rectangle
  bool pending = false;       // ... and the server has not yet been seen past it
  uint64_t waits = 0;

  ~Impl() {
    release();
    if (gc) XFreeGC(display, gc);
  }

  void release() {
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
    if (attached) XShmDetach(display, &shm);
    attached = false;
    // A shared-memory image's own destroy frees only the image, not the shared pixels.
    if (image) XDestroyImage(image);
    image = nullptr;
    if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
    shm = {};
    XFlush(display);
  }

  bool make(int width, int height) {
    image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &shm, unsigned(width), unsigned(height));
    if (!image || image->bits_per_pixel != 32 || image->bytes_per_line < width * 4) return false;
    const size_t bytes = size_t(image->bytes_per_line) * size_t(height);
    // Readable and writable by us alone; the server reads it through the attach.
    shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm.shmid < 0) return false;
    shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    if (shm.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(shm.shmid, IPC_RMID, nullptr);
      shm.shmaddr = nullptr;
      return false;
    }
    image->data = shm.shmaddr;
    shm.readOnly = True;
    XSync(display, False);  // errors of earlier requests are not taken for the attach's
    g_attachFailed = false;
    auto* previous = XSetErrorHandler(onAttachError);
    const bool sent = XShmAttach(display, &shm);
    XSync(display, False);
    XSetErrorHandler(previous);
    // The segment goes when the last of us and the server lets it go, even if we crash.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    if (!sent || g_attachFailed) return false;
    attached = true;
    surface = SDL_CreateRGBSurfaceWithFormatFrom(shm.shmaddr, width, height, 32, image->bytes_per_line,
                                                 depth == 32 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    return surface != nullptr;
  }

  void waitForServer() {
    if (!pending) return;
    pending = false;
    // Each event and reply carries the number of the last request the server had done.
    if (long(LastKnownRequestProcessed(display) - lastPut) >= 0) return;
    XSync(display, False);
    ++waits;
  }
};

X11Presenter::X11Presenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Presenter::~X11Presenter() = default;

std::unique_ptr<X11Presenter> X11Presenter::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  if (!display || !XShmQueryExtension(display) || (ImageByteOrder(display) == LSBFirst) != littleEndian())
    return nullptr;
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attrs) || !attrs.visual) return nullptr;
  const Visual* v = attrs.visual;
  // The layouts the canvas draws in: 8 bits of red, green and blue in a 32-bit word (SDL
  // takes a DirectColor visual where there is one, with a colour map that passes them through,
  // and draws its own framebuffer into it as it is).
  if ((v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xff0000 || v->green_mask != 0xff00 || v->blue_mask != 0xff ||
      (attrs.depth != 24 && attrs.depth != 32))
    return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->window = window;
  impl->display = display;
  impl->xwindow = info.info.x11.window;
  impl->visual = attrs.visual;
  impl->depth = attrs.depth;
  impl->gc = XCreateGC(display, impl->xwindow, 0, nullptr);
  if (!impl->gc) return nullptr;
  std::unique_ptr<X11Presenter> presenter(new X11Presenter(std::move(impl)));
  // The first pixels now: a server that cannot attach them leaves the window to SDL.
  if (!presenter->pixels()) return nullptr;
  return presenter;
}

SDL_Surface* X11Presenter::pixels() {
  Impl& m = *impl_;
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(m.window, &w, &h);
  if (w <= 0 || h <= 0) return nullptr;
  if (m.surface && m.surface->w == w && m.surface->h == h) return m.surface;
  m.waitForServer();
  m.release();
  if (!m.make(w, h)) {
    m.release();
    return nullptr;
  }
  ++made_;
  return m.surface;
}

void X11Presenter::beginDrawing() { impl_->waitForServer(); }

void X11Presenter::present(const SDL_Rect* rects, int count) {
  Impl& m = *impl_;
  if (!m.surface) return;
  const SDL_Rect whole{0, 0, m.surface->w, m.surface->h};
  int last = -1;
  SDL_Rect cut;
  for (int i = 0; i < count; ++i)
    if (SDL_IntersectRect(&rects[i], &whole, &cut)) last = i;
  for (int i = 0; i <= last; ++i) {
    if (!SDL_IntersectRect(&rects[i], &whole, &cut)) continue;
    // The last put asks for word when it is done: an event after every frame, so the next
    // frame finds the server past it without asking, even when no input comes.
    XShmPutImage(m.display, m.xwindow, m.gc, m.image, cut.x, cut.y, cut.x, cut.y, unsigned(cut.w), unsigned(cut.h),
                 i == last ? True : False);
  }
  if (last < 0) return;
  m.lastPut = NextRequest(m.display) - 1;
  m.pending = true;
  XFlush(m.display);
}

uint64_t X11Presenter::waits() const { return impl_->waits; }

#else  // no X11 at build time: SDL's framebuffer always

struct X11Presenter::Impl {};
X11Presenter::X11Presenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Presenter::~X11Presenter() = default;
std::unique_ptr<X11Presenter> X11Presenter::open(SDL_Window*) { return nullptr; }
SDL_Surface* X11Presenter::pixels() { return nullptr; }
void X11Presenter::beginDrawing() {}
void X11Presenter::present(const SDL_Rect*, int) {}
uint64_t X11Presenter::waits() const { return 0; }

#endif

}  // namespace engine::sdl
