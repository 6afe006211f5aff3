#include "engine/backend/sdl/sdl_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::sdl {

namespace {

// x * a / 255, rounded, for bytes.
inline uint32_t mul255(uint32_t x, uint32_t a) {
  const uint32_t t = x * a + 128;
  return (t + (t >> 8)) >> 8;
}

// Narrows [lo, hi) of pixel indices to those whose centre maps into [minT, maxT) along one
// texture axis, where the coordinate is t0 + dt * (x + 0.5).
void narrow(double t0, double dt, double minT, double maxT, double& lo, double& hi) {
  if (dt == 0) {
    const double t = t0;
    if (t < minT || t >= maxT) hi = lo;
    return;
  }
  double a = (minT - t0) / dt - 0.5, b = (maxT - t0) / dt - 0.5;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

// Doubles to ints without overflow, however far off or small a quad is.
inline int64_t toFixed(double v) { return int64_t(std::clamp(v, -1e12, 1e12)); }
inline int toPixel(double v) { return int(std::clamp(v, -1e7, 1e7)); }

struct Span {
  uint32_t colour = 0xffffff;  // tint, 0x00RRGGBB
  uint32_t alpha = 255;        // opacity
  const SDL_Surface* src = nullptr;
  int rx = 0, ry = 0, rw = 1, rh = 1;
};

// d * (255 - a) + s * a per channel, two channels per multiply; the result is opaque where
// either was.
inline uint32_t blendOver(uint32_t d, uint32_t s, uint32_t a) {
  const uint32_t ia = 255 - a;
  uint32_t rb = (s & 0xff00ffu) * a + (d & 0xff00ffu) * ia;
  uint32_t g = (s & 0x00ff00u) * a + (d & 0x00ff00u) * ia;
  rb = ((rb + 0x800080u + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
  g = ((g + 0x8000u + ((g >> 8) & 0xff00u)) >> 8) & 0xff00u;
  const uint32_t da = a + mul255(d >> 24, ia);
  return (da << 24) | rb | g;
}

inline uint32_t addSaturated(uint32_t d, uint32_t s, uint32_t a) {
  const uint32_t r = std::min(255u, ((d >> 16) & 0xff) + mul255((s >> 16) & 0xff, a));
  const uint32_t g = std::min(255u, ((d >> 8) & 0xff) + mul255((s >> 8) & 0xff, a));
  const uint32_t b = std::min(255u, (d & 0xff) + mul255(s & 0xff, a));
  return (d & 0xff000000u) | (r << 16) | (g << 8) | b;
}

inline uint32_t tint(uint32_t p, uint32_t c) {
  return (mul255((p >> 16) & 0xff, (c >> 16) & 0xff) << 16) | (mul255((p >> 8) & 0xff, (c >> 8) & 0xff) << 8) |
         mul255(p & 0xff, c & 0xff);
}

template <bool kTextured, bool kPlainColour, bool kAdditive, bool kRowFixed>
void runSpanOf(const Span& sp, uint32_t* row, int xs, int xe, int64_t fu, int64_t fv, int64_t du, int64_t dv) {
  const auto* pixels = kTextured ? static_cast<const uint8_t*>(sp.src->pixels) : nullptr;
  const size_t pitch = kTextured ? size_t(sp.src->pitch) : 0;
  const int maxX = sp.rx + sp.rw - 1, maxY = sp.ry + sp.rh - 1;
  // Upright quads read one picture row for the whole span.
  const uint32_t* fixedRow =
      kTextured && kRowFixed ? reinterpret_cast<const uint32_t*>(pixels + size_t(int(std::clamp<int64_t>(fv >> 16, sp.ry, maxY))) * pitch)
                             : nullptr;
  for (int x = xs; x < xe; ++x, fu += du, fv += dv) {
    uint32_t colour = sp.colour, a = sp.alpha;
    if constexpr (kTextured) {
      const int tx = int(std::clamp<int64_t>(fu >> 16, sp.rx, maxX));
      const uint32_t* texRow = fixedRow;
      if constexpr (!kRowFixed)
        texRow = reinterpret_cast<const uint32_t*>(pixels + size_t(int(std::clamp<int64_t>(fv >> 16, sp.ry, maxY))) * pitch);
      const uint32_t p = texRow[tx];
      const uint32_t pa = p >> 24;
      if (pa == 0) continue;
      a = a == 255 ? pa : mul255(pa, a);
      colour = kPlainColour ? (p & 0xffffffu) : tint(p, sp.colour);
    }
    uint32_t& d = row[x];
    if constexpr (kAdditive)
      d = addSaturated(d, colour, a);
    else
      d = a == 255 ? (0xff000000u | colour) : blendOver(d, colour, a);
  }
}

template <bool kTextured, bool kPlainColour, bool kAdditive>
void runSpan(const Span& sp, uint32_t* row, int xs, int xe, int64_t fu, int64_t fv, int64_t du, int64_t dv) {
  if (dv == 0)
    runSpanOf<kTextured, kPlainColour, kAdditive, true>(sp, row, xs, xe, fu, fv, du, dv);
  else
    runSpanOf<kTextured, kPlainColour, kAdditive, false>(sp, row, xs, xe, fu, fv, du, dv);
}

}  // namespace

void rasterQuad(SDL_Surface* dst, const SDL_Rect& clip, const Quad& q, float scale, const SDL_Surface* src) {
  const AffineTransform& t = q.toWorld;
  const double s = scale, H = dst->h;
  // Local (u, v) to pixel (X, Y): X = s(a u + c v + tx), Y = H - s(b u + d v + ty).
  const double ma = s * t.a, mc = s * t.c, mx = s * t.tx;
  const double mb = -s * t.b, md = -s * t.d, my = H - s * t.ty;
  const double det = ma * md - mb * mc;
  if (!std::isfinite(det) || !std::isfinite(mx) || !std::isfinite(my) || std::abs(det) < 1e-12) return;
  // Pixel to local.
  const double ia = md / det, ic = -mc / det, ib = -mb / det, id = ma / det;
  const double w = q.size.width, h = q.size.height;

  // Local to texel: u in [0, w) across the source rectangle, v = 0 at its bottom row.
  double su = 0, u0 = 0, sv = 0, v0 = 0;  // texel = u0 + su * u, texelY = v0 + sv * v
  int rx = 0, ry = 0, rw = 1, rh = 1;
  if (src) {
    rx = int(std::lround(q.source.getMinX()));
    ry = int(std::lround(q.source.getMinY()));
    rw = std::max(1, int(std::lround(q.source.size.width)));
    rh = std::max(1, int(std::lround(q.source.size.height)));
    rx = std::clamp(rx, 0, src->w - 1);
    ry = std::clamp(ry, 0, src->h - 1);
    rw = std::min(rw, src->w - rx);
    rh = std::min(rh, src->h - ry);
    su = q.flipX ? -rw / w : rw / w;
    u0 = q.flipX ? rx + rw : rx;
    sv = q.flipY ? rh / h : -rh / h;
    v0 = q.flipY ? ry : ry + rh;
  }

  // Bounding box of the corners, inside the clip.
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
  for (const Vec2 c : {Vec2{0, 0}, Vec2{q.size.width, 0}, Vec2{0, q.size.height}, Vec2{q.size.width, q.size.height}}) {
    const double X = ma * c.x + mc * c.y + mx, Y = mb * c.x + md * c.y + my;
    minX = std::min(minX, X); maxX = std::max(maxX, X);
    minY = std::min(minY, Y); maxY = std::max(maxY, Y);
  }
  // A clip may lie beyond the surface (a node parked to the side): only the surface's pixels
  // are written.
  const int clipX0 = std::max(clip.x, 0), clipX1 = std::min(clip.x + clip.w, dst->w);
  const int clipY0 = std::max(clip.y, 0), clipY1 = std::min(clip.y + clip.h, dst->h);
  const int y0 = std::max(clipY0, toPixel(std::floor(minY))), y1 = std::min(clipY1, toPixel(std::ceil(maxY)));
  const int cx0 = std::max(clipX0, toPixel(std::floor(minX))), cx1 = std::min(clipX1, toPixel(std::ceil(maxX)));
  if (y0 >= y1 || cx0 >= cx1) return;

  Span span;
  span.colour = (uint32_t(q.color.r) << 16) | (uint32_t(q.color.g) << 8) | q.color.b;
  span.alpha = q.color.a;
  span.src = src;
  span.rx = rx; span.ry = ry; span.rw = rw; span.rh = rh;
  const bool plainColour = q.color.r == 255 && q.color.g == 255 && q.color.b == 255;
  const bool additive = q.blend == BlendMode::Additive;
  void (*run)(const Span&, uint32_t*, int, int, int64_t, int64_t, int64_t, int64_t);
  if (!src)
    run = additive ? &runSpan<false, false, true> : &runSpan<false, false, false>;
  else if (plainColour)
    run = additive ? &runSpan<true, true, true> : &runSpan<true, true, false>;
  else
    run = additive ? &runSpan<true, false, true> : &runSpan<true, false, false>;

  auto* const dstPixels = static_cast<uint8_t*>(dst->pixels);
  for (int y = y0; y < y1; ++y) {
    // Local coordinates of the centre of pixel x in this row: u = lu0 + ia (x + 0.5), v likewise.
    const double py = y + 0.5;
    const double lu0 = -ia * mx + ic * (py - my), lv0 = -ib * mx + id * (py - my);
    double lo = cx0, hi = cx1;
    narrow(lu0, ia, 0, w, lo, hi);
    narrow(lv0, ib, 0, h, lo, hi);
    const int xs = std::max(cx0, toPixel(std::ceil(lo))), xe = std::min(cx1, toPixel(std::ceil(hi)));
    if (xs >= xe) continue;
    auto* row = reinterpret_cast<uint32_t*>(dstPixels + size_t(y) * size_t(dst->pitch));
    // Texel coordinates in 16.16 fixed point, stepped per pixel.
    const double tu = u0 + su * (lu0 + ia * (xs + 0.5)), tv = v0 + sv * (lv0 + ib * (xs + 0.5));
    run(span, row, xs, xe, toFixed(std::floor(tu * 65536.0)), toFixed(std::floor(tv * 65536.0)),
        toFixed(su * ia * 65536.0), toFixed(sv * ib * 65536.0));
  }
}

}  // namespace engine::sdl
