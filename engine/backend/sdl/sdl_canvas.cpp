#include "engine/backend/sdl/sdl_canvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/backend/sdl/sdl_internal.h"
#include "engine/backend/sdl/sdl_raster.h"
#include "engine/backend/sdl/sdl_scaler.h"
#include "engine/core/director.h"

namespace engine {

namespace {

// The pixels whose centres an upright quad covers, as the rasteriser takes them.
struct Covered {
  int x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};
Covered coveredPixels(const Quad& q, double scale, double height) {
  const AffineTransform& t = q.toWorld;
  const double xa = scale * t.tx, xb = scale * (t.tx + t.a * q.size.width);
  const double ya = height - scale * t.ty, yb = height - scale * (t.ty + t.d * q.size.height);
  auto edge = [](double v) { return int(std::clamp(std::ceil(v - 0.5), -1e7, 1e7)); };
  return {edge(std::min(xa, xb)), edge(std::min(ya, yb)), edge(std::max(xa, xb)), edge(std::max(ya, yb))};
}

// The part of an upright quad's picture it shows, in the picture's pixels; empty outside it.
SDL_Rect sourcePixels(const Quad& q, int width, int height) {
  SDL_Rect from{int(std::lround(q.source.getMinX())), int(std::lround(q.source.getMinY())),
                int(std::lround(q.source.size.width)), int(std::lround(q.source.size.height))};
  const SDL_Rect whole{0, 0, width, height};
  if (!SDL_IntersectRect(&from, &whole, &from)) return {0, 0, 0, 0};
  return from;
}

// Drawn at its own size, give or take the rounding of a pixel, and not mirrored: copied as it
// is, so text and art drawn one to one stay sharp.
bool drawnOneToOne(const Covered& c, const SDL_Rect& from, bool mirrorX, bool mirrorY) {
  return !mirrorX && !mirrorY && std::abs(c.x1 - c.x0 - from.w) <= 1 && std::abs(c.y1 - c.y0 - from.h) <= 1;
}

// The longest run of rows whose `[x0, x1)` part is all opaque, in rows of `runs` from `y0`
// to `y1`: [first, last).
std::pair<int, int> opaqueRows(const sdl::OpaqueRuns& runs, int x0, int x1, int y0, int y1) {
  int best0 = 0, best1 = 0;
  for (int y = y0; y < y1;) {
    auto full = [&](int row) { return runs.from[size_t(row)] <= x0 && runs.to[size_t(row)] >= x1; };
    if (!full(y)) {
      ++y;
      continue;
    }
    const int start = y;
    while (y < y1 && full(y)) ++y;
    if (y - start > best1 - best0) {
      best0 = start;
      best1 = y;
    }
  }
  return {best0, best1};
}

}  // namespace

struct SdlCanvas::Impl {
  // Exactly one of the two: pixels of our own, or an SDL renderer.
  SDL_Surface* surface = nullptr;
  bool ownsSurface = false;
  SDL_Renderer* renderer = nullptr;
  bool ownsRenderer = false;
  uint64_t serial = 0;
  float scale = 1;
  std::vector<SDL_Rect> clips;
  SDL_Rect base{0, 0, 0, 0};  // pixels: the part of the frame being drawn
  std::vector<SDL_Rect> reach;    // redraw's scratch: where each item can draw
  std::vector<size_t> touching;   // and which reach the area at hand
  std::vector<SDL_Rect> insides;  // each item's opaque inside, once asked for
  std::vector<bool> insideKnown;
  std::vector<size_t> rowStart;   // for each row of an area, the place in `touching` drawing starts
  std::vector<std::pair<int, size_t>> bands;  // an area's bands: first row, start
  std::vector<int> cuts;                      // and where its columns meet

  int pixelWidth() const {
    if (surface) return surface->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return w;
  }
  int pixelHeight() const {
    if (surface) return surface->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return h;
  }
  SDL_Rect clip() const { return clips.empty() ? base : clips.back(); }
  void drawPixels(const Quad& q);
  // The largest rectangle of rows across the item where it draws only opaque pixels (the
  // inside of a card, between its rounded corners); empty when it cannot tell.
  SDL_Rect opaqueInside(const DrawItem& item);
  // opaqueInside, asked once an item a redraw.
  const SDL_Rect& insideOf(const std::vector<DrawItem>& items, size_t i) {
    if (!insideKnown[i]) {
      insides[i] = opaqueInside(items[i]);
      insideKnown[i] = true;
    }
    return insides[i];
  }
  // Redraws `area` from the items of `touching` (indices into `items`), in columns cut where
  // opaque insides begin and end, each band of a column's rows from the topmost item opaque
  // across the whole band (a card of a pile, the felt), or from the felt's colour up where
  // none is.
  void redrawArea(const std::vector<DrawItem>& items, const SDL_Rect& area, Color4B clear);
  void redrawColumn(const std::vector<DrawItem>& items, const SDL_Rect& column, Color4B clear);
  void drawBand(const std::vector<DrawItem>& items, const SDL_Rect& band, size_t start, Color4B clear);
  void drawWithRenderer(const Quad& q);
  void pushClip(const Rect& r);
  void popClip();
  void drawQuad(const Quad& q) {
    if (q.color.a != 0 && q.size.width != 0 && q.size.height != 0) drawPixels(q);
  }
  ~Impl() {
    sdl::unregisterRenderer(serial);
    if (ownsRenderer && renderer) SDL_DestroyRenderer(renderer);
    if (ownsSurface && surface) SDL_FreeSurface(surface);
  }
};

SdlCanvas::SdlCanvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->serial = sdl::registerRenderer();
  if (impl_->renderer) SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
  if (impl_->surface) impl_->base = {0, 0, impl_->surface->w, impl_->surface->h};
}

SdlCanvas::~SdlCanvas() = default;

std::unique_ptr<SdlCanvas> SdlCanvas::createOffscreen(int width, int height, std::string* error) {
  auto fail = [&](const char* what) -> std::unique_ptr<SdlCanvas> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (width <= 0 || height <= 0) return fail("offscreen canvas of no size");
  auto impl = std::make_unique<Impl>();
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, sdl::kPictureFormat);
  if (!impl->surface) return fail("cannot make offscreen surface");
  impl->ownsSurface = true;
  return std::make_unique<SdlCanvas>(std::move(impl));
}

int SdlCanvas::width() const { return impl_->pixelWidth(); }
int SdlCanvas::height() const { return impl_->pixelHeight(); }

void SdlCanvas::beginFrame(float scale, Color4B clear) {
  impl_->scale = scale;
  impl_->clips.clear();
  if (impl_->surface) {
    sdl::ScaledPictures::instance().nextFrame();
    impl_->base = {0, 0, impl_->surface->w, impl_->surface->h};
    sdl::rasterFill(impl_->surface, impl_->base, impl_->base, {clear.r, clear.g, clear.b, 255}, BlendMode::Normal);
    return;
  }
  SDL_RenderSetClipRect(impl_->renderer, nullptr);
  SDL_SetRenderDrawColor(impl_->renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(impl_->renderer);
}

namespace {
void setModulation(SDL_Texture* tex, SDL_BlendMode mode, Color4B c) {
  SDL_SetTextureBlendMode(tex, mode);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  // The game marks pictures with opacities of 253 and 254, which look opaque; drawing them
  // unmodulated keeps the software blitter on its fast path.
  SDL_SetTextureAlphaMod(tex, c.a >= 253 ? 255 : c.a);
}
}  // namespace

void SdlCanvas::drawQuad(const Quad& q) {
  if (q.color.a == 0 || q.size.width == 0 || q.size.height == 0) return;
  if (impl_->surface)
    impl_->drawPixels(q);
  else
    impl_->drawWithRenderer(q);
}

void SdlCanvas::Impl::drawPixels(const Quad& quad) {
  sdl::TextureData* data = nullptr;
  if (quad.texture) {
    data = dynamic_cast<sdl::TextureData*>(quad.texture->backendData());
    if (!data || data->width() <= 0 || data->height() <= 0) return;
  }
  // The picture's own pixels, read now if they went while the window rested.
  auto pixels = [&data]() -> const SDL_Surface* { return data ? data->pixels() : nullptr; };
  // The game marks pictures with opacities of 253 and 254, which look opaque: they are drawn
  // opaque, as a renderer does, so their pixels can be copied.
  Quad q = quad;
  if (q.color.a >= 253) q.color.a = 255;
  const SDL_Rect cut = clip();
  const AffineTransform& t = q.toWorld;
  if (t.b != 0 || t.c != 0) {
    // Turned quads (a shaking card, a spinning particle) are sampled where they land.
    if (data) data->drawnAsItIs();
    const SDL_Surface* src = pixels();
    if (data && !src) return;
    sdl::rasterQuad(surface, cut, q, scale, src);
    return;
  }
  const Covered c = coveredPixels(q, scale, surface->h);
  if (c.empty()) return;
  const int x0 = c.x0, y0 = c.y0, w = c.x1 - c.x0, h = c.y1 - c.y0;
  if (!data) {
    sdl::rasterFill(surface, cut, {x0, y0, w, h}, q.color, q.blend);
    return;
  }
  SDL_Rect from = sourcePixels(q, data->width(), data->height());
  if (SDL_RectEmpty(&from)) return;
  const bool mirrorX = q.flipX != (t.a < 0), mirrorY = q.flipY != (t.d < 0);
  if (drawnOneToOne(c, from, mirrorX, mirrorY)) {
    from.w = std::min(from.w, w);
    from.h = std::min(from.h, h);
    data->drawnAsItIs();
    const SDL_Surface* src = pixels();
    if (!src) return;
    sdl::rasterCopy(surface, cut, x0, y0, src, from, q.color, q.blend, &data->opaqueRuns());
    return;
  }
  const auto scaled = sdl::ScaledPictures::instance().get(q.texture->serial(), pixels, from, w, h, mirrorX, mirrorY);
  if (!scaled.surface) return;
  sdl::rasterCopy(surface, cut, x0, y0, scaled.surface, {0, 0, w, h}, q.color, q.blend, scaled.runs);
}

SDL_Rect SdlCanvas::Impl::opaqueInside(const DrawItem& item) {
  const Quad& q = item.quad;
  const AffineTransform& t = q.toWorld;
  constexpr SDL_Rect kNone{0, 0, 0, 0};
  if (q.blend != BlendMode::Normal || q.color.a < 253 || t.b != 0 || t.c != 0) return kNone;
  const Covered c = coveredPixels(q, scale, surface->h);
  if (c.empty()) return kNone;
  SDL_Rect inside{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
  if (q.texture) {
    auto* data = dynamic_cast<sdl::TextureData*>(q.texture->backendData());
    if (!data || data->width() <= 0 || data->height() <= 0) return kNone;
    SDL_Rect from = sourcePixels(q, data->width(), data->height());
    if (SDL_RectEmpty(&from)) return kNone;
    const bool mirrorX = q.flipX != (t.a < 0), mirrorY = q.flipY != (t.d < 0);
    // The rows of what drawPixels copies: the picture itself or its scaled copy.
    std::pair<int, int> rows;
    if (drawnOneToOne(c, from, mirrorX, mirrorY)) {
      if (!data->pixels()) return kNone;
      const int w = std::min(from.w, inside.w), h = std::min(from.h, inside.h);
      rows = opaqueRows(data->opaqueRuns(), from.x, from.x + w, from.y, from.y + h);
      rows = {rows.first - from.y, rows.second - from.y};
      inside.w = w;
    } else {
      auto pixels = [data]() -> const SDL_Surface* { return data->pixels(); };
      const auto scaled =
          sdl::ScaledPictures::instance().get(q.texture->serial(), pixels, from, inside.w, inside.h, mirrorX, mirrorY);
      if (!scaled.surface || !scaled.runs) return kNone;
      rows = opaqueRows(*scaled.runs, 0, inside.w, 0, inside.h);
    }
    inside.y += rows.first;
    inside.h = rows.second - rows.first;
  }
  if (item.clipped) {
    const PixelRect p = toPixels(item.clip, scale, {float(surface->w), float(surface->h)});
    const SDL_Rect clip{p.x, p.y, p.w, p.h};
    if (!SDL_IntersectRect(&inside, &clip, &inside)) return kNone;
  }
  return inside;
}

void SdlCanvas::Impl::redrawArea(const std::vector<DrawItem>& items, const SDL_Rect& area, Color4B clear) {
  // Cut into columns at the sides of the opaque insides that cross the area (a pile's cards
  // share theirs), so that each column's bands can start at the card that hides them.
  constexpr int kThinColumn = 4;
  constexpr size_t kMostColumns = 8;
  const int x0 = area.x, x1 = area.x + area.w;
  // Items under the topmost one that hides the whole area cut nothing: nothing of them shows.
  size_t lowest = touching.size();
  while (lowest > 0) {
    const SDL_Rect& in = insideOf(items, touching[lowest - 1]);
    if (in.x <= x0 && in.x + in.w >= x1 && in.y <= area.y && in.y + in.h >= area.y + area.h) break;
    --lowest;
  }
  lowest = lowest > 0 ? lowest - 1 : 0;
  cuts.clear();
  for (size_t k = lowest; k < touching.size(); ++k) {
    const SDL_Rect& in = insideOf(items, touching[k]);
    if (SDL_RectEmpty(&in) || in.y >= area.y + area.h || in.y + in.h <= area.y) continue;
    for (const int x : {in.x, in.x + in.w})
      if (x > x0 && x < x1) cuts.push_back(x);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  int from = x0;
  size_t columns = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const int to = i < cuts.size() ? cuts[i] : x1;
    if (to - from < kThinColumn && to != x1) continue;  // a thin column goes with the next
    if (i < cuts.size() && x1 - to < kThinColumn) continue;  // ... and the last with the one before
    if (++columns > kMostColumns) {
      redrawColumn(items, {from, area.y, x1 - from, area.h}, clear);
      return;
    }
    redrawColumn(items, {from, area.y, to - from, area.h}, clear);
    from = to;
  }
}

void SdlCanvas::Impl::redrawColumn(const std::vector<DrawItem>& items, const SDL_Rect& area, Color4B clear) {
  constexpr size_t kNone = ~size_t(0);
  rowStart.assign(size_t(area.h), kNone);
  int open = area.h;  // rows not yet hidden
  for (size_t k = touching.size(); k > 0 && open > 0; --k) {
    const SDL_Rect& in = insideOf(items, touching[k - 1]);
    if (SDL_RectEmpty(&in) || in.x > area.x || in.x + in.w < area.x + area.w) continue;
    const int r0 = std::max(in.y, area.y) - area.y, r1 = std::min(in.y + in.h, area.y + area.h) - area.y;
    for (int r = r0; r < r1; ++r)
      if (rowStart[size_t(r)] == kNone) {
        rowStart[size_t(r)] = k - 1;
        --open;
      }
  }
  // A band costs each of its items a setting up: bands of a few rows are drawn with the band
  // below or above them from the lower start (drawing from lower down is only more drawing).
  constexpr int kThinBand = 4;
  auto lower = [](size_t a, size_t b) { return a == kNone || b == kNone ? kNone : std::min(a, b); };
  bands.clear();
  for (int r = 0; r < area.h;) {
    int e = r;
    while (e < area.h && rowStart[size_t(e)] == rowStart[size_t(r)]) ++e;
    const size_t start = rowStart[size_t(r)];
    if (!bands.empty() && (e - r < kThinBand || r - bands.back().first < kThinBand))
      bands.back().second = lower(bands.back().second, start);
    else
      bands.push_back({r, start});
    r = e;
  }
  for (size_t b = 0; b < bands.size(); ++b) {
    const int r0 = bands[b].first, r1 = b + 1 < bands.size() ? bands[b + 1].first : area.h;
    drawBand(items, {area.x, area.y + r0, area.w, r1 - r0}, bands[b].second, clear);
  }
}

void SdlCanvas::Impl::drawBand(const std::vector<DrawItem>& items, const SDL_Rect& band, size_t start, Color4B clear) {
  base = band;
  clips.clear();
  if (start == ~size_t(0)) {
    sdl::rasterFill(surface, band, band, {clear.r, clear.g, clear.b, 255}, BlendMode::Normal);
    start = 0;
  }
  for (size_t k = start; k < touching.size(); ++k) {
    if (!SDL_HasIntersection(&reach[touching[k]], &band)) continue;
    const DrawItem& item = items[touching[k]];
    if (item.clipped) pushClip(item.clip);
    drawQuad(item.quad);
    if (item.clipped) popClip();
  }
}

void SdlCanvas::Impl::drawWithRenderer(const Quad& q) {
  const AffineTransform& t = q.toWorld;
  const bool upright = t.b == 0 && t.c == 0;
  SDL_Texture* tex = nullptr;
  if (q.texture) {
    tex = sdl::textureFor(*q.texture, renderer, serial);
    if (!tex) return;
  }
  const float s = scale;
  const float h = float(pixelHeight());
  const SDL_BlendMode mode = q.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (upright) {
    // Upright quads (nearly all of them) go through the plain copy, which the software renderer
    // does many times faster than a textured shape.
    const float x0 = t.tx * s, x1 = (t.tx + t.a * q.size.width) * s;
    const float y0 = h - (t.ty + t.d * q.size.height) * s, y1 = h - t.ty * s;
    const SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    if (!tex) {
      // An opaque fill needs no blending: a plain fill is far cheaper in software.
      const bool opaque = q.color.a == 255 && q.blend == BlendMode::Normal;
      SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : mode);
      SDL_SetRenderDrawColor(renderer, q.color.r, q.color.g, q.color.b, q.color.a);
      SDL_RenderFillRectF(renderer, &dst);
      return;
    }
    const SDL_Rect src{int(std::lround(q.source.getMinX())), int(std::lround(q.source.getMinY())),
                       int(std::lround(q.source.size.width)), int(std::lround(q.source.size.height))};
    const bool mirrorX = q.flipX != (t.a < 0), mirrorY = q.flipY != (t.d < 0);
    const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
    setModulation(tex, mode, q.color);
    // The software renderer mirrors through a temporary copy: only pay for it when mirroring.
    if (flip == 0)
      SDL_RenderCopyF(renderer, tex, &src, &dst);
    else
      SDL_RenderCopyExF(renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  // Corners in local space, counter-clockwise from the lower left; texture rows run from the top.
  const Vec2 local[4] = {{0, 0}, {q.size.width, 0}, {q.size.width, q.size.height}, {0, q.size.height}};
  float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  if (q.texture) {
    const float tw = float(q.texture->getWidth()), th = float(q.texture->getHeight());
    u0 = q.source.getMinX() / tw;
    u1 = q.source.getMaxX() / tw;
    v0 = q.source.getMaxY() / th;  // bottom of the picture at local y = 0
    v1 = q.source.getMinY() / th;
    if (q.flipX) std::swap(u0, u1);
    if (q.flipY) std::swap(v0, v1);
  }
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  SDL_Vertex v[4];
  const SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
  for (int i = 0; i < 4; ++i) {
    const Vec2 w = q.toWorld.apply(local[i]);
    v[i].position = {w.x * s, h - w.y * s};
    v[i].color = c;
    v[i].tex_coord = {us[i], vs[i]};
  }
  // SDL's software renderer draws an upright rectangle as a plain copy, which cannot swap the
  // picture's axes: a quarter turn came out mirrored. A hundredth of a pixel keeps it a shape.
  if (std::abs(t.a) < 1e-6f && std::abs(t.d) < 1e-6f) v[2].position.x += 0.01f;
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);  // the vertices carry the tint here
    SDL_SetTextureAlphaMod(tex, 255);
  }
  if (tex)
    SDL_SetTextureBlendMode(tex, mode);
  else
    SDL_SetRenderDrawBlendMode(renderer, mode);
  SDL_RenderGeometry(renderer, tex, v, 4, indices, 6);
}

void SdlCanvas::pushClip(const Rect& r) { impl_->pushClip(r); }

void SdlCanvas::Impl::pushClip(const Rect& r) {
  const float s = scale;
  const float h = float(pixelHeight());
  const int x0 = int(std::floor(r.getMinX() * s)), x1 = int(std::ceil(r.getMaxX() * s));
  const int y0 = int(std::floor(h - r.getMaxY() * s)), y1 = int(std::ceil(h - r.getMinY() * s));
  SDL_Rect c{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (!clips.empty() || surface) {
    const SDL_Rect outer = clip();
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&c, &outer, &out)) out = {0, 0, 0, 0};
    c = out;
  }
  clips.push_back(c);
  if (renderer) SDL_RenderSetClipRect(renderer, &c);
}

void SdlCanvas::popClip() { impl_->popClip(); }

void SdlCanvas::Impl::popClip() {
  if (clips.empty()) return;
  clips.pop_back();
  if (renderer) SDL_RenderSetClipRect(renderer, clips.empty() ? nullptr : &clips.back());
}

void SdlCanvas::drawFrame(Director& director, float scale) {
  beginFrame(scale);
  director.drawScene(*this);
  // A clip left open by a node must not leak into the next frame.
  impl_->clips.clear();
  if (impl_->renderer) SDL_RenderSetClipRect(impl_->renderer, nullptr);
}

void SdlCanvas::redraw(const DisplayList& frame, const std::vector<PixelRect>& areas, float scale, Color4B clear) {
  if (!impl_->surface) {
    beginFrame(scale, clear);
    frame.replay(*this);
    impl_->clips.clear();
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    return;
  }
  impl_->scale = scale;
  sdl::ScaledPictures::instance().nextFrame();
  const Size size{float(impl_->surface->w), float(impl_->surface->h)};
  const SDL_Rect whole{0, 0, impl_->surface->w, impl_->surface->h};
  const std::vector<DrawItem>& items = frame.items();
  // Where each item can draw, once for all the areas.
  std::vector<SDL_Rect>& reach = impl_->reach;
  reach.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const PixelRect px = toPixels(items[i].bounds, scale, size);
    reach[i] = {px.x, px.y, px.w, px.h};
  }
  impl_->insides.resize(items.size());
  impl_->insideKnown.assign(items.size(), false);
  std::vector<size_t>& touching = impl_->touching;
  for (const PixelRect& area : areas) {
    const SDL_Rect want{area.x, area.y, area.w, area.h};
    SDL_Rect cut;
    if (!SDL_IntersectRect(&want, &whole, &cut)) continue;
    touching.clear();
    for (size_t i = 0; i < items.size(); ++i)
      if (!SDL_RectEmpty(&reach[i]) && SDL_HasIntersection(&reach[i], &cut)) touching.push_back(i);
    impl_->redrawArea(items, cut, clear);
  }
  impl_->clips.clear();
  impl_->base = whole;
}

bool SdlCanvas::savePNG(const std::string& path, std::string* error) const {
  const int w = width(), h = height();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) {
    if (error) *error = SDL_GetError();
    return false;
  }
  bool ok = impl_->surface
                ? SDL_ConvertPixels(w, h, impl_->surface->format->format, impl_->surface->pixels, impl_->surface->pitch,
                                    SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0
                : SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (ok) {
    // The frame is opaque on screen, whatever alpha the cleared canvas holds.
    auto* p = static_cast<unsigned char*>(shot->pixels);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[size_t(y) * size_t(shot->pitch) + size_t(x) * 4 + 3] = 255;
    ok = IMG_SavePNG(shot, path.c_str()) == 0;
  }
  if (!ok && error) *error = "cannot write " + path + ": " + SDL_GetError();
  SDL_FreeSurface(shot);
  return ok;
}

Color4B SdlCanvas::readPixel(int x, int y) const {
  unsigned char px[4] = {0, 0, 0, 0};
  if (impl_->surface) {
    if (x < 0 || y < 0 || x >= impl_->surface->w || y >= impl_->surface->h) return {0, 0, 0, 0};
    const auto* row = static_cast<const uint8_t*>(impl_->surface->pixels) + size_t(y) * size_t(impl_->surface->pitch);
    SDL_ConvertPixels(1, 1, impl_->surface->format->format, row + size_t(x) * 4, 4, SDL_PIXELFORMAT_RGBA32, px, 4);
    return {px[0], px[1], px[2], px[3]};
  }
  SDL_Rect r{x, y, 1, 1};
  SDL_RenderReadPixels(impl_->renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
  return {px[0], px[1], px[2], px[3]};
}

std::vector<unsigned char> SdlCanvas::readPixels() const {
  const int w = width(), h = height();
  std::vector<unsigned char> out(size_t(w) * size_t(h) * 4);
  if (impl_->surface)
    SDL_ConvertPixels(w, h, impl_->surface->format->format, impl_->surface->pixels, impl_->surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, out.data(), w * 4);
  else
    SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4);
  return out;
}

namespace sdl {
std::unique_ptr<SdlCanvas> wrapRenderer(SDL_Renderer* renderer) {
  auto impl = std::make_unique<SdlCanvas::Impl>();
  impl->renderer = renderer;
  return std::make_unique<SdlCanvas>(std::move(impl));
}
std::unique_ptr<SdlCanvas> wrapSurface(SDL_Surface* surface) {
  if (!surface || surface->format->BytesPerPixel != 4) return nullptr;
  auto impl = std::make_unique<SdlCanvas::Impl>();
  impl->surface = surface;
  return std::make_unique<SdlCanvas>(std::move(impl));
}
SDL_Renderer* rendererOf(SdlCanvas& canvas) { return canvas.impl().renderer; }
}  // namespace sdl

void dropScaledPictures() { sdl::ScaledPictures::instance().clear(); }

bool saveSceneScreenshot(Director& director, const std::string& path, float scale, std::string* error) {
  const Size visible = director.getVisibleSize();
  auto canvas = SdlCanvas::createOffscreen(int(std::lround(visible.width * scale)),
                                           int(std::lround(visible.height * scale)), error);
  if (!canvas) return false;
  canvas->drawFrame(director, scale);
  return canvas->savePNG(path, error);
}

}  // namespace engine
