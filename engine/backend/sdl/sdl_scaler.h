#pragma once
// Pictures scaled once to the size they are drawn at, so a frame only copies pixels: the
// window's scale changes rarely (a new window size), a card is drawn at the same size for its
// whole life. Scaled copies are kept while they are used, within a memory budget.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/sdl_internal.h"

namespace engine::sdl {

// The `from` part of `src` (ARGB8888, not premultiplied) resampled to width x height, mirrored
// as asked: averaged over the pixels it covers when shrinking, interpolated when growing, with
// the colour weighted by alpha so edges do not darken. Null if no memory.
SDL_Surface* resample(const SDL_Surface* src, const SDL_Rect& from, int width, int height, bool mirrorX, bool mirrorY);

class ScaledPictures {
 public:
  static constexpr size_t kDefaultBudget = size_t(16) << 20;

  static ScaledPictures& instance();
  ~ScaledPictures();
  ScaledPictures(const ScaledPictures&) = delete;
  ScaledPictures& operator=(const ScaledPictures&) = delete;

  struct Scaled {
    const SDL_Surface* surface = nullptr;  // null if no memory
    const OpaqueRuns* runs = nullptr;
  };
  // The scaled copy of `from` of the picture `serial`; made on first use from the pixels that
  // `source` gives (asked for only then; null: no copy).
  Scaled get(uint64_t serial, const std::function<const SDL_Surface*()>& source, const SDL_Rect& from, int width,
             int height, bool mirrorX, bool mirrorY);
  // A picture is gone: its copies go too. Safe at any time, even as the process ends.
  static void forget(uint64_t serial);
  // A frame begins: copies unused for long may go when the budget is full.
  void nextFrame() { ++frame_; }
  void clear();
  void setBudget(size_t bytes) { budget_ = bytes; }
  size_t bytes() const { return bytes_; }
  size_t count() const;
  // Copies made so far (a benchmark's and a test's figure).
  uint64_t made() const { return made_; }

 private:
  ScaledPictures();
  struct Entry {
    uint64_t serial;
    SDL_Rect from;
    int width, height;
    bool mirrorX, mirrorY;
    SDL_Surface* surface;
    std::shared_ptr<OpaqueRuns> runs;
    uint64_t lastUsed;
  };
  void trim();
  static size_t bytesOf(const Entry& e);

  // By picture: a picture is drawn at one size or a few (a card being turned over).
  std::unordered_map<uint64_t, std::vector<Entry>> bySerial_;
  size_t bytes_ = 0, budget_ = kDefaultBudget;
  uint64_t frame_ = 0, made_ = 0;
};

}  // namespace engine::sdl
