// The painter registry, the picture cache and the placing helpers shared by composed pictures.

#include "tools/assetgen/painters.h"

#include <cmath>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace gen {
namespace {

// Paints each manifest picture by looking up its entry's pattern in a registry of painters, and
// keeps finished pictures by name. A request goes from picture() through the cache to
// renderPicture(), which hands the painter a canvas of the entry's size. The options, registry and
// cache are function-local statics, each built on first use. Only the cache has a lock, so options
// should be set before other threads read them.
Options& mutableOptions() {
  static Options o;
  return o;
}

Registry build() {
  Registry r;
  registerCards(r);
  registerCourts(r);
  registerBacks(r);
  registerBackgrounds(r);
  registerUi(r);
  registerScreens(r);
  registerFlags(r);
  registerParticles(r);
  registerSounds(r);
  registerAppIcon(r);
  return r;
}

struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const Canvas>> pictures;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

const Options& options() { return mutableOptions(); }
void setOptions(Options o) { mutableOptions() = std::move(o); }

const Registry& registry() {
  // Built during the first call, so a register function must not call registry() itself, as that
  // would re-enter the initialisation.
  static const Registry r = build();
  return r;
}

std::unique_ptr<Canvas> renderPicture(const assets::Entry& e) {
  const auto& pictures = registry().pictures;
  // The key is the pattern, not the name: "tuto_1.png" and "tuto_2.png" share one painter, which
  // tells them apart by args.
  auto it = pictures.find(e.pattern);
  if (it == pictures.end()) throw std::runtime_error("no painter for " + e.pattern);
  auto canvas = std::make_unique<Canvas>(e.size.width, e.size.height);
  it->second(*canvas, e);
  cairo_surface_flush(canvas->surface());
  return canvas;
}

std::shared_ptr<const Canvas> picture(const std::string& name) {
  Cache& c = cache();
  {
    // The lock ends before drawing, because a painter may ask for other pictures and std::mutex
    // cannot be locked twice by one thread.
    std::lock_guard lock(c.mutex);
    auto it = c.pictures.find(name);
    if (it != c.pictures.end()) return it->second;
  }
  const assets::Entry* e = assets::find(name);
  if (e == nullptr) throw std::runtime_error("not in the manifest: " + name);
  std::shared_ptr<const Canvas> made = renderPicture(*e);
  std::lock_guard lock(c.mutex);
  // Two threads may draw the same name at once; emplace keeps the first result and both callers
  // get that one.
  return c.pictures.emplace(name, std::move(made)).first->second;
}

void placePicture(cairo_t* cr, const Canvas& pic, double cx, double cy, double scale,
                  bool upsideDown, double opacity) {
  Saved s(cr);
  cairo_translate(cr, cx, cy);
  if (upsideDown) cairo_rotate(cr, M_PI);
  cairo_scale(cr, scale, scale);
  // The offset puts the picture's middle at the origin, so the turn and scale above act around
  // (cx, cy).
  cairo_set_source_surface(cr, pic.surface(), -pic.width() / 2.0, -pic.height() / 2.0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  if (opacity >= 1)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, opacity);
}

void placeTinted(cairo_t* cr, const Canvas& pic, double cx, double cy, double scale, bool upsideDown,
                 Rgb tint) {
  // Multiply the premultiplied channels by the tint, as a sprite colour does.
  Canvas tinted(pic.width(), pic.height());
  cairo_surface_flush(pic.surface());
  const unsigned char* src = cairo_image_surface_get_data(pic.surface());
  unsigned char* dst = cairo_image_surface_get_data(tinted.surface());
  const int stride = cairo_image_surface_get_stride(pic.surface());
  const double k[3] = {tint.b, tint.g, tint.r};  // little-endian ARGB32: B, G, R, A
  for (int y = 0; y < pic.height(); ++y) {
    for (int x = 0; x < pic.width(); ++x) {
      const int i = y * stride + x * 4;
      // Adding 0.5 rounds to the nearest value. Tint channels must lie in 0 to 1, which also keeps
      // each colour within its alpha.
      for (int ch = 0; ch < 3; ++ch) dst[i + ch] = static_cast<unsigned char>(src[i + ch] * k[ch] + 0.5);
      dst[i + 3] = src[i + 3];
    }
  }
  // The bytes were written behind cairo's back, so it must be told before the surface is used as a
  // source.
  cairo_surface_mark_dirty(tinted.surface());
  placePicture(cr, tinted, cx, cy, scale, upsideDown);
}

void diamondPath(cairo_t* cr, double x, double y, double dw, double dh) {
  cairo_move_to(cr, x, y - dh / 2);
  cairo_line_to(cr, x + dw / 2, y);
  cairo_line_to(cr, x, y + dh / 2);
  cairo_line_to(cr, x - dw / 2, y);
  cairo_close_path(cr);
}

}  // namespace gen
