// The program's icon for desktops: a fan of two cards, the game's card back and its wild card,
// on the table's felt. Drawn at each size rather than scaled, so the small ones stay crisp.

#include "tools/assetgen/painters.h"

#include <cmath>
#include <filesystem>

namespace gen {

namespace {

// One card, its centre at (cx, cy), turned by `degrees` (clockwise on screen) and scaled.
void placeTurnedCard(cairo_t* cr, const CardLook& look, double cx, double cy, double degrees, double scale) {
  Saved s(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, degrees * M_PI / 180);
  constexpr double kW = 92, kH = 142;  // the cards' design size
  drawCard(cr, look, -kW * scale / 2, -kH * scale / 2, scale);
}

}  // namespace

void paintAppIcon(Canvas& c) {
  cairo_t* cr = c.cr();
  Saved saved(cr);
  const double k = c.width() / 256.0;
  cairo_scale(cr, k, k);
  // The felt, a rounded square as desktops show icons.
  roundedRect(cr, 8, 8, 240, 240, 44);
  radialGradient(cr, 110, 90, 200, rgb(46, 142, 84), rgb(16, 78, 44));
  cairo_fill_preserve(cr);
  setColor(cr, rgb(10, 52, 30));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  CardLook back;
  back.faceUp = false;
  CardLook wild;
  wild.wild = CardLook::Wild::Joker;
  placeTurnedCard(cr, back, 104, 132, -14, 1.22);
  placeTurnedCard(cr, wild, 152, 128, 10, 1.22);
}

void registerAppIcon(Registry& r) {
  r.pictures["appIcon.png"] = [](Canvas& c, const assets::Entry&) { paintAppIcon(c); };
}

bool writeAppIcon(int size, const std::string& path) {
  Canvas c(size, size);
  paintAppIcon(c);
  cairo_surface_flush(c.surface());
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return c.writePng(path);
}

}  // namespace gen
