/*
 * Builds cairo paths and sources, fits and draws pango text, registers fonts with fontconfig and
 * produces repeatable noise. Shape helpers only append to the current path and gradient helpers
 * only set the source, so a caller combines them and then fills or strokes. Text goes through one
 * route: a layout is built, shrunk until its ink fits, turned into a path centred on that ink,
 * then stroked and filled. Measuring takes the same route on a small per-thread context. Fonts
 * have to be registered before any text is laid out, or fontconfig picks substitutes.
 */
#include "tools/assetgen/canvas.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace gen {

Rgb rgb(int r, int g, int b, int a) { return {r / 255.0, g / 255.0, b / 255.0, a / 255.0}; }

// Reads v as 0xRRGGBB and ignores the top byte, so alpha comes only from the second argument. For
// example 0x3d101e gives 61, 16 and 30 over 255.
Rgb hex(std::uint32_t v, double alpha) {
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, alpha};
}

// Alpha is blended along with the colour, and t is not clamped, so values outside 0 to 1
// extrapolate past a or b.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white target borrows c's own alpha, so blending towards it changes the colour and leaves the
// opacity alone; darker does the same with black.
Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgb withAlpha(Rgb c, double a) { return {c.r, c.g, c.b, a}; }

Rgb hsv(double h, double s, double v, double a) {
  // The second fmod brings negative hues into range: -30 becomes 330, then sector 5.5. The result
  // stays below 6, so the default case is sector 5.
  h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
  const int i = static_cast<int>(h);
  // p is the lowest channel, q falls across the sector and t rises. Hue 90 at full s and v gives i
  // = 1, f = 0.5, q = 0.5 and so the colour (0.5, 1, 0).
  const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

// Members initialise in declaration order, so surface_ exists before cr_ is created on it. A new
// image surface starts fully transparent.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool Canvas::writePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  // A failure to create the directory is swallowed here; it shows up as a failed write and a false
  // result. A bare file name has no parent, and the write still goes ahead.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void setColor(cairo_t* cr, Rgb c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side, so opposite corners can meet but not cross. A 40
  // by 10 box asked for radius 8 gets 5.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  // Each arc is joined by a straight line to the end of the one before, which draws the sides. The
  // corners must therefore stay in this clockwise order from the top right.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void pill(cairo_t* cr, double x, double y, double w, double h) { roundedRect(cr, x, y, w, h, h / 2); }

void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
              double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate, half a tip's spacing apart: with 4 points the 8 vertices lie 45
    // degrees apart, even ones on rOuter and odd ones on rInner.
    const double a = -M_PI / 2 + rotation + i * M_PI / points;
    const double r = (i % 2 == 0) ? rOuter : rInner;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

static void addStop(cairo_pattern_t* p, double at, Rgb c) {
  cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, c.a);
}

void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(p, 0, top);
  addStop(p, 1, bottom);
  cairo_set_source(cr, p);
  // The context holds its own reference after cairo_set_source, so this only drops the local one.
  cairo_pattern_destroy(p);
}

void verticalGradient3(cairo_t* cr, double y0, double y1, Rgb top, Rgb mid, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(p, 0, top);
  addStop(p, 0.5, mid);
  addStop(p, 1, bottom);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void radialGradient(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  addStop(p, 0, inner);
  addStop(p, 1, outer);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void softGlow(cairo_t* cr, Rgb c, double width, int steps) {
  // Stroking consumes the path, so a copy is replayed for each pass and put back at the end for
  // the caller to fill. The path is not part of the state that Saved restores.
  cairo_path_t* path = cairo_copy_path(cr);
  Saved s(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = steps; i >= 1; --i) {
    const double t = static_cast<double>(i) / steps;
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, width * t);
    // The widest stroke gets alpha 0 and the narrower ones more, and they overlap towards the
    // edge. With 8 steps and width 16, the last pass is 2 wide at about 0.22 of c's alpha.
    setColor(cr, withAlpha(c, c.a * (1 - t) * 2.0 / steps));
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

namespace {

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* makeLayout(cairo_t* cr, std::string_view text, const TextStyle& st, double size) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_new();
  pango_font_description_set_family(fd, st.family.c_str());
  pango_font_description_set_weight(fd, static_cast<PangoWeight>(st.weight));
  pango_font_description_set_style(fd, st.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // An absolute size is in device units, so the size means pixels and does not depend on a font
  // resolution in points.
  pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, fd);
  pango_font_description_free(fd);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  if (st.lineSpacing != 1.0) pango_layout_set_line_spacing(layout, static_cast<float>(st.lineSpacing));
  if (st.letterSpacing != 0) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(st.letterSpacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return layout;
}

// Picks the size that fits the box and returns a layout at that size with its ink rectangle.
PangoLayout* fittedLayout(cairo_t* cr, std::string_view text, double maxW, double maxH,
                          const TextStyle& st, PangoRectangle& ink, double& size) {
  // Starts at the requested size and only ever shrinks. A limit of 0 or less means that side is
  // unbounded.
  size = st.size;
  for (int attempt = 0; attempt < 6; ++attempt) {
    PangoLayout* layout = makeLayout(cr, text, st, size);
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    // The outline reaches st.outline beyond the glyph on both sides, so it counts twice.
    const double w = ink.width + 2 * st.outline, h = ink.height + 2 * st.outline;
    const double k = std::min({1.0, maxW > 0 ? maxW / std::max(1.0, w) : 1.0,
                               maxH > 0 ? maxH / std::max(1.0, h) : 1.0});
    // Half a percent of overshoot is accepted, and the sixth try is returned whatever its size, so
    // the loop ends even if rounding keeps the text slightly too big.
    if (k >= 0.995 || attempt == 5) return layout;
    g_object_unref(layout);
    // The extra 1% makes up for ink that does not scale exactly with font size. Text 200 wide in a
    // box of 100 goes from size 24 to 11.88.
    size *= k * 0.99;
  }
  return nullptr;
}

// A tiny per-thread context for measuring text.
struct Scratch {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(surface);
  ~Scratch() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

cairo_t* scratchContext() {
  // Built on a thread's first call and destroyed when that thread ends, so threads measuring at
  // once do not share a cairo context.
  thread_local Scratch scratch;
  return scratch.cr;
}

}  // namespace

TextBox textPath(cairo_t* cr, std::string_view text, double cx, double cy, double maxW, double maxH,
                 const TextStyle& st) {
  PangoRectangle ink;
  double size;
  PangoLayout* layout = fittedLayout(cr, text, maxW, maxH, st, ink, size);
  // Ink rarely starts at the layout's origin, so its offset is taken off too. With cx 50, ink.x 3
  // and width 40 the layout starts at 27 and the ink at 30.
  const double x = cx - ink.width / 2.0 - ink.x, y = cy - ink.height / 2.0 - ink.y;
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout);
  g_object_unref(layout);
  return {cx - ink.width / 2.0, cy - ink.height / 2.0, static_cast<double>(ink.width),
          static_cast<double>(ink.height), size};
}

TextBox drawText(cairo_t* cr, std::string_view text, double cx, double cy, double maxW, double maxH,
                 const TextStyle& st) {
  Saved s(cr);
  // Any path the caller had pending is dropped, otherwise it would be filled together with the
  // glyphs.
  cairo_new_path(cr);
  if (st.shadow > 0) {
    TextStyle sh = st;
    cairo_new_path(cr);
    // The shadow uses the same style and limits as the text, so both are fitted to the same size
    // and the shadow matches it, moved half as far right as down.
    textPath(cr, text, cx + st.shadow * 0.5, cy + st.shadow, maxW, maxH, sh);
    if (st.outline > 0) {
      setColor(cr, st.shadowColor);
      cairo_set_line_width(cr, st.outline * 2);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(cr);
    }
    setColor(cr, st.shadowColor);
    cairo_fill(cr);
  }
  TextBox box = textPath(cr, text, cx, cy, maxW, maxH, st);
  if (st.outline > 0) {
    setColor(cr, st.outlineColor);
    // The stroke is centred on the glyph edge, so it is twice the wanted outline; the fill that
    // follows covers the inner half.
    cairo_set_line_width(cr, st.outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  // The gradient spans the ink box, so its end colours land on the top and bottom of the visible
  // glyphs.
  if (st.gradient)
    verticalGradient(cr, box.y, box.y + box.h, st.gradientTop, st.gradientBottom);
  else
    setColor(cr, st.color);
  cairo_fill(cr);
  return box;
}

// Here x and y are the ink's offset from the layout origin, not a place on a canvas, and the
// outline is not included in w and h.
TextBox measureText(std::string_view text, const TextStyle& st) {
  PangoRectangle ink;
  double size;
  PangoLayout* layout = fittedLayout(scratchContext(), text, 0, 0, st, ink, size);
  g_object_unref(layout);
  return {static_cast<double>(ink.x), static_cast<double>(ink.y), static_cast<double>(ink.width),
          static_cast<double>(ink.height), size};
}

namespace {

void addFont(const std::filesystem::path& p) {
  std::error_code ec;
  // A missing file is skipped quietly; registerFonts finds out later by asking fontconfig what it
  // resolves.
  if (std::filesystem::exists(p, ec))
    FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(p.c_str()));
}

// True when fontconfig resolves the pattern to the family asked for, not to a fallback.
bool resolves(const char* pattern, const char* family) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  bool ok = false;
  FcChar8* got = nullptr;
  // A match usually comes back even for an unknown family, so the name has to be compared. The
  // string belongs to match and is read before that is destroyed.
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch)
    ok = std::string_view(reinterpret_cast<const char*>(got)) == family;
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return ok;
}

}  // namespace

// Only a missing Roboto family makes this fail; the other two families just produce a warning.
bool registerFonts(const std::string& robotoMedium) {
  FcInit();
  const std::filesystem::path medium = robotoMedium;
  addFont(medium);
  // The other faces the cards use, from Debian's fonts-roboto and fonts-dejavu-core.
  const std::filesystem::path dir = medium.parent_path();
  addFont(dir / "Roboto-Bold.ttf");
  addFont(dir / "Roboto-Black.ttf");
  // The condensed face is looked up one directory above the medium one: for a/b/Roboto-Medium.ttf
  // that is a/RobotoCondensed-Bold.ttf.
  addFont(dir.parent_path() / "RobotoCondensed-Bold.ttf");
  addFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
  if (!resolves("Roboto:medium", "Roboto")) return false;
  for (auto [pattern, family] : {std::pair{"Roboto Condensed:bold", "Roboto Condensed"},
                                 {"DejaVu Serif:bold", "DejaVu Serif"}})
    if (!resolves(pattern, family))
      std::fprintf(stderr, "assetgen: font %s not found, pictures will use a fallback\n", pattern);
  return true;
}

// Every step is reversible, so different inputs give different outputs, while one changed bit
// spreads over the whole word.
static std::uint32_t mixBits(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

double hash01(int x, int y, std::uint32_t seed) {
  // The casts make the products wrap as unsigned, which keeps negative coordinates well defined.
  const std::uint32_t h = mixBits(static_cast<std::uint32_t>(x) * 0x8da6b343U ^
                                  static_cast<std::uint32_t>(y) * 0xd8163841U ^ seed * 0xcb1ab31fU);
  return (h & 0xffffff) / static_cast<double>(0xffffff);
}

double valueNoise(double x, double y, std::uint32_t seed) {
  // floor rather than a plain cast keeps cells continuous below zero: x = -0.25 gives cell -1 and
  // fx = 0.75.
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const double fx = x - xi, fy = y - yi;
  // Smoothstep flattens the slope at grid points, which hides the cell edges; fx = 0.25 becomes
  // about 0.156.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = hash01(xi, yi, seed), b = hash01(xi + 1, yi, seed);
  const double c = hash01(xi, yi + 1, seed), d = hash01(xi + 1, yi + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double fbm(double x, double y, std::uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave gets its own seed, so the layers do not repeat one pattern at different scales.
    sum += amp * valueNoise(x, y, seed + i * 101);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  // Dividing by the summed weights keeps the result in [0, 1]; three octaves weigh 0.875 in total.
  // At least one octave is needed, or norm is 0.
  return sum / norm;
}

// An xorshift step whose multiplied state yields its upper 32 bits. A zero state would stay zero,
// and the constructor's + 1 gives seed 0 a state of 1.
std::uint32_t Rand::next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

double Rand::uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }

// Needs hi >= lo. For range(1, 6) the remainder is 0 to 5, so both ends can come up.
int Rand::range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }

}  // namespace gen
