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

inline uint32_t toByte(float v) { return v <= 0 ? 0 : v >= 255 ? 255 : uint32_t(v + 0.5f); }

}  // namespace

SDL_Surface* resample(const SDL_Surface* src, const SDL_Rect& from, int width, int height, bool mirrorX, bool mirrorY) {
  if (!src || width <= 0 || height <= 0 || from.w <= 0 || from.h <= 0) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPictureFormat);
  if (!out) return nullptr;
  const AxisFilter fx = axisFilter(from.w, width), fy = axisFilter(from.h, height);
  // Source rows are resampled across on demand into a few slots: an output row needs only the
  // rows under its taps, and those only move down, so each is made once and the work stays in
  // the cache. Both passes work on premultiplied a, r, g, b floats, four to a pixel.
  size_t span = 1;
  for (size_t y = 0; y + 1 < fy.first.size(); ++y) span = std::max(span, fy.first[y + 1] - fy.first[y]);
  const size_t slots = span + 1, rowFloats = size_t(width) * 4;
  std::vector<float> across(slots * rowFloats), premul(size_t(from.w) * 4), acc(rowFloats);
  std::vector<int> slotRow(slots, -1);
  const auto* srcPixels = static_cast<const uint8_t*>(src->pixels);
  auto rowAcross = [&](int y) -> const float* {
    const size_t slot = size_t(y) % slots;
    float* o = &across[slot * rowFloats];
    if (slotRow[slot] == y) return o;
    slotRow[slot] = y;
    const auto* in = reinterpret_cast<const uint32_t*>(srcPixels + size_t(from.y + y) * size_t(src->pitch)) + from.x;
    for (int x = 0; x < from.w; ++x) {
      const uint32_t p = in[x];
      const float a = float(p >> 24), k = a * (1.0f / 255.0f);
      float* r = &premul[size_t(x) * 4];
      r[0] = a;
      r[1] = float((p >> 16) & 0xff) * k;
      r[2] = float((p >> 8) & 0xff) * k;
      r[3] = float(p & 0xff) * k;
    }
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (size_t t = fx.first[size_t(x)]; t < fx.first[size_t(x) + 1]; ++t) {
        const float* p = &premul[size_t(fx.taps[t].index) * 4];
        const float w = fx.taps[t].weight;
        for (int c = 0; c < 4; ++c) sum[c] += p[c] * w;
      }
      for (int c = 0; c < 4; ++c) o[size_t(x) * 4 + size_t(c)] = sum[c];
    }
    return o;
  };
  auto* outPixels = static_cast<uint8_t*>(out->pixels);
  for (int y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (size_t t = fy.first[size_t(y)]; t < fy.first[size_t(y) + 1]; ++t) {
      const float* __restrict in = rowAcross(fy.taps[t].index);
      float* __restrict sum = acc.data();
      const float w = fy.taps[t].weight;
      // A pixel's four at a time, which the compiler makes one vector operation.
      for (size_t x = 0; x < rowFloats; x += 4)
        for (size_t c = 0; c < 4; ++c) sum[x + c] += in[x + c] * w;
    }
    auto* dst = reinterpret_cast<uint32_t*>(outPixels + size_t(mirrorY ? height - 1 - y : y) * size_t(out->pitch));
    for (int x = 0; x < width; ++x) {
      const float* p = &acc[size_t(x) * 4];
      uint32_t px = 0;
      if (p[0] > 0.5f) {
        const float k = 255.0f / p[0];
        px = (toByte(p[0]) << 24) | (toByte(p[1] * k) << 16) | (toByte(p[2] * k) << 8) | toByte(p[3] * k);
      }
      dst[mirrorX ? width - 1 - x : x] = px;
    }
  }
  return out;
}

size_t ScaledPictures::bytesOf(const Entry& e) {
  return size_t(e.surface->pitch) * size_t(e.surface->h) + e.runs->from.size() * sizeof(uint16_t) * 2;
}

namespace {
bool g_alive = false;  // plain, so it can be read after the cache itself is gone
}

ScaledPictures& ScaledPictures::instance() {
  static ScaledPictures pictures;
  return pictures;
}

ScaledPictures::ScaledPictures() { g_alive = true; }

ScaledPictures::~ScaledPictures() {
  clear();
  g_alive = false;
}

void ScaledPictures::forget(uint64_t serial) {
  if (!g_alive || serial == 0) return;
  ScaledPictures& p = instance();
  auto it = p.bySerial_.find(serial);
  if (it == p.bySerial_.end()) return;
  for (const Entry& e : it->second) {
    p.bytes_ -= bytesOf(e);
    SDL_FreeSurface(e.surface);
  }
  p.bySerial_.erase(it);
}

size_t ScaledPictures::count() const {
  size_t n = 0;
  for (const auto& [serial, list] : bySerial_) n += list.size();
  return n;
}

void ScaledPictures::clear() {
  for (auto& [serial, list] : bySerial_)
    for (Entry& e : list) SDL_FreeSurface(e.surface);
  bySerial_.clear();
  bytes_ = 0;
}

ScaledPictures::Scaled ScaledPictures::get(uint64_t serial, const std::function<const SDL_Surface*()>& source,
                                           const SDL_Rect& from, int width, int height, bool mirrorX, bool mirrorY) {
  std::vector<Entry>& list = bySerial_[serial];
  for (Entry& e : list)
    if (e.width == width && e.height == height && e.mirrorX == mirrorX && e.mirrorY == mirrorY &&
        SDL_RectEquals(&e.from, &from)) {
      e.lastUsed = frame_;
      return {e.surface, e.runs.get()};
    }
  const SDL_Surface* src = source();
  if (!src) return {};
  SDL_Surface* s = resample(src, from, width, height, mirrorX, mirrorY);
  if (!s) return {};
  ++made_;
  auto runs = std::make_shared<OpaqueRuns>(OpaqueRuns::of(s));
  list.push_back({serial, from, width, height, mirrorX, mirrorY, s, runs, frame_});
  bytes_ += bytesOf(list.back());
  const Scaled made{s, runs.get()};
  trim();
  return made;
}

void ScaledPictures::trim() {
  if (bytes_ <= budget_) return;
  // The longest unused go first; what this frame uses stays even over the budget.
  std::vector<std::pair<uint64_t, uint64_t>> ages;  // (last used, serial)
  for (const auto& [serial, list] : bySerial_)
    for (const Entry& e : list)
      if (e.lastUsed != frame_) ages.emplace_back(e.lastUsed, serial);
  std::sort(ages.begin(), ages.end());
  for (const auto& [used, serial] : ages) {
    if (bytes_ <= budget_) break;
    std::vector<Entry>& list = bySerial_[serial];
    std::erase_if(list, [this, used = used](const Entry& e) {
      if (e.lastUsed != used) return false;
      bytes_ -= bytesOf(e);
      SDL_FreeSurface(e.surface);
      return true;
    });
    if (list.empty()) bySerial_.erase(serial);
  }
}

}  // namespace engine::sdl
