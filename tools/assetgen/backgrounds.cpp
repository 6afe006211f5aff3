// Table backgrounds 1 to 13 and their chooser icons. Each is dark enough behind white cards,
// quiet in the middle where the piles lie, and drawn to kBackgroundSize so that it covers every
// screen shape without scaling.

#include "tools/assetgen/painters.h"

#include <cmath>

namespace gen {
namespace {

// Paints thirteen full-size table pictures and cuts their chooser icons from them. Most painters
// lay down a gradient or a per-point colour field first, add their pattern, and finish with
// vignette to darken the edges. Randomness comes from hashes, noise and generators with fixed
// seeds, so the seeds are part of how a picture looks. paintBackground picks the painter by number
// from kBackgrounds, and paintBackgroundIcon loads the picture of the same number and shrinks its
// middle part.
constexpr double kW = assets::kBackgroundSize.width;
constexpr double kH = assets::kBackgroundSize.height;

// Clear up to a radius of 0.2 of the height, then darkening to the given strength at 0.75; beyond
// that the strength holds. Calls add up: burgundy gets 0.45 from felt and then 0.25, so its
// corners keep 0.55 * 0.75, or about 41 percent, of their light.
void vignette(cairo_t* cr, double strength) {
  cairo_pattern_t* p = cairo_pattern_create_radial(kW / 2, kH * 0.45, kH * 0.2, kW / 2, kH * 0.45, kH * 0.75);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Felt: a lit centre and a fine fibrous grain.
void felt(cairo_t* cr, Rgb centre, Rgb edge, std::uint32_t seed) {
  radialGradient(cr, kW / 2, kH * 0.42, kH * 0.7, centre, edge);
  cairo_paint(cr);
  paintField(cr, static_cast<int>(kW), static_cast<int>(kH), 2, [&](int x, int y) {
    // Soft noise gives the fibres and the per-point hash gives the grit. The sign picks the tint:
    // 0.5 lays white at alpha 0.05, and -0.5 lays black at alpha 0.07.
    const double n = fbm(x * 0.09, y * 0.09, seed, 3) - 0.5 + (hash01(x, y, seed) - 0.5) * 0.6;
    return n > 0 ? Rgb{1, 1, 1, n * 0.10} : Rgb{0, 0, 0, -n * 0.14};
  });
  vignette(cr, 0.45);
}

// Gathers the motifs into one path and fills it once at the end. The ink is nearly transparent,
// and filling petals, circle and star separately would show darker patches where they overlap.
void damask(cairo_t* cr, Rgb ink) {
  const double sx = 160, sy = 200;
  // Starting at -1 and running one step past the far side lets motifs cut by the border still
  // appear. Row -1 counts as odd, since -1 % 2 is -1 and therefore true.
  for (int row = -1; row * sy < kH + sy; ++row)
    for (int col = -1; col * sx < kW + sx; ++col) {
      const double cx = col * sx + (row % 2 ? sx / 2 : 0), cy = row * sy;
      Saved s(cr);
      cairo_translate(cr, cx, cy);
      for (int k = 0; k < 4; ++k) {
        // Restoring undoes the rotation but keeps the petal, because cairo's save and restore do
        // not touch the current path.
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI / 2);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 20, -10, 30, -40, 0, -62);
        cairo_curve_to(cr, -30, -40, -20, -10, 0, 0);
        cairo_restore(cr);
      }
      circle(cr, 0, 0, 9);
      starPath(cr, 0, 0, 30, 12, 8, M_PI / 8);
    }
  setColor(cr, ink);
  cairo_fill(cr);
}

void bgGreen(cairo_t* cr) { felt(cr, rgb(40, 140, 80), rgb(10, 60, 34), 1); }
void bgBlue(cairo_t* cr) { felt(cr, rgb(40, 100, 180), rgb(10, 34, 84), 2); }

void bgBurgundy(cairo_t* cr) {
  felt(cr, rgb(150, 30, 50), rgb(60, 8, 20), 3);
  damask(cr, rgb(255, 200, 160, 22));
  vignette(cr, 0.25);
}

void bgWood(cairo_t* cr) {
  const double plank = 128;
  paintField(cr, static_cast<int>(kW), static_cast<int>(kH), 2, [&](int x, int y) {
    // Boards are 128 high, so y = 300 lies on board 2, 44 below its upper edge. The board number
    // feeds the shift and the noise seed, which keeps the grain from running on across a seam.
    const int board = static_cast<int>(y / plank);
    const double shift = hash01(board, 0, 4) * 500;
    const double g = fbm((x + shift) * 0.004, y * 0.045, 40 + board, 4);
    // The sine is mapped to 0 to 1, so the rings move the tone between 0.75 and 1. A small offset
    // per board then makes neighbours differ in brightness.
    const double rings = 0.5 + 0.5 * std::sin((g * 14 + (x + shift) * 0.002) * M_PI);
    const double tone = 0.75 + 0.25 * rings + (hash01(board, 1, 4) - 0.5) * 0.18;
    const double edge = std::fmod(y, plank);
    const double seam = (edge < 3 || edge > plank - 2) ? 0.45 : 1.0;
    return Rgb{0.52 * tone * seam, 0.30 * tone * seam, 0.16 * tone * seam, 1};
  });
  vignette(cr, 0.55);
}

void bgNight(cairo_t* cr) {
  verticalGradient3(cr, 0, kH, rgb(8, 10, 40), rgb(30, 20, 80), rgb(70, 30, 90));
  cairo_paint(cr);
  paintField(cr, static_cast<int>(kW), static_cast<int>(kH), 4, [&](int x, int y) {
    const double n = fbm(x * 0.0025, y * 0.0025, 5, 5);
    // Noise up to 0.45 gives zero, leaving the plain sky there. A value of 0.7 gives 0.4 and so a
    // cloud alpha of 0.22.
    const double m = std::max(0.0, n - 0.45) * 1.6;
    return Rgb{0.55 + 0.3 * std::sin(y * 0.002), 0.3, 0.8, m * 0.55};
  });
  // Both star loops draw from this one generator, so an extra draw in the first loop would move
  // the big stars of the second.
  Rand rnd(5);
  for (int i = 0; i < 900; ++i) {
    const double x = rnd.uniform(0, kW), y = rnd.uniform(0, kH), r = rnd.uniform(0.4, 1.5);
    circle(cr, x, y, r);
    setColor(cr, {1, 1, 1, rnd.uniform(0.3, 0.9)});
    cairo_fill(cr);
  }
  for (int i = 0; i < 24; ++i) {
    const double x = rnd.uniform(0, kW), y = rnd.uniform(0, kH), r = rnd.uniform(5, 11);
    // The glow fades to alpha 0 exactly at the circle's edge, so no rim shows. It is filled before
    // the star, which would otherwise be veiled by it.
    circle(cr, x, y, r * 2.2);
    radialGradient(cr, x, y, r * 2.2, {0.8, 0.85, 1, 0.4}, {0.8, 0.85, 1, 0});
    cairo_fill(cr);
    starPath(cr, x, y, r, r * 0.12, 4);
    setColor(cr, {1, 1, 1, 0.9});
    cairo_fill(cr);
  }
  vignette(cr, 0.35);
}

// The weights 0.6 and 0.4 add up to 1, so the ridge stays within amp of base. The second, faster
// sine keeps it from looking regular. The shape is closed along the bottom edge.
void hills(cairo_t* cr, double base, double amp, double freq, double phase, Rgb c) {
  cairo_move_to(cr, 0, kH);
  for (double x = 0; x <= kW; x += 8)
    cairo_line_to(cr, x, base + amp * (std::sin(x * freq + phase) * 0.6 + std::sin(x * freq * 2.3 + phase * 1.7) * 0.4));
  cairo_line_to(cr, kW, kH);
  cairo_close_path(cr);
  setColor(cr, c);
  cairo_fill(cr);
}

void bgSunset(cairo_t* cr) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kH);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.10, 0.36);
  cairo_pattern_add_color_stop_rgb(p, 0.45, 0.72, 0.26, 0.42);
  cairo_pattern_add_color_stop_rgb(p, 0.72, 0.96, 0.52, 0.28);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.98, 0.74, 0.36);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  circle(cr, kW * 0.68, kH * 0.74, 150);
  radialGradient(cr, kW * 0.68, kH * 0.74, 150, rgb(255, 240, 180, 230), rgb(255, 170, 90, 0));
  cairo_fill(cr);
  // Drawn from far to near: each later range lies lower and is darker and less transparent,
  // covering the foot of the one behind.
  hills(cr, kH * 0.80, 40, 0.006, 0.5, rgb(150, 60, 100, 200));
  hills(cr, kH * 0.86, 50, 0.004, 2.0, rgb(100, 36, 86, 230));
  hills(cr, kH * 0.93, 40, 0.007, 4.0, rgb(50, 18, 56));
  // Darken the upper table so the cards stand out.
  cairo_rectangle(cr, 0, 0, kW, kH);
  verticalGradient(cr, 0, kH, rgb(0, 0, 0, 110), rgb(0, 0, 0, 20));
  cairo_fill(cr);
}

void bgOcean(cairo_t* cr) {
  paintField(cr, static_cast<int>(kW), static_cast<int>(kH), 3, [&](int x, int y) {
    const double depth = static_cast<double>(y) / kH;
    // Caustics: thin bright ridges where two noise fields cross their middle value.
    const double r1 = 1 - std::abs(2 * fbm(x * 0.0045, y * 0.0045, 7, 4) - 1);
    const double r2 = 1 - std::abs(2 * fbm(x * 0.011 + 40, y * 0.011, 17, 3) - 1);
    // High powers leave just the crests of the ridges. For the first field a value of 1 adds 0.22,
    // 0.9 adds about 0.06, and 0.5 practically nothing.
    const double c = std::pow(r1, 12) * 0.22 + std::pow(r2, 10) * 0.12;
    return Rgb{0.02 + c * 0.6, 0.30 - 0.15 * depth + c, 0.42 - 0.18 * depth + c * 0.9, 1};
  });
  vignette(cr, 0.5);
}

void bgMarble(cairo_t* cr) {
  paintField(cr, static_cast<int>(kW), static_cast<int>(kH), 2, [&](int x, int y) {
    const double t = fbm(x * 0.0025, y * 0.0025, 8, 5);
    // The noise bends the straight sine stripes. Veins appear where the sine crosses zero, since v
    // is smallest there.
    const double v = std::abs(std::sin((x * 0.0011 + y * 0.0007 + t * 1.6) * M_PI * 2));
    const double fine = std::abs(std::sin((x * 0.003 - y * 0.002 + fbm(x * 0.006, y * 0.006, 10, 4) * 2.5) * M_PI));
    // The power makes the veins narrow: v = 0 gives full strength, while v = 0.05 already drops to
    // about 0.13. The second set is weaker, at 0.35.
    const double vein = std::pow(1 - v, 40) + 0.35 * std::pow(1 - fine, 30);
    const double cloud = fbm(x * 0.004, y * 0.004, 9, 4);
    const double base = 0.05 + 0.07 * cloud;
    return Rgb{base + vein * 0.72, base + vein * 0.56, base * 1.15 + vein * 0.24, 1};
  });
  vignette(cr, 0.4);
}

void bgLowPoly(cairo_t* cr) {
  const double s = 120;
  const int cols = static_cast<int>(kW / s) + 2, rows = static_cast<int>(kH / s) + 2;
  // A corner is computed from its grid indices alone, so neighbouring triangles get the same point
  // without a stored mesh and leave no gaps. With a hash from 0 to 1 a corner moves at most 42
  // units from its grid place.
  auto vx = [&](int i, int j) { return i * s + (hash01(i, j, 91) - 0.5) * s * 0.7; };
  auto vy = [&](int i, int j) { return j * s + (hash01(i, j, 92) - 0.5) * s * 0.7; };
  for (int j = -1; j < rows; ++j)
    for (int i = -1; i < cols; ++i)
      for (int half = 0; half < 2; ++half) {
        const double x0 = vx(i, j), y0 = vy(i, j), x1 = vx(i + 1, j), y1 = vy(i + 1, j);
        const double x2 = vx(i, j + 1), y2 = vy(i, j + 1), x3 = vx(i + 1, j + 1), y3 = vy(i + 1, j + 1);
        cairo_move_to(cr, x0, y0);
        // Both halves share the diagonal from the first corner to the fourth and differ in the
        // third point.
        if (half == 0) {
          cairo_line_to(cr, x1, y1);
          cairo_line_to(cr, x3, y3);
        } else {
          cairo_line_to(cr, x3, y3);
          cairo_line_to(cr, x2, y2);
        }
        cairo_close_path(cr);
        // The height is taken from the middle of the shared diagonal, so both halves start from
        // the same colour. Hashing i * 2 + half then gives them different brightness.
        const double t = (y0 + y3) / 2 / kH, k = hash01(i * 2 + half, j, 93);
        setColor(cr, lighter(mix(rgb(20, 110, 120), rgb(14, 44, 84), t), k * 0.18));
        cairo_fill_preserve(cr);
        setColor(cr, {1, 1, 1, 0.03});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
  vignette(cr, 0.35);
}

void bgVelvet(cairo_t* cr) {
  const double dw = 120, dh = 120;
  radialGradient(cr, kW / 2, kH * 0.42, kH * 0.7, rgb(110, 40, 150), rgb(40, 10, 60));
  cairo_paint(cr);
  // Rows are half a diamond apart and odd rows shift by half a width, so the diamonds interlock.
  for (int row = -1; row * dh / 2 < kH + dh; ++row)
    for (int col = -1; col * dw < kW + dw; ++col) {
      const double x = col * dw + (row % 2 ? dw / 2 : 0), y = row * dh / 2;
      diamondPath(cr, x, y, dw, dh);
      radialGradient(cr, x - 10, y - 14, dw * 0.7, {1, 1, 1, 0.10}, {0, 0, 0, 0.25});
      cairo_fill_preserve(cr);
      setColor(cr, {0, 0, 0, 0.35});
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      // The button sits on the diamond's top corner, where it meets three diamonds from earlier
      // rows. They are already painted, so nothing drawn later covers it.
      circle(cr, x, y - dh / 2, 5);
      radialGradient(cr, x - 1.5, y - dh / 2 - 1.5, 6, rgb(255, 230, 160), rgb(160, 110, 40));
      cairo_fill(cr);
    }
  vignette(cr, 0.35);
}

void leaf(cairo_t* cr, double x, double y, double size, double angle, Rgb c) {
  Saved s(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, size, size);
  // A five-lobed leaf from overlapping petals, and its stem.
  for (int i = -2; i <= 2; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * 0.62);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 0.35, -0.3, 0.3, -0.8, 0, -1);
    cairo_curve_to(cr, -0.3, -0.8, -0.35, -0.3, 0, 0);
    cairo_restore(cr);
  }
  setColor(cr, c);
  cairo_fill(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 0, 0.4);
  setColor(cr, darker(c, 0.3));
  cairo_set_line_width(cr, 0.05);
  cairo_stroke(cr);
}

void bgAutumn(cairo_t* cr) {
  radialGradient(cr, kW / 2, kH * 0.4, kH * 0.8, rgb(150, 70, 24), rgb(50, 20, 10));
  cairo_paint(cr);
  Rand rnd(11);
  const Rgb tones[] = {rgb(230, 120, 30), rgb(200, 50, 30), rgb(240, 180, 50), rgb(150, 40, 20)};
  for (int i = 0; i < 70; ++i) {
    // The range reaches 40 beyond the edges so that some leaves are cut off by the border.
    const double x = rnd.uniform(-40, kW + 40), y = rnd.uniform(-40, kH + 40);
    // Fewer and fainter leaves where the piles lie.
    const double mid = std::abs(y - kH * 0.45) < kH * 0.22 && x > kW * 0.1 && x < kW * 0.9 ? 0.35 : 1.0;
    // Alpha is 0.55 near the edges and about 0.19 in the middle zone.
    leaf(cr, x, y, rnd.uniform(40, 90), rnd.uniform(0, 6.28), withAlpha(tones[rnd.range(0, 3)], 0.55 * mid));
  }
  vignette(cr, 0.5);
}

void bgDeco(cairo_t* cr) {
  verticalGradient(cr, 0, kH, rgb(20, 20, 26), rgb(6, 6, 10));
  cairo_paint(cr);
  const double ox = kW / 2, oy = kH + 100;
  for (int i = 0; i < 48; ++i) {
    // The 48 rays have 47 gaps between them, so the first points straight left and the last
    // straight right. Cairo's y grows downwards, so this half turn passes through the top.
    const double a = M_PI + i * M_PI / 47;
    cairo_move_to(cr, ox, oy);
    cairo_line_to(cr, ox + 2200 * std::cos(a), oy + 2200 * std::sin(a));
  }
  setColor(cr, rgb(210, 170, 80, 70));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  for (int k = 1; k < 12; ++k) {
    // Without a new sub-path cairo would join the end of one arc to the start of the next with a
    // straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, ox, oy, k * 160, M_PI, 2 * M_PI);
  }
  setColor(cr, rgb(210, 170, 80, 90));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // A frame of double gold lines.
  for (double inset : {150.0, 162.0}) {
    roundedRect(cr, inset - 30, inset, kW - 2 * (inset - 30), kH - 2 * inset, 30);
    setColor(cr, rgb(220, 180, 90, 170));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  vignette(cr, 0.3);
}

void bgAurora(cairo_t* cr) {
  verticalGradient3(cr, 0, kH, rgb(4, 10, 30), rgb(8, 30, 50), rgb(6, 18, 30));
  cairo_paint(cr);
  Rand rnd(13);
  for (int i = 0; i < 500; ++i) {
    circle(cr, rnd.uniform(0, kW), rnd.uniform(0, kH * 0.8), rnd.uniform(0.4, 1.3));
    setColor(cr, {1, 1, 1, rnd.uniform(0.2, 0.8)});
    cairo_fill(cr);
  }
  paintField(cr, static_cast<int>(kW), static_cast<int>(kH), 4, [&](int x, int y) {
    Rgb sum{0, 0, 0, 0};
    const Rgb hues[] = {rgb(60, 255, 160), rgb(60, 200, 255), rgb(190, 90, 255)};
    for (int b = 0; b < 3; ++b) {
      const double centre = kH * (0.28 + 0.14 * b) + 120 * std::sin(x * 0.004 + b * 2.0) +
                            60 * std::sin(x * 0.011 + b);
      const double d = (y - centre) / (90.0 + 30 * b);
      // A bell curve across the band: 1 at its centre line and about 0.37 at distance d = 1. The
      // noise varies along x and gives the vertical streaks.
      const double band = std::exp(-d * d) * (0.55 + 0.45 * valueNoise(x * 0.03, b * 10.0, 13));
      sum.r += hues[b].r * band;
      sum.g += hues[b].g * band;
      sum.b += hues[b].b * band;
      sum.a = std::max(sum.a, band * 0.55);
    }
    // Divides the summed colour by the strongest band, so brightness is carried by alpha and not
    // counted twice. One band at 0.5 gives alpha 0.275 and its plain hue divided by 1.5. The 0.001
    // prevents a division by zero far from the bands.
    const double n = std::max(0.001, sum.a / 0.55);
    return Rgb{sum.r / n / 1.5, sum.g / n / 1.5, sum.b / n / 1.5, sum.a};
  });
  hills(cr, kH * 0.88, 70, 0.005, 1.0, rgb(4, 12, 20));
  vignette(cr, 0.35);
}

using Painter = void (*)(cairo_t*);
// The order is the picture number less one. Too many painters would not compile, but too few would
// leave null entries at the end.
constexpr Painter kBackgrounds[assets::kBackgroundCount] = {
    bgGreen, bgBlue, bgBurgundy, bgWood, bgNight, bgSunset, bgOcean,
    bgMarble, bgLowPoly, bgVelvet, bgAutumn, bgDeco, bgAurora};

void paintBackground(Canvas& c, const assets::Entry& e) {
  // Numbers outside the range take the nearest painter: 0 draws background 1.
  kBackgrounds[std::clamp(e.args[0], 1, assets::kBackgroundCount) - 1](c.cr());
}

// The icon is the middle of the background at card size, framed like a card.
void paintBackgroundIcon(Canvas& c, const assets::Entry& e) {
  cairo_t* cr = c.cr();
  auto bg = picture("bg_" + std::to_string(e.args[0]) + ".png");
  const double cropW = assets::kDesignSize.width;
  const double k = c.width() / cropW;
  cardShape(cr, 0.5);
  {
    // The clip ends with this scope, yet the card outline stays as the current path. The stroke
    // after the block can therefore use it at full width, unclipped.
    Saved s(cr);
    cairo_clip_preserve(cr);
    cairo_translate(cr, c.width() / 2.0, c.height() / 2.0);
    // The scale maps the design width to the icon's width. Whatever the wider background has
    // beyond that falls outside the clip.
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, bg->surface(), -bg->width() / 2.0, -bg->height() / 2.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  }
  setColor(cr, rgb(255, 255, 255, 200));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

}  // namespace

void registerBackgrounds(Registry& r) {
  r.pictures["bg_%d.png"] = paintBackground;
  r.pictures["bg_icon_%d.png"] = paintBackgroundIcon;
}

}  // namespace gen
