#include "engine/backend/sdl/sdl_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// A step per pixel; small enough that 2^24 pixels of them still fit in 64 bits.
inline int64_t toStep(double v) { return int64_t(std::clamp(v, -double(int64_t(1) << 38), double(int64_t(1) << 38))); }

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

// A picture's pixels over `out`, `count` of them, as blendOver does one by one (its exact
// results: a pixel may be drawn by either, depending on where a redrawn area begins).
void blendRow(uint32_t* out, const uint32_t* in, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), alphaBits = _mm_set1_epi32(int(0xff000000u));
  const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  // Two pixels in 16-bit lanes: colours s a + d (255 - a), rounded as blendOver rounds them;
  // the alpha lane a + d (255 - a) / 255, rounded.
  auto blendTwo = [&](__m128i s, __m128i d) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    const __m128i ia = _mm_sub_epi16(c255, a);
    const __m128i dia = _mm_mullo_epi16(d, ia);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(s, a), dia);
    const __m128i colour = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, c128), _mm_srli_epi16(t, 8)), 8);
    const __m128i u = _mm_add_epi16(dia, c128);
    const __m128i alpha = _mm_add_epi16(a, _mm_srli_epi16(_mm_add_epi16(u, _mm_srli_epi16(u, 8)), 8));
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, alpha));
  };
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i sa = _mm_and_si128(s, alphaBits);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xffff) continue;  // all clear
    auto* o = reinterpret_cast<__m128i*>(out + i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaBits)) == 0xffff) {  // all opaque
      _mm_storeu_si128(o, s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(o);
    const __m128i lo = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(o, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i) {
    const uint32_t p = in[i], a = p >> 24;
    if (a == 255)
      out[i] = p;
    else if (a != 0)
      out[i] = blendOver(out[i], p & 0xffffffu, a);
  }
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
  const int bx0 = toPixel(std::floor(minX)), bx1 = toPixel(std::ceil(maxX));
  const int cx0 = std::max(clipX0, bx0), cx1 = std::min(clipX1, bx1);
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
    // The span and its texel steps come from the quad alone, the clip only cuts them, so a
    // part of the frame redrawn under a clip gets exactly the pixels of a whole redraw.
    double lo = bx0, hi = bx1;
    narrow(lu0, ia, 0, w, lo, hi);
    narrow(lv0, ib, 0, h, lo, hi);
    const int start = toPixel(std::ceil(lo));
    const int xs = std::max(cx0, start), xe = std::min(cx1, toPixel(std::ceil(hi)));
    if (xs >= xe) continue;
    auto* row = reinterpret_cast<uint32_t*>(dstPixels + size_t(y) * size_t(dst->pitch));
    // Texel coordinates in 16.16 fixed point, stepped per pixel from the span's own start.
    const double tu = u0 + su * (lu0 + ia * (start + 0.5)), tv = v0 + sv * (lv0 + ib * (start + 0.5));
    const int64_t du = toStep(su * ia * 65536.0), dv = toStep(sv * ib * 65536.0);
    const int64_t skipped = xs - start;
    run(span, row, xs, xe, toFixed(std::floor(tu * 65536.0)) + skipped * du,
        toFixed(std::floor(tv * 65536.0)) + skipped * dv, du, dv);
  }
}

OpaqueRuns OpaqueRuns::of(const SDL_Surface* s) {
  OpaqueRuns r;
  if (!s) return r;
  r.from.resize(size_t(s->h));
  r.to.resize(size_t(s->h));
  r.all = true;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    int bestFrom = 0, bestTo = 0;
    for (int x = 0; x < s->w;) {
      if ((row[x] >> 24) != 255) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < s->w && (row[x] >> 24) == 255) ++x;
      if (x - start > bestTo - bestFrom) {
        bestFrom = start;
        bestTo = x;
      }
    }
    r.from[size_t(y)] = uint16_t(bestFrom);
    r.to[size_t(y)] = uint16_t(bestTo);
    r.all = r.all && bestFrom == 0 && bestTo == s->w;
  }
  return r;
}

void rasterCopy(SDL_Surface* dst, const SDL_Rect& clip, int x, int y, const SDL_Surface* src, const SDL_Rect& from,
                Color4B color, BlendMode blend, const OpaqueRuns* runs) {
  SDL_Rect to{x, y, from.w, from.h}, cut;
  if (!SDL_IntersectRect(&to, &clip, &cut)) return;
  Span span;
  span.colour = (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
  span.alpha = color.a;
  span.src = src;
  span.rx = from.x;
  span.ry = from.y;
  span.rw = from.w;
  span.rh = from.h;
  const bool plainColour = color.r == 255 && color.g == 255 && color.b == 255;
  const bool additive = blend == BlendMode::Additive;
  auto* const dstPixels = static_cast<uint8_t*>(dst->pixels);
  if (plainColour && !additive && color.a == 255) {
    // Most of every frame: a picture as it is over what is below.
    const auto* srcPixels = static_cast<const uint8_t*>(src->pixels);
    for (int row = cut.y; row < cut.y + cut.h; ++row) {
      auto* out = reinterpret_cast<uint32_t*>(dstPixels + size_t(row) * size_t(dst->pitch)) + cut.x;
      const int srcRow = from.y + row - y, srcX = from.x + cut.x - x;
      const auto* in = reinterpret_cast<const uint32_t*>(srcPixels + size_t(srcRow) * size_t(src->pitch)) + srcX;
      // The row's opaque run, in this span's terms, goes across in one copy.
      int runFrom = 0, runTo = 0;
      if (runs) {
        runFrom = std::clamp(int(runs->from[size_t(srcRow)]) - srcX, 0, cut.w);
        runTo = std::clamp(int(runs->to[size_t(srcRow)]) - srcX, runFrom, cut.w);
      }
      blendRow(out, in, runFrom);
      std::copy(in + runFrom, in + runTo, out + runFrom);
      blendRow(out + runTo, in + runTo, cut.w - runTo);
    }
    return;
  }
  const int64_t one = int64_t(1) << 16;
  for (int row = cut.y; row < cut.y + cut.h; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(dstPixels + size_t(row) * size_t(dst->pitch));
    const int64_t fu = int64_t(from.x + (cut.x - x)) * one, fv = int64_t(from.y + (row - y)) * one;
    if (plainColour)
      (additive ? runSpanOf<true, true, true, true> : runSpanOf<true, true, false, true>)(span, out, cut.x, cut.x + cut.w, fu, fv, one, 0);
    else
      (additive ? runSpanOf<true, false, true, true> : runSpanOf<true, false, false, true>)(span, out, cut.x, cut.x + cut.w, fu, fv, one, 0);
  }
}

void rasterFill(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Rect& rect, Color4B color, BlendMode blend) {
  SDL_Rect cut;
  if (!SDL_IntersectRect(&rect, &clip, &cut)) return;
  if (color.a == 255 && blend == BlendMode::Normal) {
    // Plain stores: SDL's fill streams past the cache, and the pixels are drawn over at once.
    const uint32_t px = 0xff000000u | (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
    auto* const pixels = static_cast<uint8_t*>(dst->pixels);
    for (int row = cut.y; row < cut.y + cut.h; ++row) {
      auto* out = reinterpret_cast<uint32_t*>(pixels + size_t(row) * size_t(dst->pitch)) + cut.x;
      std::fill(out, out + cut.w, px);
    }
    return;
  }
  Span span;
  span.colour = (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
  span.alpha = color.a;
  auto* const dstPixels = static_cast<uint8_t*>(dst->pixels);
  for (int row = cut.y; row < cut.y + cut.h; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(dstPixels + size_t(row) * size_t(dst->pitch));
    if (blend == BlendMode::Additive)
      runSpanOf<false, false, true, true>(span, out, cut.x, cut.x + cut.w, 0, 0, 0, 0);
    else
      runSpanOf<false, false, false, true>(span, out, cut.x, cut.x + cut.w, 0, 0, 0, 0);
  }
}

}  // namespace engine::sdl
