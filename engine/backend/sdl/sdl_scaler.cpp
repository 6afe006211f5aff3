#include "engine/backend/sdl/sdl_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

struct Tap {
  int index;
  float weight;
};

// For each of `dst` output pixels along one axis, the source pixels it is made of.
struct AxisFilter {
  std::vector<Tap> taps;
  std::vector<size_t> first;  // taps of output i: [first[i], first[i + 1])
};

AxisFilter axisFilter(int src, int dst) {
  AxisFilter f;
  f.first.reserve(size_t(dst) + 1);
  const double ratio = double(src) / double(dst);
  for (int i = 0; i < dst; ++i) {
    f.first.push_back(f.taps.size());
    if (ratio > 1) {
      // Shrinking: the average over the source span the output pixel covers.
      const double lo = i * ratio, hi = (i + 1) * ratio;
      for (int k = int(std::floor(lo)); k < int(std::ceil(hi)) && k < src; ++k) {
        const double w = std::min(double(k + 1), hi) - std::max(double(k), lo);
        if (w > 1e-9) f.taps.push_back({k, float(w / ratio)});
      }
    } else {
      // Growing (or the same size): between the two nearest source pixel centres.
      const double c = (i + 0.5) * ratio - 0.5;
      const int k = int(std::floor(c));
      const float t = float(c - k);
      const int k0 = std::clamp(k, 0, src - 1), k1 = std::clamp(k + 1, 0, src - 1);
      if (t < 1e-6f || k0 == k1) {
        f.taps.push_back({t < 0.5f ? k0 : k1, 1});
      } else {
        f.taps.push_back({k0, 1 - t});
        f.taps.push_back({k1, t});
      }
    }
  }
  f.first.push_back(f.taps.size());
  return f;
}

inline uint32_t toByte(float v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

SDL_Surface* resample(const SDL_Surface* src, const SDL_Rect& from, int width, int height, bool mirrorX, bool mirrorY) {
  if (!src || width <= 0 || height <= 0 || from.w <= 0 || from.h <= 0) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPictureFormat);
  if (!out) return nullptr;
  const AxisFilter fx = axisFilter(from.w, width), fy = axisFilter(from.h, height);
  // Rows of the source, resampled across: premultiplied a, r, g, b.
  std::vector<float> across(size_t(width) * size_t(from.h) * 4);
  const auto* srcPixels = static_cast<const uint8_t*>(src->pixels);
  for (int y = 0; y < from.h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(srcPixels + size_t(from.y + y) * size_t(src->pitch)) + from.x;
    float* o = &across[size_t(y) * size_t(width) * 4];
    for (int x = 0; x < width; ++x, o += 4) {
      float a = 0, r = 0, g = 0, b = 0;
      for (size_t t = fx.first[size_t(x)]; t < fx.first[size_t(x) + 1]; ++t) {
        const uint32_t p = row[fx.taps[t].index];
        const float pa = float(p >> 24) * fx.taps[t].weight;
        a += pa;
        r += pa * float((p >> 16) & 0xff);
        g += pa * float((p >> 8) & 0xff);
        b += pa * float(p & 0xff);
      }
      o[0] = a;
      o[1] = r;
      o[2] = g;
      o[3] = b;
    }
  }
  auto* outPixels = static_cast<uint8_t*>(out->pixels);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(outPixels + size_t(mirrorY ? height - 1 - y : y) * size_t(out->pitch));
    for (int x = 0; x < width; ++x) {
      float a = 0, r = 0, g = 0, b = 0;
      for (size_t t = fy.first[size_t(y)]; t < fy.first[size_t(y) + 1]; ++t) {
        const float* i = &across[(size_t(fy.taps[t].index) * size_t(width) + size_t(x)) * 4];
        const float w = fy.taps[t].weight;
        a += i[0] * w;
        r += i[1] * w;
        g += i[2] * w;
        b += i[3] * w;
      }
      uint32_t px = 0;
      if (a > 0.5f) px = (toByte(a) << 24) | (toByte(r / a) << 16) | (toByte(g / a) << 8) | toByte(b / a);
      row[mirrorX ? width - 1 - x : x] = px;
    }
  }
  return out;
}

ScaledPictures& ScaledPictures::instance() {
  static ScaledPictures pictures;
  return pictures;
}

ScaledPictures::~ScaledPictures() { clear(); }

void ScaledPictures::clear() {
  for (Entry& e : entries_) SDL_FreeSurface(e.surface);
  entries_.clear();
  bytes_ = 0;
}

const SDL_Surface* ScaledPictures::get(uint64_t serial, const SDL_Surface* src, const SDL_Rect& from, int width,
                                       int height, bool mirrorX, bool mirrorY) {
  for (Entry& e : entries_)
    if (e.serial == serial && e.width == width && e.height == height && e.mirrorX == mirrorX &&
        e.mirrorY == mirrorY && SDL_RectEquals(&e.from, &from)) {
      e.lastUsed = frame_;
      return e.surface;
    }
  SDL_Surface* s = resample(src, from, width, height, mirrorX, mirrorY);
  if (!s) return nullptr;
  ++made_;
  entries_.push_back({serial, from, width, height, mirrorX, mirrorY, s, frame_});
  bytes_ += size_t(s->pitch) * size_t(s->h);
  trim();
  return s;
}

void ScaledPictures::trim() {
  if (bytes_ <= budget_) return;
  // The longest unused go first; what this frame uses stays even over the budget.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.lastUsed > b.lastUsed; });
  while (bytes_ > budget_ && !entries_.empty() && entries_.back().lastUsed != frame_) {
    bytes_ -= size_t(entries_.back().surface->pitch) * size_t(entries_.back().surface->h);
    SDL_FreeSurface(entries_.back().surface);
    entries_.pop_back();
  }
}

}  // namespace engine::sdl
