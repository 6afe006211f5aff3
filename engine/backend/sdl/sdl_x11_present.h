#pragma once
// A window's pixels in shared memory with an X11 server (MIT-SHM), presented without waiting
// for the server. SDL's own framebuffer waits for a round trip after every frame (XSync): on a
// drag at 60 frames a second that is a second sleep and wake a frame beside the frame's own.
// Here the pixels are only written again once the server is known to have read the last
// frame: events it sent since then say so (a hand on the mouse sends them all the time), and
// only when none came is the round trip made, before drawing rather than after presenting.

#include <memory>

#include "engine/backend/sdl/sdl_internal.h"

namespace engine::sdl {

class X11Presenter {
 public:
  // Null when the window is not on X11 or its server cannot share memory with us (a remote
  // display, a server without MIT-SHM, a visual of another pixel layout): SDL's framebuffer
  // serves then.
  static std::unique_ptr<X11Presenter> open(SDL_Window* window);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // The pixels, at the window's size in pixels: made again when that changed (null if they
  // cannot be; made() counts the times).
  SDL_Surface* pixels();
  uint64_t made() const { return made_; }
  // Before the pixels are written: returns once the server has read the last frame.
  void beginDrawing();
  // Hands the rectangles of the pixels to the server; returns at once.
  void present(const SDL_Rect* rects, int count);
  // Round trips made because the server had not said it was done with a frame.
  uint64_t waits() const;

 private:
  struct Impl;
  explicit X11Presenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  uint64_t made_ = 0;
};

}  // namespace engine::sdl
