// Court pictures: jack, queen and king busts in the style of each face set. Sets 1 to 3 show one
// bust in the card's lower centre; set 4 is the classic double-headed portrait in a frame.

#include "tools/assetgen/painters.h"

#include <cmath>

namespace gen {
namespace {

// Paints playing-card court portraits with cairo. paintCourt reads a face set and a rank from the
// entry, gets a palette from styleFor, fits the canvas to a 100 by 120 box and has bust draw the
// figure there. The bust is built from back to front, so later shapes hide the rough edges of
// earlier ones. Filled shapes are mostly traced as the current path and handed to paint, which
// uses the path up; a second pass over the same shape means tracing it again. Sets differ in
// colours, outline, shading and hatching, while the figure's geometry is shared.
struct CourtStyle {
  bool outline = false;
  double outlineWidth = 0;
  // The black default matters even without outlines: set 1 never assigns ink, yet the eyes and the
  // king's ermine spots are filled with it.
  Rgb ink = {0, 0, 0, 1};
  bool shaded = false;   // gradients on robes and crowns
  bool hatched = false;  // engraving lines on the robe
  Rgb robe[3];           // jack, queen, king
  Rgb trim;
  Rgb gold;
  Rgb skin;
  Rgb hair[3];
  Rgb lips;
};

// Index 0, 1 and 2 of robe and hair stand for jack, queen and king, matching rank - 11 in bust.
CourtStyle styleFor(int set) {
  CourtStyle s;
  switch (set) {
    case 1:
      s.robe[0] = rgb(36, 150, 96);
      s.robe[1] = rgb(208, 46, 72);
      s.robe[2] = rgb(44, 92, 204);
      s.trim = rgb(255, 255, 255);
      s.gold = rgb(244, 184, 38);
      s.skin = rgb(248, 212, 184);
      s.hair[0] = rgb(120, 70, 30);
      s.hair[1] = rgb(60, 36, 24);
      s.hair[2] = rgb(226, 226, 230);
      s.lips = rgb(210, 60, 70);
      break;
    case 2:
      s.outline = true;
      s.outlineWidth = 1.3;
      s.ink = rgb(30, 16, 40);
      s.shaded = true;
      s.robe[0] = rgb(20, 160, 170);
      s.robe[1] = rgb(226, 64, 138);
      s.robe[2] = rgb(124, 62, 200);
      s.trim = rgb(255, 236, 150);
      s.gold = rgb(255, 200, 40);
      s.skin = rgb(255, 218, 190);
      s.hair[0] = rgb(236, 130, 30);
      s.hair[1] = rgb(250, 210, 80);
      s.hair[2] = rgb(240, 240, 245);
      s.lips = rgb(230, 40, 90);
      break;
    case 3:
      s.outline = true;
      s.outlineWidth = 1.5;
      s.ink = rgb(26, 26, 44);
      s.hatched = true;
      s.robe[0] = rgb(236, 226, 200);
      s.robe[1] = rgb(236, 226, 200);
      s.robe[2] = rgb(236, 226, 200);
      s.trim = rgb(176, 32, 52);
      s.gold = rgb(206, 166, 76);
      s.skin = rgb(252, 244, 228);
      s.hair[0] = rgb(236, 226, 200);
      s.hair[1] = rgb(236, 226, 200);
      s.hair[2] = rgb(252, 248, 240);
      s.lips = rgb(176, 32, 52);
      break;
    // Also catches any set number outside 1 to 3, so the palette is filled in whatever value
    // arrives.
    default:  // the classic palette
      s.outline = true;
      s.outlineWidth = 1.1;
      s.ink = rgb(10, 10, 10);
      s.robe[0] = rgb(200, 20, 40);
      s.robe[1] = rgb(30, 76, 170);
      s.robe[2] = rgb(200, 20, 40);
      s.trim = rgb(250, 200, 30);
      s.gold = rgb(250, 200, 30);
      s.skin = rgb(255, 230, 205);
      s.hair[0] = rgb(250, 200, 30);
      s.hair[1] = rgb(250, 200, 30);
      s.hair[2] = rgb(255, 255, 255);
      s.lips = rgb(200, 20, 40);
  }
  return s;
}

// Fills the current path, shaded or flat, then outlines it.
void paint(cairo_t* cr, const CourtStyle& s, Rgb c, double y0 = 0, double y1 = 120) {
  if (s.shaded)
    verticalGradient(cr, y0, y1, lighter(c, 0.35), darker(c, 0.25));
  else
    setColor(cr, c);
  if (s.outline) {
    // Keeps the path alive for the stroke below; a plain fill would clear it and no outline would
    // appear.
    cairo_fill_preserve(cr);
    setColor(cr, s.ink);
    cairo_set_line_width(cr, s.outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

// Adds a unit circle to the path under a temporary scale. Cairo transforms points as they are
// added and does not save the path with the graphics state, so the ellipse outlives the scope
// while the scale does not. A later stroke therefore has an even width all round.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  Saved s(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  circle(cr, 0, 0, 1);
}

// Draws engraving lines clipped to the current path. For styles without hatching it returns early
// and leaves that path in place, so the caller has to clear it.
void hatch(cairo_t* cr, const CourtStyle& s) {
  if (!s.hatched) return;
  Saved sv(cr);
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  setColor(cr, withAlpha(s.ink, 0.45));
  cairo_set_line_width(cr, 0.8);
  // Each line rises 60 units over 60 across, a 45 degree slant. Starting far left of the box is
  // needed because a line reaches the robe's top at y 78 only 42 units to the right of its foot.
  for (double x = -120; x < 120; x += 4.5) {
    cairo_move_to(cr, x, 120);
    cairo_line_to(cr, x + 60, 60);
  }
  cairo_stroke(cr);
}

// The bust in a 100 x 120 box (y down): rank 11 jack, 12 queen, 13 king.
void bust(cairo_t* cr, int rank, const CourtStyle& s) {
  const int who = rank - 11;
  const Rgb robe = s.robe[who];

  // Long hair of the queen falls behind the head and shoulders.
  if (rank == 12) {
    cairo_move_to(cr, 50, 30);
    cairo_curve_to(cr, 24, 30, 26, 60, 24, 86);
    cairo_curve_to(cr, 34, 92, 66, 92, 76, 86);
    cairo_curve_to(cr, 74, 60, 76, 30, 50, 30);
    cairo_close_path(cr);
    paint(cr, s, s.hair[1], 30, 92);
  }

  // Robe and shoulders.
  cairo_move_to(cr, 4, 120);
  cairo_curve_to(cr, 6, 98, 14, 86, 30, 82);
  cairo_line_to(cr, 42, 78);
  cairo_line_to(cr, 58, 78);
  cairo_line_to(cr, 70, 82);
  cairo_curve_to(cr, 86, 86, 94, 98, 96, 120);
  cairo_close_path(cr);
  paint(cr, s, robe, 78, 120);
  // The same robe outline again, because paint has used up the first one and hatch needs it as a
  // clip.
  cairo_move_to(cr, 4, 120);
  cairo_curve_to(cr, 6, 98, 14, 86, 30, 82);
  cairo_line_to(cr, 42, 78);
  cairo_line_to(cr, 58, 78);
  cairo_line_to(cr, 70, 82);
  cairo_curve_to(cr, 86, 86, 94, 98, 96, 120);
  cairo_close_path(cr);
  hatch(cr, s);
  // Without this, an unhatched robe path would still be current and the collar's fill would cover
  // the whole robe in the trim colour.
  cairo_new_path(cr);

  // Collar: ermine for the king, a jewelled neckline for the queen, a striped tunic for the jack.
  if (rank == 13) {
    cairo_move_to(cr, 26, 84);
    cairo_curve_to(cr, 36, 100, 64, 100, 74, 84);
    cairo_line_to(cr, 66, 80);
    cairo_curve_to(cr, 58, 90, 42, 90, 34, 80);
    cairo_close_path(cr);
    paint(cr, s, s.trim, 80, 100);
    for (double x : {36.0, 50.0, 64.0}) {
      ellipse(cr, x, 90 + (x == 50 ? 2 : 0), 1.4, 2.4);
      setColor(cr, s.ink);
      cairo_fill(cr);
    }
  } else if (rank == 12) {
    cairo_move_to(cr, 36, 80);
    cairo_curve_to(cr, 42, 94, 58, 94, 64, 80);
    setColor(cr, s.gold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    suitPath(cr, 4, 50, 96, 9);
    paint(cr, s, s.trim, 90, 100);
  } else {
    // Each stripe widens from 6 units at the top to 8 at the hem. The middle one starts at y 78
    // instead of 80 to meet the higher robe edge at the neck.
    for (int i = 0; i < 3; ++i) {
      const double x = 34 + i * 16;
      cairo_move_to(cr, x, 80 + (i == 1 ? -2 : 0));
      cairo_line_to(cr, x - 4 + i * 4, 120);
      cairo_line_to(cr, x + 4 + i * 4, 120);
      cairo_line_to(cr, x + 6, 80 + (i == 1 ? -2 : 0));
      cairo_close_path(cr);
      paint(cr, s, s.trim, 80, 120);
    }
  }

  // Neck and head.
  cairo_rectangle(cr, 44, 66, 12, 14);
  paint(cr, s, darker(s.skin, 0.06), 66, 80);
  ellipse(cr, 50, 56, 14.5, 17);
  paint(cr, s, s.skin, 39, 73);

  // Face.
  for (int side : {-1, 1}) {
    ellipse(cr, 50 + side * 5.6, 54, 1.7, 2.2);
    setColor(cr, s.ink);
    cairo_fill(cr);
    cairo_move_to(cr, 50 + side * 2.8, 49.2);
    cairo_line_to(cr, 50 + side * 8.5, 48.4);
    cairo_set_line_width(cr, 1.4);
    // The king's hair is pale in every palette, so his brows are darkened more to stay visible.
    setColor(cr, rank == 13 ? darker(s.hair[2], 0.45) : darker(s.hair[who], 0.3));
    cairo_stroke(cr);
  }
  cairo_move_to(cr, 50, 55);
  cairo_line_to(cr, 48.6, 61);
  cairo_line_to(cr, 50.6, 61.4);
  setColor(cr, darker(s.skin, 0.35));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  if (rank == 13) {
    // Beard and moustache.
    cairo_move_to(cr, 36, 58);
    cairo_curve_to(cr, 36, 76, 44, 86, 50, 90);
    cairo_curve_to(cr, 56, 86, 64, 76, 64, 58);
    cairo_curve_to(cr, 60, 66, 56, 68, 50, 68);
    cairo_curve_to(cr, 44, 68, 40, 66, 36, 58);
    cairo_close_path(cr);
    paint(cr, s, s.hair[2], 58, 90);
    cairo_move_to(cr, 42, 65);
    cairo_curve_to(cr, 46, 62, 54, 62, 58, 65);
    cairo_curve_to(cr, 54, 64.5, 46, 64.5, 42, 65);
    setColor(cr, darker(s.hair[2], 0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  } else {
    cairo_move_to(cr, 46, 65);
    cairo_curve_to(cr, 48, 67, 52, 67, 54, 65);
    setColor(cr, s.lips);
    cairo_set_line_width(cr, 1.8);
    // The cap style stays set after this stroke, so the queen's stem and the jack's spear shaft
    // further down get round ends too.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
      circle(cr, 50 + side * 9, 61, 2.6);
      setColor(cr, withAlpha(s.lips, 0.25));
      cairo_fill(cr);
    }
  }

  // Hair on the forehead.
  if (rank == 11) {
    // The hair shapes start and end at x 35.5 and 64.5, the sides of the head ellipse (50 plus or
    // minus 14.5). Their upper parts are then overlapped by the headwear.
    cairo_move_to(cr, 35.5, 54);
    cairo_curve_to(cr, 34, 38, 66, 38, 64.5, 54);
    cairo_curve_to(cr, 60, 46, 44, 44, 35.5, 54);
    cairo_close_path(cr);
    paint(cr, s, s.hair[0], 38, 54);
  } else if (rank == 12) {
    cairo_move_to(cr, 35.5, 56);
    cairo_curve_to(cr, 34, 36, 66, 36, 64.5, 56);
    cairo_curve_to(cr, 60, 44, 52, 42, 50, 46);
    cairo_curve_to(cr, 48, 42, 40, 44, 35.5, 56);
    cairo_close_path(cr);
    paint(cr, s, s.hair[1], 36, 56);
  } else {
    cairo_move_to(cr, 35.5, 54);
    cairo_curve_to(cr, 35, 44, 40, 41, 44, 42);
    cairo_line_to(cr, 56, 42);
    cairo_curve_to(cr, 60, 41, 65, 44, 64.5, 54);
    cairo_curve_to(cr, 60, 48, 40, 48, 35.5, 54);
    cairo_close_path(cr);
    paint(cr, s, s.hair[2], 41, 54);
  }

  // Headwear.
  if (rank == 13) {
    // Five-pointed crown with jewels.
    cairo_move_to(cr, 33, 44);
    cairo_line_to(cr, 31, 22);
    cairo_line_to(cr, 39, 32);
    cairo_line_to(cr, 44, 16);
    cairo_line_to(cr, 50, 30);
    cairo_line_to(cr, 56, 16);
    cairo_line_to(cr, 61, 32);
    cairo_line_to(cr, 69, 22);
    cairo_line_to(cr, 67, 44);
    cairo_close_path(cr);
    paint(cr, s, s.gold, 16, 44);
    for (double x : {31.0, 44.0, 56.0, 69.0}) {
      // Each ball is centred one unit above its crown tip: the outer tips peak at y 22, the inner
      // ones at 16.
      circle(cr, x, x == 31 || x == 69 ? 21 : 15, 2.3);
      paint(cr, s, s.gold, 12, 24);
    }
    circle(cr, 50, 38.5, 3);
    // White trim, found only in set 1, is swapped for red so that the centre jewel stands out.
    paint(cr, s, s.trim == rgb(255, 255, 255) ? rgb(220, 40, 60) : s.trim, 35, 42);
    circle(cr, 40, 39, 2);
    paint(cr, s, rgb(40, 120, 220), 37, 41);
    circle(cr, 60, 39, 2);
    paint(cr, s, rgb(40, 170, 90), 37, 41);
  } else if (rank == 12) {
    // Tiara with round tips.
    cairo_move_to(cr, 36, 42);
    cairo_curve_to(cr, 38, 32, 44, 30, 50, 22);
    cairo_curve_to(cr, 56, 30, 62, 32, 64, 42);
    cairo_curve_to(cr, 56, 38, 44, 38, 36, 42);
    cairo_close_path(cr);
    paint(cr, s, s.gold, 22, 42);
    for (auto [x, y] : {std::pair{50.0, 20.0}, {40.5, 31.0}, {59.5, 31.0}}) {
      circle(cr, x, y, 2.6);
      paint(cr, s, s.trim == rgb(255, 255, 255) ? rgb(250, 250, 255) : s.trim, y - 3, y + 3);
    }
  } else {
    // A soft cap with a feather.
    cairo_move_to(cr, 30, 46);
    cairo_curve_to(cr, 26, 30, 56, 22, 72, 36);
    cairo_curve_to(cr, 74, 40, 72, 44, 68, 46);
    cairo_curve_to(cr, 56, 41, 42, 41, 30, 46);
    cairo_close_path(cr);
    paint(cr, s, darker(s.robe[0], 0.15), 24, 46);
    cairo_move_to(cr, 62, 32);
    cairo_curve_to(cr, 74, 20, 86, 14, 94, 12);
    cairo_curve_to(cr, 88, 22, 78, 30, 66, 36);
    cairo_close_path(cr);
    paint(cr, s, s.gold, 12, 36);
    // The band comes after the cap and covers its curved lower edge.
    cairo_rectangle(cr, 31, 42, 38, 4.5);
    paint(cr, s, s.trim, 42, 47);
  }

  // What each one holds at the side: a sceptre, a rose, a spear.
  if (rank == 13) {
    cairo_move_to(cr, 84, 120);
    cairo_line_to(cr, 80, 76);
    setColor(cr, darker(s.gold, 0.3));
    cairo_set_line_width(cr, 3.4);
    cairo_stroke(cr);
    // Drawn after the shaft to hide its end at y 76; the star then overlaps the top of this orb.
    circle(cr, 79.6, 72, 5);
    paint(cr, s, s.gold, 66, 78);
    starPath(cr, 79.6, 64, 4, 1.6, 4);
    paint(cr, s, s.gold, 60, 68);
  } else if (rank == 12) {
    cairo_move_to(cr, 20, 120);
    cairo_curve_to(cr, 20, 104, 18, 96, 16, 90);
    setColor(cr, rgb(40, 130, 60));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // Five petals 72 degrees apart, the first straight up at (16, 82) because y runs down. They
    // are collected in one path and painted together, then a small circle covers the middle.
    for (int i = 0; i < 5; ++i) {
      const double a = i * 2 * M_PI / 5 - M_PI / 2;
      circle(cr, 16 + 4 * std::cos(a), 86 + 4 * std::sin(a), 3.6);
    }
    paint(cr, s, s.lips, 80, 92);
    circle(cr, 16, 86, 2.2);
    paint(cr, s, lighter(s.lips, 0.4), 84, 88);
  } else {
    cairo_move_to(cr, 86, 120);
    cairo_line_to(cr, 86, 66);
    setColor(cr, rgb(130, 90, 50));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, 86, 50);
    cairo_line_to(cr, 91, 66);
    cairo_line_to(cr, 81, 66);
    cairo_close_path(cr);
    paint(cr, s, rgb(200, 206, 216), 50, 66);
  }
}

void paintCourt(Canvas& c, const assets::Entry& e) {
  const int set = e.args[0], rank = e.args[1];
  cairo_t* cr = c.cr();
  const CourtStyle style = styleFor(set);
  const double w = c.width(), h = c.height();
  if (set != 4) {
    // One scale for both axes keeps the proportions. A 200 by 300 canvas gives min(2, 2.5) = 2, so
    // the bust is 240 high and starts at y 60, resting on the bottom edge.
    const double k = std::min(w / 100.0, h / 120.0);
    Saved s(cr);
    cairo_translate(cr, (w - 100 * k) / 2, h - 120 * k);
    cairo_scale(cr, k, k);
    if (set == 3) {
      // A light oval cartouche behind the engraved bust.
      ellipse(cr, 50, 62, 48, 58);
      setColor(cr, rgb(248, 240, 220));
      cairo_fill_preserve(cr);
      setColor(cr, style.gold);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      // The stroke consumed the oval, so it is traced again as a clip that cuts off the robe's
      // lower corners. The clip lasts until the Saved scope ends at the return.
      ellipse(cr, 50, 62, 48, 58);
      cairo_clip(cr);
    }
    bust(cr, rank, style);
    return;
  }
  // Classic: a framed portrait, the bust mirrored through the centre.
  const double inset = 2;
  roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, 3);
  setColor(cr, rgb(252, 246, 230));
  cairo_fill(cr);
  for (int half = 0; half < 2; ++half) {
    Saved s(cr);
    if (half == 1) {
      // Together with the half turn this sends (x, y) to (w - x, h - y), so the same drawing code
      // fills the lower half upside down.
      cairo_translate(cr, w, h);
      cairo_rotate(cr, M_PI);
    }
    // Clips at the middle so neither half spills into the other. This has to come before the
    // scaling below, as the rectangle is in canvas units.
    cairo_rectangle(cr, inset, inset, w - 2 * inset, h / 2 - inset);
    cairo_clip(cr);
    // Larger than the frame is wide, so the robe fills it; the crown just clears the top.
    const double k = 0.75 * (w - 2 * inset) / 60.0;
    cairo_translate(cr, w / 2 - 50 * k, inset - 8 * k);
    cairo_scale(cr, k, k);
    bust(cr, rank, style);
  }
  // The dividing line and the frame.
  cairo_move_to(cr, inset + 2, h / 2);
  cairo_line_to(cr, w - inset - 2, h / 2);
  setColor(cr, style.ink);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, 3);
  setColor(cr, rgb(30, 76, 170));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}

}  // namespace

// The pattern has two number slots, and paintCourt reads args[0] as the set and args[1] as the
// rank.
void registerCourts(Registry& r) { r.pictures["thme_%d_Type_1_icon_%d.png"] = paintCourt; }

}  // namespace gen
