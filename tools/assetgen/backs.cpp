// Card backs 1 to 16: a white rim around a patterned field, each pattern and palette its own.

#include "tools/assetgen/painters.h"

#include <cmath>

namespace gen {
namespace {

// Draws a card back in layers: the white card shape, then one of sixteen patterns clipped to the
// inner field, then a soft light and a thin outline. paintBack owns the clip and picks the pattern
// by number, so the pattern functions may draw past the field's edges and need no bounds checks of
// their own. They share field for the ground colour and strokeColor for lines, and both use up the
// current path. Scattered patterns use fixed seeds, which keeps a back the same from run to run.
constexpr double kW = assets::kCardSize.width;
constexpr double kH = assets::kCardSize.height;
// The patterned field inside the white rim.
constexpr double kX = 5, kY = 5, kFW = kW - 10, kFH = kH - 10;
constexpr double kCx = kW / 2, kCy = kH / 2;

// Fills the whole card although the gradient runs over the field's height; the clip set in
// paintBack trims the rest.
void field(cairo_t* cr, Rgb top, Rgb bottom) {
  cairo_rectangle(cr, 0, 0, kW, kH);
  verticalGradient(cr, kY, kY + kFH, top, bottom);
  cairo_fill(cr);
}

void strokeColor(cairo_t* cr, Rgb c, double w) {
  setColor(cr, c);
  cairo_set_line_width(cr, w);
  cairo_stroke(cr);
}

// A round medallion with a letter, for the backs that want a centre.
void medallion(cairo_t* cr, double r, Rgb ring, Rgb fill, Rgb ink, const char* text) {
  // The ring is a larger disc left showing around the smaller one: for r = 15 it is 3 wide, from
  // 15 to 18.
  circle(cr, kCx, kCy, r + 3);
  setColor(cr, ring);
  cairo_fill(cr);
  circle(cr, kCx, kCy, r);
  radialGradient(cr, kCx - r * 0.3, kCy - r * 0.3, r * 1.4, lighter(fill, 0.3), fill);
  cairo_fill(cr);
  TextStyle st;
  st.family = "DejaVu Serif";
  st.weight = 700;
  st.size = r * 1.3;
  st.color = ink;
  drawText(cr, text, kCx, kCy, r * 1.4, r * 1.4, st);
}

void lattice(cairo_t* cr) {  // 1: red diamond lattice, the classic back
  field(cr, rgb(200, 30, 44), rgb(150, 14, 30));
  // Starts a full card height to the left, because a line beginning there comes into view only
  // further down as it slants right.
  for (double d = -kH; d < kW + kH; d += 9) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + kH, kH);
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d - kH, kH);
  }
  strokeColor(cr, rgb(255, 210, 200, 150), 1.2);
  // Both steps are 9 and stay exact in a double, so comparing fmod with 0 is reliable. Dots start
  // at 0 in rows 0, 18, 36 and at 4.5 in the rows between.
  for (double y = 0; y < kH; y += 9)
    for (double x = std::fmod(y, 18.0) == 0 ? 0 : 4.5; x < kW; x += 9) {
      circle(cr, x + 2.5, y + 2.5, 1.1);
    }
  setColor(cr, rgb(255, 230, 200, 200));
  cairo_fill(cr);
  medallion(cr, 15, rgb(255, 240, 220), rgb(170, 20, 36), rgb(255, 236, 200), "Q");
}

void rosette(cairo_t* cr) {  // 2: blue guilloche rosette
  field(cr, rgb(30, 70, 170), rgb(14, 30, 96));
  for (int ring = 0; ring < 3; ++ring) {
    const double r = 16 + ring * 16;
    for (int i = 0; i < 24; ++i) {
      // The path is kept in device space, so each ellipse keeps its own transform.
      Saved s(cr);
      cairo_translate(cr, kCx, kCy);
      cairo_rotate(cr, i * M_PI / 12 + ring * 0.13);
      // The unequal scale turns the circle into an ellipse that starts at the card's centre and
      // reaches out 1.1 r. The line is stroked after the transforms are undone, so its width is
      // not squashed.
      cairo_scale(cr, r, r * 0.36);
      circle(cr, 0.55, 0, 0.55);
    }
    // Outer rings are fainter: alpha goes 150, 120, 90.
    strokeColor(cr, rgb(190, 220, 255, 150 - ring * 30), 0.7);
  }
  for (double y = kY + 6; y < kH; y += 7) {
    for (double x = 0; x <= kW; x += 2) {
      const double yy = y + 1.6 * std::sin(x * 0.35 + y);
      if (x == 0) cairo_move_to(cr, x, yy);
      else cairo_line_to(cr, x, yy);
    }
  }
  strokeColor(cr, rgb(190, 220, 255, 40), 0.6);
  circle(cr, kCx, kCy, 10);
  setColor(cr, rgb(230, 240, 255));
  cairo_fill(cr);
  starPath(cr, kCx, kCy, 8, 3, 8);
  setColor(cr, rgb(30, 70, 170));
  cairo_fill(cr);
}

void chevrons(cairo_t* cr) {  // 3: green chevrons
  field(cr, rgb(30, 130, 70), rgb(20, 100, 54));
  const double band = 12;
  for (int i = -2; i < kH / band + 2; ++i) {
    const double y = i * band;
    cairo_move_to(cr, 0, y);
    // The zigzag runs right along the upper edge, and the loop below returns along the same zigzag
    // 6 lower. Closing the path gives a band that fills half of the 12 spacing and leaves the
    // ground visible between.
    for (double x = 0; x <= kW + 12; x += 12) {
      cairo_line_to(cr, x + 6, y + 7);
      cairo_line_to(cr, x + 12, y);
    }
    cairo_line_to(cr, kW + 12, y + band / 2);
    for (double x = kW + 12; x >= 0; x -= 12) {
      cairo_line_to(cr, x - 6, y + band / 2 + 7);
      cairo_line_to(cr, x - 12, y + band / 2);
    }
    cairo_close_path(cr);
    setColor(cr, i % 2 ? rgb(120, 210, 140) : rgb(240, 250, 230, 220));
    cairo_fill(cr);
  }
}

void polka(cairo_t* cr) {  // 4: purple polka dots
  field(cr, rgb(110, 40, 160), rgb(70, 20, 110));
  for (int row = 0; row * 11 < kH + 11; ++row)
    for (int col = 0; col * 11 < kW + 11; ++col) {
      // Odd rows shift by half the spacing, so their dots sit between those of the rows above and
      // below.
      const double x = col * 11 + (row % 2) * 5.5, y = row * 11;
      circle(cr, x, y, row % 2 ? 3.2 : 2.2);
      setColor(cr, row % 2 ? rgb(230, 180, 255) : rgb(255, 220, 120));
      cairo_fill(cr);
    }
}

void sunburst(cairo_t* cr) {  // 5: orange sunburst
  field(cr, rgb(250, 150, 40), rgb(220, 80, 20));
  for (int i = 0; i < 32; ++i) {
    // A ray covers half of its 1/32 turn step, so rays and gaps are equally wide. Their outer ends
    // are left to the clip.
    const double a0 = i * M_PI / 16, a1 = a0 + M_PI / 32;
    cairo_move_to(cr, kCx, kCy);
    cairo_line_to(cr, kCx + 150 * std::cos(a0), kCy + 150 * std::sin(a0));
    cairo_line_to(cr, kCx + 150 * std::cos(a1), kCy + 150 * std::sin(a1));
    cairo_close_path(cr);
  }
  setColor(cr, rgb(255, 220, 120, 170));
  cairo_fill(cr);
  circle(cr, kCx, kCy, 19);
  radialGradient(cr, kCx - 5, kCy - 5, 24, rgb(255, 250, 200), rgb(250, 180, 40));
  cairo_fill(cr);
  // The inner radius of 19 equals the disc's, so the notches of the star touch its rim.
  starPath(cr, kCx, kCy, 26, 19, 16);
  strokeColor(cr, rgb(255, 250, 220), 1.4);
}

void waves(cairo_t* cr) {  // 6: teal waves
  field(cr, rgb(20, 150, 160), rgb(10, 90, 110));
  for (int i = 0; i < 16; ++i) {
    const double y = kY - 4 + i * 9.5;
    cairo_move_to(cr, 0, y);
    for (double x = 0; x <= kW; x += 2) cairo_line_to(cr, x, y + 3.5 * std::sin(x * 0.23 + i * 0.9));
    cairo_line_to(cr, kW, y + 9.5);
    // The lower edge uses the phase of the next band's upper edge, 9.5 further down. The bands
    // therefore meet along the same curve without gaps or overlaps.
    for (double x = kW; x >= 0; x -= 2) cairo_line_to(cr, x, y + 9.5 + 3.5 * std::sin(x * 0.23 + (i + 1) * 0.9));
    cairo_close_path(cr);
    setColor(cr, i % 2 ? rgb(120, 230, 220, 140) : rgb(255, 255, 255, 60));
    cairo_fill(cr);
  }
}

void deco(cairo_t* cr) {  // 7: black and gold art-deco fans
  field(cr, rgb(34, 34, 38), rgb(10, 10, 14));
  const double r = 11;
  for (int row = 0; row * r < kH + 2 * r; ++row)
    for (int col = -1; col * 2 * r < kW + 2 * r; ++col) {
      const double x = col * 2 * r + (row % 2) * r, y = row * r;
      // The largest half disc goes first, or it would cover the smaller ones. With k from 3 to 1
      // the colours run gold, dark, gold.
      for (int k = 3; k >= 1; --k) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r * k / 3.0, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        setColor(cr, k % 2 ? rgb(214, 170, 70) : rgb(24, 24, 28));
        cairo_fill(cr);
      }
    }
  roundedRect(cr, kCx - 18, kCy - 26, 36, 52, 4);
  setColor(cr, rgb(16, 16, 20));
  cairo_fill_preserve(cr);
  strokeColor(cr, rgb(230, 190, 90), 1.5);
  suitPath(cr, 1, kCx, kCy, 26);
  setColor(cr, rgb(230, 190, 90));
  cairo_fill(cr);
}

void starry(cairo_t* cr) {  // 8: navy with gold stars
  field(cr, rgb(20, 30, 80), rgb(8, 10, 40));
  Rand rnd(8);
  for (int i = 0; i < 60; ++i) {
    const double x = rnd.uniform(0, kW), y = rnd.uniform(0, kH), s = rnd.uniform(0.6, 1.6);
    circle(cr, x, y, s * 0.6);
    setColor(cr, rgb(255, 255, 255, 140));
    cairo_fill(cr);
  }
  for (int i = 0; i < 14; ++i) {
    // The margin of 8 exceeds the largest star radius of 6, so no big star is cut by the card's
    // edge.
    const double x = rnd.uniform(8, kW - 8), y = rnd.uniform(8, kH - 8), s = rnd.uniform(3, 6);
    starPath(cr, x, y, s, s * 0.42, 5, rnd.uniform(0, 1));
    setColor(cr, rgb(250, 210, 90));
    cairo_fill(cr);
  }
  // A crescent moon.
  circle(cr, kCx, kCy, 17);
  circle(cr, kCx + 8, kCy - 5, 15);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setColor(cr, rgb(255, 236, 170));
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void harlequin(cairo_t* cr) {  // 9: crimson harlequin diamonds with gold seams
  field(cr, rgb(170, 20, 40), rgb(120, 10, 28));
  const double dw = 15, dh = 22;
  for (int row = -1; row * dh / 2 < kH + dh; ++row)
    for (int col = -1; col * dw < kW + dw; ++col) {
      const double x = col * dw + (row % 2 ? dw / 2 : 0), y = row * dh / 2;
      diamondPath(cr, x, y, dw, dh);
      // Adjacent rows or columns change the parity and so the colour. Negative sums work as well,
      // since an odd one gives -1, which counts as true.
      setColor(cr, (row + col) % 2 ? rgb(215, 50, 70) : rgb(110, 8, 26));
      cairo_fill_preserve(cr);
      strokeColor(cr, rgb(240, 200, 100), 0.8);
    }
}

void honeycomb(cairo_t* cr) {  // 10: emerald honeycomb
  field(cr, rgb(20, 120, 90), rgb(8, 70, 56));
  // For hexagons of radius 7 this is the height, about 12.1. Columns stand 1.5 radii apart and odd
  // ones shift by half the height, which makes the cells share their sides.
  const double r = 7, h = r * std::sqrt(3.0);
  for (int col = -1; col * 1.5 * r < kW + r; ++col)
    for (int row = -1; row * h < kH + h; ++row) {
      const double x = col * 1.5 * r, y = row * h + (col % 2 ? h / 2 : 0);
      cairo_new_sub_path(cr);
      // After a new sub-path there is no current point, so the first line_to acts as a move_to and
      // needs no special case.
      for (int k = 0; k < 6; ++k) cairo_line_to(cr, x + r * std::cos(k * M_PI / 3), y + r * std::sin(k * M_PI / 3));
      cairo_close_path(cr);
    }
  setColor(cr, rgb(255, 220, 110, 60));
  cairo_fill_preserve(cr);
  strokeColor(cr, rgb(255, 220, 110), 1.1);
}

void scales(cairo_t* cr) {  // 11: magenta fish scales
  field(cr, rgb(210, 40, 120), rgb(140, 20, 90));
  const double r = 8;
  // Goes from the bottom row up, so the lower outline of a row lies over the row beneath it.
  for (int row = static_cast<int>(kH / r) + 1; row >= -1; --row)
    for (int col = -1; col * 2 * r < kW + 2 * r; ++col) {
      const double x = col * 2 * r + (row % 2) * r, y = row * r;
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, r, 0, M_PI);
      cairo_close_path(cr);
      radialGradient(cr, x, y + r, r * 1.3, rgb(255, 140, 200), rgb(180, 30, 110));
      cairo_fill_preserve(cr);
      strokeColor(cr, rgb(255, 220, 240, 200), 0.9);
    }
}

void tartan(cairo_t* cr) {  // 12: brown and gold tartan
  field(cr, rgb(120, 60, 30), rgb(90, 44, 20));
  const struct {
    double at, width;
    Rgb c;
  } stripes[] = {{0, 10, rgb(40, 80, 50, 150)}, {14, 3, rgb(240, 200, 90, 170)},
                 {22, 6, rgb(30, 20, 10, 120)}, {30, 2, rgb(255, 255, 255, 110)}};
  // The set of stripes repeats every 40 units in both directions. The colours are translucent, so
  // stripes filled one after another mix where they cross, like woven threads.
  for (double base = -40; base < kH + 40; base += 40)
    for (const auto& s : stripes) {
      cairo_rectangle(cr, 0, base + s.at, kW, s.width);
      cairo_rectangle(cr, base + s.at, 0, s.width, kH);
      setColor(cr, s.c);
      cairo_fill(cr);
    }
}

void bubbles(cairo_t* cr) {  // 13: sky-blue bubbles
  field(cr, rgb(110, 190, 250), rgb(40, 120, 220));
  Rand rnd(13);
  for (int i = 0; i < 34; ++i) {
    const double x = rnd.uniform(0, kW), y = rnd.uniform(0, kH), r = rnd.uniform(3, 13);
    circle(cr, x, y, r);
    // The gradient's centre is moved up and to the left, which places the highlight there.
    radialGradient(cr, x - r * 0.35, y - r * 0.35, r * 1.2, rgb(255, 255, 255, 170), rgb(255, 255, 255, 20));
    cairo_fill_preserve(cr);
    strokeColor(cr, rgb(255, 255, 255, 180), 0.8);
  }
}

void truchet(cairo_t* cr) {  // 14: charcoal maze of quarter circles
  field(cr, rgb(56, 60, 70), rgb(30, 32, 40));
  const double s = 10;
  for (int row = 0; row * s < kH; ++row)
    for (int col = 0; col * s < kW; ++col) {
      const double x = col * s, y = row * s;
      // A hash of the cell picks one of two tiles. In both, the quarter circles end at the middle
      // of the cell's sides, so lines join up whatever the neighbour has picked.
      if (hash01(col, row, 14) < 0.5) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, s / 2, 0, M_PI / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + s, y + s, s / 2, M_PI, 3 * M_PI / 2);
      } else {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + s, y, s / 2, M_PI / 2, M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y + s, s / 2, 3 * M_PI / 2, 2 * M_PI);
      }
    }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokeColor(cr, rgb(90, 220, 230), 1.8);
}

void mandala(cairo_t* cr) {  // 15: gold mandala on maroon
  field(cr, rgb(120, 20, 40), rgb(70, 10, 26));
  // Works from the outside in, so shorter petals lie over longer ones. Layer 3 has 20 petals of
  // length 45, and layer 0 has 8 of length 12.
  for (int layer = 3; layer >= 0; --layer) {
    const int petals = 8 + layer * 4;
    const double r = 12 + layer * 11;
    for (int i = 0; i < petals; ++i) {
      Saved s(cr);
      cairo_translate(cr, kCx, kCy);
      cairo_rotate(cr, i * 2 * M_PI / petals + layer * 0.2);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, r * 0.3, -r * 0.45, r * 0.3, -r * 0.8, 0, -r);
      cairo_curve_to(cr, -r * 0.3, -r * 0.8, -r * 0.3, -r * 0.45, 0, 0);
      cairo_close_path(cr);
      setColor(cr, layer % 2 ? rgb(240, 196, 80, 200) : rgb(255, 232, 150, 230));
      cairo_fill_preserve(cr);
      strokeColor(cr, rgb(120, 20, 40), 0.6);
    }
  }
  circle(cr, kCx, kCy, 6);
  setColor(cr, rgb(120, 20, 40));
  cairo_fill(cr);
  for (auto [x, y] : {std::pair{kX + 7, kY + 7}, {kX + kFW - 7, kY + 7}, {kX + 7, kY + kFH - 7},
                      {kX + kFW - 7, kY + kFH - 7}}) {
    starPath(cr, x, y, 5, 2, 8);
    setColor(cr, rgb(255, 220, 120));
    cairo_fill(cr);
  }
}

void rainbow(cairo_t* cr) {  // 16: rainbow diagonal stripes
  field(cr, rgb(255, 255, 255), rgb(255, 255, 255));
  // The stripes lean left by 0.6 of the height on the way down, so the range runs well past both
  // sides to keep the corners covered.
  for (int i = -20; i < 30; ++i) {
    const double x = i * 10;
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 10, 0);
    cairo_line_to(cr, x + 10 - kH * 0.6, kH);
    cairo_line_to(cr, x - kH * 0.6, kH);
    cairo_close_path(cr);
    // The double modulo keeps the colour index from 0 to 6 for negative i as well: -20 gives -6,
    // then 1, which is a hue of about 51 degrees.
    setColor(cr, hsv(((i % 7) + 7) % 7 * 360.0 / 7, 0.62, 0.95));
    cairo_fill(cr);
  }
  roundedRect(cr, kCx - 22, kCy - 14, 44, 28, 14);
  setColor(cr, rgb(255, 255, 255));
  cairo_fill(cr);
  TextStyle st;
  st.weight = 900;
  st.size = 16;
  st.color = rgb(90, 60, 160);
  drawText(cr, "QUINDLE", kCx, kCy, 38, 16, st);
}

using Pattern = void (*)(cairo_t*);
// Position 0 is back 1, so the order here decides which number shows which pattern.
constexpr Pattern kPatterns[assets::kCardBackCount] = {
    lattice, rosette, chevrons, polka,   sunburst, waves,   deco,    starry,
    harlequin, honeycomb, scales, tartan, bubbles, truchet, mandala, rainbow};

void paintBack(Canvas& c, const assets::Entry& e) {
  cairo_t* cr = c.cr();
  // Numbers outside the range fall back to the nearest back, so the index below stays within the
  // table.
  const int i = std::clamp(e.args[0], 1, assets::kCardBackCount);
  cardShape(cr, 0.5);
  setColor(cr, rgb(252, 252, 250));
  cairo_fill_preserve(cr);
  strokeColor(cr, rgb(150, 150, 150), 1);
  {
    Saved s(cr);
    // The clip holds for the pattern and the light, and ends with the scope so that the outline
    // afterwards is drawn freely.
    roundedRect(cr, kX, kY, kFW, kFH, 4);
    cairo_clip(cr);
    kPatterns[i - 1](cr);
    // A soft light from the top left gives every back some depth.
    cairo_rectangle(cr, 0, 0, kW, kH);
    radialGradient(cr, kW * 0.25, kH * 0.2, kH * 0.9, {1, 1, 1, 0.16}, {0, 0, 0, 0.12});
    cairo_fill(cr);
  }
  // Moved in by half the line width, so the 1-wide line lies fully inside the field and covers its
  // clipped edge.
  roundedRect(cr, kX + 0.5, kY + 0.5, kFW - 1, kFH - 1, 4);
  strokeColor(cr, rgb(0, 0, 0, 60), 1);
}

}  // namespace

void registerBacks(Registry& r) { r.pictures["card_%d.png"] = paintBack; }

}  // namespace gen
