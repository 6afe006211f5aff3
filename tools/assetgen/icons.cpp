/*
 * Turns a symbol name, a centre and a size into cairo paths that are filled or stroked straight
 * onto the caller's context. All shapes are written as fixed numbers in a box running from -50 to
 * 50 on both axes, and one transform moves and scales that box into place. A shape is built up
 * from parts painted in order, later ones over earlier ones, and each fill or stroke empties the
 * path for the next part. Cards, Save, Video and Medal also paint details in white, so they need a
 * colour that stands out from white.
 */
#include "tools/assetgen/icons.h"

#include "tools/assetgen/painters.h"

#include <cmath>

namespace gen {
namespace {

// Strokes the current path in the current colour and clears it. The width is in box units and
// scales with the symbol: a width of 8 at size 50 comes out 4 pixels wide. Round caps and joins
// soften the open ends and corners of the line-drawn symbols.
void stroke(cairo_t* cr, double w) {
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

}  // namespace

// The saved state brings back the caller's transform, colour, line settings and fill rule on every
// way out. Cairo does not count the path as part of that state, so the caller should arrive with
// an empty one, or its leftovers join the first shape painted. None paints nothing.
void drawSymbol(cairo_t* cr, Symbol sym, double cx, double cy, double size, Rgb color) {
  Saved s(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size / 100.0, size / 100.0);  // draw in a 100 x 100 box centred on 0
  setColor(cr, color);
  switch (sym) {
    case Symbol::None: break;
    case Symbol::Gear: {
      // Four points per tooth, 11.25 degrees apart: two on the outer radius 46, then two on the
      // inner radius 34. Starting half a step back puts points 0 and 1 at -5.625 and +5.625
      // degrees, so the first tooth is centred on the x axis.
      const int teeth = 8;
      cairo_new_sub_path(cr);
      for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * M_PI / (teeth * 2) - M_PI / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? 46 : 34;
        cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
      }
      cairo_close_path(cr);
      circle(cr, 0, 0, 15);
      // Even-odd filling turns the inner circle into a hole whichever way the two outlines run, so
      // the background shows through the hub.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_fill(cr);
      break;
    }
    case Symbol::Trophy:
      cairo_move_to(cr, -30, -40);
      cairo_line_to(cr, 30, -40);
      cairo_curve_to(cr, 30, 0, 16, 14, 0, 16);
      cairo_curve_to(cr, -16, 14, -30, 0, -30, -40);
      cairo_close_path(cr);
      cairo_fill(cr);
      // The stem runs from 14 to 30, overlapping the cup, which ends at 16, and the base, which
      // starts at 28.
      cairo_rectangle(cr, -6, 14, 12, 16);
      roundedRect(cr, -24, 28, 48, 12, 4);
      cairo_fill(cr);
      cairo_move_to(cr, -30, -32);
      cairo_curve_to(cr, -50, -32, -48, -4, -22, -2);
      // Moving to a new start keeps the two handles as separate open curves under one stroke.
      cairo_move_to(cr, 30, -32);
      cairo_curve_to(cr, 50, -32, 48, -4, 22, -2);
      stroke(cr, 7);
      break;
    case Symbol::Bulb:
      circle(cr, 0, -12, 28);
      cairo_fill(cr);
      cairo_move_to(cr, -16, 8);
      cairo_line_to(cr, 16, 8);
      cairo_line_to(cr, 12, 26);
      cairo_line_to(cr, -12, 26);
      cairo_close_path(cr);
      cairo_fill(cr);
      roundedRect(cr, -13, 29, 26, 7, 3);
      roundedRect(cr, -10, 38, 20, 7, 3);
      cairo_fill(cr);
      for (int i = -2; i <= 2; ++i) {
        // Five rays fan out from straight up in steps of 0.55 radians, about 63 degrees to either
        // side at the ends. They share the bulb's centre at y -12 and start at 38, clear of its
        // radius of 28.
        const double a = -M_PI / 2 + i * 0.55;
        cairo_move_to(cr, 38 * std::cos(a), -12 + 38 * std::sin(a));
        cairo_line_to(cr, 47 * std::cos(a), -12 + 47 * std::sin(a));
      }
      stroke(cr, 5);
      break;
    case Symbol::Undo:
      // With y pointing down, growing angles run clockwise, so this is a 270 degree sweep from the
      // left over the top to just past the bottom. The arrowhead painted next covers its left end.
      cairo_arc(cr, 4, 6, 30, -M_PI * 0.95, M_PI * 0.55);
      stroke(cr, 11);
      cairo_move_to(cr, -46, -2);
      cairo_line_to(cr, -22, -28);
      cairo_line_to(cr, -12, 6);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Symbol::Cards:
      for (int i = 0; i < 3; ++i) {
        // Restores the unturned axes after each card; otherwise the shifts and turns would add up.
        // The cards pivot on a point below them, at y 30, by -0.36, 0 and 0.36 radians.
        Saved r(cr);
        cairo_translate(cr, 0, 30);
        cairo_rotate(cr, (i - 1) * 0.36);
        roundedRect(cr, -22, -76, 44, 64, 6);
        cairo_fill_preserve(cr);
        setColor(cr, {1, 1, 1, 1});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        setColor(cr, color);
      }
      setColor(cr, {1, 1, 1, 1});
      // Painted after all three cards so that none covers it. The upright card spans y -46 to 18,
      // which makes -14 its middle.
      suitPath(cr, 3, 0, -14, 24);
      cairo_fill(cr);
      break;
    case Symbol::Save:
      roundedRect(cr, -36, -36, 72, 72, 8);
      cairo_fill(cr);
      setColor(cr, {1, 1, 1, 0.9});
      cairo_rectangle(cr, -20, -36, 40, 24);
      cairo_fill(cr);
      roundedRect(cr, -24, 6, 48, 24, 4);
      cairo_fill(cr);
      // Back to the symbol's colour, for the slot that sits on the pale plate.
      setColor(cr, color);
      cairo_rectangle(cr, 6, -32, 8, 16);
      cairo_fill(cr);
      break;
    case Symbol::Cart:
      cairo_move_to(cr, -46, -30);
      cairo_line_to(cr, -32, -30);
      cairo_line_to(cr, -20, 16);
      cairo_line_to(cr, 30, 16);
      cairo_line_to(cr, 40, -16);
      cairo_line_to(cr, -26, -16);
      stroke(cr, 8);
      circle(cr, -14, 32, 8);
      circle(cr, 24, 32, 8);
      cairo_fill(cr);
      break;
    case Symbol::Play:
      cairo_move_to(cr, -24, -34);
      cairo_line_to(cr, 36, 0);
      cairo_line_to(cr, -24, 34);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Symbol::Share:
      circle(cr, 26, -28, 14);
      circle(cr, -26, 0, 14);
      circle(cr, 26, 28, 14);
      cairo_fill(cr);
      // The links run between the disc centres; their ends stay hidden because the line is 7 wide
      // and the discs have a radius of 14.
      cairo_move_to(cr, 26, -28);
      cairo_line_to(cr, -26, 0);
      cairo_line_to(cr, 26, 28);
      stroke(cr, 7);
      break;
    case Symbol::Close:
      cairo_move_to(cr, -28, -28);
      cairo_line_to(cr, 28, 28);
      cairo_move_to(cr, 28, -28);
      cairo_line_to(cr, -28, 28);
      stroke(cr, 13);
      break;
    case Symbol::Check:
      cairo_move_to(cr, -34, 2);
      cairo_line_to(cr, -10, 26);
      cairo_line_to(cr, 36, -26);
      stroke(cr, 13);
      break;
    case Symbol::Arrow:
      // The shaft stops at 22, and its round cap adds 6.5, so it stays behind the tip at 38
      // instead of blunting it.
      cairo_move_to(cr, -32, 0);
      cairo_line_to(cr, 22, 0);
      stroke(cr, 13);
      cairo_move_to(cr, 4, -28);
      cairo_line_to(cr, 38, 0);
      cairo_line_to(cr, 4, 28);
      stroke(cr, 13);
      break;
    case Symbol::Bolt:
      cairo_move_to(cr, 10, -48);
      cairo_line_to(cr, -28, 6);
      cairo_line_to(cr, -2, 6);
      cairo_line_to(cr, -12, 48);
      cairo_line_to(cr, 28, -8);
      cairo_line_to(cr, 2, -8);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Symbol::Video:
      roundedRect(cr, -44, -26, 62, 52, 9);
      cairo_fill(cr);
      cairo_move_to(cr, 22, -4);
      cairo_line_to(cr, 46, -22);
      cairo_line_to(cr, 46, 22);
      cairo_line_to(cr, 22, 4);
      cairo_close_path(cr);
      cairo_fill(cr);
      setColor(cr, {1, 1, 1, 1});
      cairo_move_to(cr, -22, -13);
      cairo_line_to(cr, 0, 0);
      cairo_line_to(cr, -22, 13);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Symbol::Person:
      circle(cr, 0, -20, 20);
      cairo_fill(cr);
      cairo_move_to(cr, -38, 44);
      cairo_curve_to(cr, -38, 10, -20, 4, 0, 4);
      cairo_curve_to(cr, 20, 4, 38, 10, 38, 44);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Symbol::Door:
      roundedRect(cr, -26, -42, 52, 84, 4);
      stroke(cr, 8);
      cairo_move_to(cr, -6, 0);
      cairo_line_to(cr, 40, 0);
      stroke(cr, 8);
      cairo_move_to(cr, 26, -14);
      cairo_line_to(cr, 42, 0);
      cairo_line_to(cr, 26, 14);
      stroke(cr, 8);
      break;
    case Symbol::Star:
      starPath(cr, 0, 0, 46, 20, 5);
      cairo_fill(cr);
      break;
    case Symbol::Clock:
      circle(cr, 0, 0, 40);
      stroke(cr, 9);
      cairo_move_to(cr, 0, -24);
      cairo_line_to(cr, 0, 0);
      cairo_line_to(cr, 18, 12);
      stroke(cr, 8);
      break;
    case Symbol::Moves:
      // Each chevron is 20 wide and set 24 after the last, giving x ranges of -36 to -16, -12 to 8
      // and 12 to 32.
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -36 + i * 24, -24);
        cairo_line_to(cr, -16 + i * 24, 0);
        cairo_line_to(cr, -36 + i * 24, 24);
      }
      stroke(cr, 10);
      break;
    case Symbol::Medal:
      cairo_move_to(cr, -20, -46);
      cairo_line_to(cr, -4, -10);
      cairo_line_to(cr, 4, -10);
      cairo_line_to(cr, 20, -46);
      stroke(cr, 9);
      // The disc comes after the ribbon and reaches up to y -14, so it covers the ribbon's lower
      // edge at -10.
      circle(cr, 0, 14, 28);
      cairo_fill(cr);
      setColor(cr, {1, 1, 1, 1});
      starPath(cr, 0, 14, 16, 7, 5);
      cairo_fill(cr);
      break;
    case Symbol::Crown:
      cairo_move_to(cr, -40, 26);
      cairo_line_to(cr, -44, -24);
      cairo_line_to(cr, -20, 0);
      cairo_line_to(cr, 0, -34);
      cairo_line_to(cr, 20, 0);
      cairo_line_to(cr, 44, -24);
      cairo_line_to(cr, 40, 26);
      cairo_close_path(cr);
      cairo_fill(cr);
      roundedRect(cr, -40, 30, 80, 10, 3);
      cairo_fill(cr);
      break;
    case Symbol::Calendar:
      roundedRect(cr, -38, -30, 76, 68, 8);
      stroke(cr, 8);
      // A solid strip over the top of the frame makes the header; the day cells start below it, at
      // y 0.
      cairo_rectangle(cr, -38, -30, 76, 18);
      cairo_fill(cr);
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) cairo_rectangle(cr, -24 + c * 18, 0 + r * 16, 10, 9);
      cairo_fill(cr);
      cairo_move_to(cr, -20, -42);
      cairo_line_to(cr, -20, -24);
      cairo_move_to(cr, 20, -42);
      cairo_line_to(cr, 20, -24);
      stroke(cr, 8);
      break;
    case Symbol::Bell:
      cairo_move_to(cr, -34, 24);
      cairo_curve_to(cr, -26, 14, -28, -34, 0, -34);
      cairo_curve_to(cr, 28, -34, 26, 14, 34, 24);
      cairo_close_path(cr);
      cairo_fill(cr);
      circle(cr, 0, 32, 8);
      circle(cr, 0, -38, 6);
      cairo_fill(cr);
      break;
    case Symbol::Speaker:
      cairo_move_to(cr, -40, -14);
      cairo_line_to(cr, -22, -14);
      cairo_line_to(cr, 4, -36);
      cairo_line_to(cr, 4, 36);
      cairo_line_to(cr, -22, 14);
      cairo_line_to(cr, -40, 14);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_arc(cr, 6, 0, 20, -0.9, 0.9);
      // Without a new sub-path, cairo would draw a line from the end of the first arc to the start
      // of the second.
      cairo_new_sub_path(cr);
      cairo_arc(cr, 6, 0, 34, -0.9, 0.9);
      stroke(cr, 7);
      break;
    case Symbol::Globe:
      circle(cr, 0, 0, 40);
      stroke(cr, 7);
      {
        // The squeeze applies only while the path is built. Cairo keeps the points as already
        // transformed, so the ellipse, 18 units to each side, outlasts the restore, and the stroke
        // that follows has an even width. Stroked under the squeeze, its sides would shrink from 6
        // to 2.7 units.
        Saved e(cr);
        cairo_scale(cr, 0.45, 1);
        circle(cr, 0, 0, 40);
      }
      stroke(cr, 6);
      cairo_move_to(cr, -40, 0);
      cairo_line_to(cr, 40, 0);
      // At 20 units from the centre a circle of radius 40 is about 34.6 wide to each side, so
      // lines reaching 34 end on the rim.
      cairo_move_to(cr, -34, -20);
      cairo_line_to(cr, 34, -20);
      cairo_move_to(cr, -34, 20);
      cairo_line_to(cr, 34, 20);
      stroke(cr, 5);
      break;
    case Symbol::Question: {
      TextStyle st;
      st.weight = 900;
      st.size = 90;
      // A text style starts out with the ink colour, so the symbol's colour has to be handed over
      // here as well.
      st.color = color;
      drawText(cr, "?", 0, 0, 0, 0, st);
      break;
    }
  }
}

}  // namespace gen
