#pragma once
// Drawing helpers over cairo and pango shared by every painter: colours, shapes, gradients,
// fitted text and noise. Coordinates are cairo's (y down) unless a function says otherwise.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace gen {

struct Rgb {
  double r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

Rgb rgb(int r, int g, int b, int a = 255);
Rgb hex(std::uint32_t rrggbb, double alpha = 1.0);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);  // towards white
Rgb darker(Rgb c, double t);   // towards black
Rgb withAlpha(Rgb c, double a);
Rgb hsv(double hueDegrees, double s, double v, double a = 1.0);

// The UI's text colour on light panels.
inline const Rgb kInk = {61 / 255.0, 16 / 255.0, 30 / 255.0, 1};

// An ARGB32 picture with its own cairo context.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool writePng(const std::string& path) const;

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Saves and restores the cairo state around a scope.
class Saved {
 public:
  explicit Saved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
  ~Saved() { cairo_restore(cr_); }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

 private:
  cairo_t* cr_;
};

void setColor(cairo_t* cr, Rgb c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pill(cairo_t* cr, double x, double y, double w, double h);
void circle(cairo_t* cr, double cx, double cy, double r);
// A star of `points` tips between radii rOuter and rInner, first tip straight up.
void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
              double rotation = 0);
// Vertical gradient from `top` to `bottom` over [y0, y1], set as the source.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);
void verticalGradient3(cairo_t* cr, double y0, double y1, Rgb top, Rgb mid, Rgb bottom);
void radialGradient(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer);
// A soft glow around the current path (blurred by stroking it wide with falling alpha).
void softGlow(cairo_t* cr, Rgb c, double width, int steps = 8);

// Text in the UI font, fitted into a box and centred on (cx, cy) by its ink.
struct TextStyle {
  std::string family = "Roboto";
  int weight = 500;  // pango weight: 400 regular, 500 medium, 700 bold, 900 black
  double size = 24;  // pixels
  Rgb color = kInk;
  double outline = 0;  // stroke width drawn under the fill
  Rgb outlineColor = {1, 1, 1, 1};
  double shadow = 0;  // offset of a soft dark shadow, 0 for none
  Rgb shadowColor = {0, 0, 0, 0.35};
  double letterSpacing = 0;  // pixels
  double lineSpacing = 1.0;  // factor
  bool italic = false;
  // When set, the glyphs are filled with this vertical gradient instead of `color`.
  bool gradient = false;
  Rgb gradientTop, gradientBottom;
};

struct TextBox {
  double x, y, w, h;  // ink rectangle where the text was drawn
  double size;        // the size used after fitting
};

TextBox drawText(cairo_t* cr, std::string_view text, double cx, double cy, double maxW, double maxH,
                 const TextStyle& style);
// The ink size of a text at the given style, without drawing.
TextBox measureText(std::string_view text, const TextStyle& style);

// Adds the text outline to the current path, fitted and centred like drawText.
TextBox textPath(cairo_t* cr, std::string_view text, double cx, double cy, double maxW, double maxH,
                 const TextStyle& style);

// Registers the font files the painters use; call once before any thread draws text.
bool registerFonts(const std::string& robotoMedium);

// Deterministic noise in [0, 1].
double hash01(int x, int y, std::uint32_t seed);
double valueNoise(double x, double y, std::uint32_t seed);
double fbm(double x, double y, std::uint32_t seed, int octaves);

// A small seeded generator for placing decorations (not the game's generator).
class Rand {
 public:
  explicit Rand(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint32_t next();
  double uniform(double lo = 0, double hi = 1);
  int range(int lo, int hi);  // inclusive

 private:
  std::uint64_t state_;
};

// Fills the whole canvas with a per-pixel function of noise, computed on a coarse grid of
// `cell` pixels and scaled up smoothly; keeps big textures quick.
template <typename F>
void paintField(cairo_t* cr, int width, int height, int cell, F colorAt);

}  // namespace gen

#include "tools/assetgen/canvas_field.h"
