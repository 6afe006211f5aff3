// Logos and the two tutorial pages.

#include "tools/assetgen/icons.h"
#include "tools/assetgen/painters.h"

#include <cmath>

namespace gen {
namespace {

// The publisher's emblem, shown at half size on the white splash.
void paintLogo(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  // The emblem sits 30 above the middle to leave room for the name along the bottom edge.
  const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 30, r = 140;
  circle(cr, cx, cy, r + 10);
  setColor(cr, rgb(30, 40, 90));
  cairo_fill(cr);
  circle(cr, cx, cy, r);
  radialGradient(cr, cx - 40, cy - 50, r * 1.6, rgb(70, 110, 220), rgb(20, 30, 90));
  cairo_fill(cr);
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6;
    // The stars stand 30 degrees apart on a ring of radius 122, inside the disc of 140. They
    // gather in one path, which the fill after the loop paints in one go.
    starPath(cr, cx + (r - 18) * std::cos(a), cy + (r - 18) * std::sin(a), 7, 3, 5, a);
  }
  setColor(cr, rgb(255, 214, 90));
  cairo_fill(cr);
  TextStyle st;
  st.family = "DejaVu Serif";
  st.weight = 700;
  st.size = 150;
  st.gradient = true;
  st.gradientTop = rgb(255, 240, 170);
  st.gradientBottom = rgb(230, 160, 30);
  drawText(cr, "T", cx, cy, 0, 0, st);
  TextStyle name;
  name.weight = 700;
  name.size = 44;
  name.color = rgb(30, 40, 90);
  name.letterSpacing = 4;
  drawText(cr, "TAMBERLIN", cx, c.height() - 34, c.width() - 20, 56, name);
}

// The game's title art, centred on the screen: the word QUINDLE under a fan of cards in the upper
// part (the main menu's star turns at (+65, +265) from the centre, on the word), the middle clear
// for the Play button.
void paintGameLogo(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  const double ty = h / 2 - 265;  // the star's height, in cairo coordinates
  // Each entry gives face set, suit and number, so the first is the king of hearts from set 1 and
  // the second the ace of spades from set 4.
  const CardLook fan[] = {{1, 3, 13}, {4, 1, 1}, {2, 4, 12}, {1, 2, 11}, {3, 3, 1}};
  for (int i = 0; i < 5; ++i) {
    Saved s(cr);
    // Read the transforms from the last to the first. The card, 92 x 142 at scale 1.2, is shifted
    // so that a point 10 below the middle of its bottom edge is the origin, turned about that
    // point, and moved to the fan's pivot. The angles run from -0.52 to 0.52 radians, about 30
    // degrees to each side, and later cards overlap earlier ones.
    cairo_translate(cr, w / 2, ty + 60);
    cairo_rotate(cr, (i - 2) * 0.26);
    cairo_translate(cr, -46 * 1.2, -142 * 1.2 - 10);
    drawCard(cr, fan[i], 0, 0, 1.2);
  }
  TextStyle st;
  st.weight = 900;
  st.size = 130;
  st.gradient = true;
  st.gradientTop = rgb(255, 236, 140);
  st.gradientBottom = rgb(236, 120, 20);
  st.outline = 7;
  st.outlineColor = rgb(90, 16, 36);
  st.shadow = 6;
  st.letterSpacing = 2;
  // Drawn after the fan, so the word covers the lower ends of the cards.
  drawText(cr, "QUINDLE", w / 2, ty + 40, w - 30, 170, st);
  TextStyle sub;
  sub.weight = 700;
  sub.size = 36;
  sub.color = rgb(255, 255, 255);
  sub.outline = 3;
  sub.outlineColor = rgb(90, 16, 36);
  drawText(cr, "SOLITAIRE WITH WILD CARDS", w / 2, ty + 135, w - 60, 50, sub);
}

// The maker's logo on the about page.
void paintMakerLogo(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  const double h = c.height();
  // Three rolling hills in a circle.
  const double cx = 60, cy = h / 2, r = 46;
  circle(cr, cx, cy, r);
  setColor(cr, rgb(250, 244, 226));
  // Keeps the circle as the current path, so the stroke below outlines the same shape.
  cairo_fill_preserve(cr);
  setColor(cr, rgb(60, 120, 70));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  {
    Saved s(cr);
    // The outline is 4 wide and reaches 2 inside the circle, so clipping at r - 2 keeps the hills
    // off it. The clip ends with this block, before the text is drawn.
    circle(cr, cx, cy, r - 2);
    cairo_clip(cr);
    const Rgb greens[] = {rgb(120, 190, 110), rgb(70, 150, 80), rgb(40, 110, 60)};
    for (int i = 0; i < 3; ++i) {
      // The centres come out at (-30, +40), (0, +26) and (+30, +32) from the badge's centre. With
      // radius 40 the middle hill is the highest, and the later, darker hills overlap the earlier
      // ones.
      circle(cr, cx - 30 + i * 30, cy + 40 - i * 4 + (i == 1 ? -10 : 0), 40);
      setColor(cr, greens[i]);
      cairo_fill(cr);
    }
  }
  TextStyle st;
  st.weight = 700;
  st.size = 46;
  st.color = rgb(255, 255, 255);
  st.outline = 2;
  st.outlineColor = rgb(30, 70, 40);
  drawText(cr, "Hollowmere", 210, h / 2 - 8, 200, 60, st);
  TextStyle tag;
  tag.size = 18;
  tag.color = rgb(220, 240, 220);
  drawText(cr, "GAMES", 210, h / 2 + 32, 200, 24, tag);
}

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c) {
  cairo_move_to(cr, x0, y0);
  // Both control points are the same: halfway across and 60 above the higher end. From (450, 300)
  // to (210, 310) that is (330, 240), so the line bows upwards.
  cairo_curve_to(cr, (x0 + x1) / 2, std::min(y0, y1) - 60, (x0 + x1) / 2, std::min(y0, y1) - 60, x1, y1);
  setColor(cr, c);
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // A curve arrives along the line from its last control point to its end, so this angle makes the
  // head follow the curve. The tip goes 6 past the end and the barbs lie 22 back, 0.5 radians to
  // each side.
  const double a = std::atan2(y1 - (std::min(y0, y1) - 60), x1 - (x0 + x1) / 2);
  cairo_move_to(cr, x1 + 6 * std::cos(a), y1 + 6 * std::sin(a));
  cairo_line_to(cr, x1 - 22 * std::cos(a - 0.5), y1 - 22 * std::sin(a - 0.5));
  cairo_line_to(cr, x1 - 22 * std::cos(a + 0.5), y1 - 22 * std::sin(a + 0.5));
  cairo_close_path(cr);
  cairo_fill(cr);
}

void pageFrame(cairo_t* cr, double w, double h, const char* title) {
  // The border is 6 wide, 3 on each side of this outline, so an inset of 4 keeps it fully on the
  // canvas.
  roundedRect(cr, 4, 4, w - 8, h - 8, 30);
  verticalGradient(cr, 0, h, rgb(255, 251, 240), rgb(240, 226, 196));
  cairo_fill_preserve(cr);
  setColor(cr, rgb(190, 140, 60));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  roundedRect(cr, 30, 30, w - 60, 90, 18);
  verticalGradient(cr, 30, 120, rgb(150, 40, 62), rgb(96, 20, 40));
  cairo_fill(cr);
  TextStyle st;
  st.weight = 700;
  st.size = 54;
  st.color = rgb(255, 255, 255);
  // The title band runs from 30 to 120, which puts its middle at 75.
  drawText(cr, title, w / 2, 75, w - 100, 70, st);
}

void felt(cairo_t* cr, double x, double y, double w, double h) {
  roundedRect(cr, x, y, w, h, 20);
  // A radius of 0.7 times the longer side just about reaches the corners of a square, so the felt
  // darkens right to its edge.
  radialGradient(cr, x + w / 2, y + h / 2, std::max(w, h) * 0.7, rgb(40, 140, 80), rgb(14, 70, 40));
  cairo_fill(cr);
}

void note(cairo_t* cr, const char* text, double y, double w) {
  TextStyle st;
  st.size = 30;
  st.color = kInk;
  st.lineSpacing = 1.1;
  drawText(cr, text, w / 2, y, w - 90, 130, st);
}

// Page 1: building down in alternating colours, by drag or tap.
void tutorialMoves(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  // Has to come first, because it paints the whole page and would cover anything already drawn.
  pageFrame(cr, w, h, "HOW TO MOVE");
  felt(cr, 50, 150, w - 100, 420);
  // A pile ending in a black eight, and a red seven being carried onto it.
  drawCard(cr, {1, 1, 13, false}, 120, 180, 1.25);
  // Each card starts 25 below the last and is drawn over it, so a strip of every covered card
  // stays visible.
  drawCard(cr, {1, 1, 13, false}, 120, 205, 1.25);
  drawCard(cr, {1, 2, 8}, 120, 230, 1.25);
  drawCard(cr, {1, 3, 7}, 400, 300, 1.25);
  // Runs from the top edge of the seven to a point on the eight, whose right edge is at 120 + 92 *
  // 1.25 = 235.
  arrow(cr, 450, 300, 210, 310, rgb(255, 230, 120));
  drawSymbol(cr, Symbol::Check, 520, 220, 60, rgb(255, 255, 255));
  note(cr, "Build the piles down in alternating colours:\na red 7 goes on a black 8.\nDrag a card, or tap it to send it to its best place.", 660, w);
  felt(cr, 50, 760, w - 100, 200);
  // One ace of each suit, from face set 4. At scale 1.1 a card is about 101 wide, so the step of
  // 130 leaves gaps of about 29.
  for (int i = 0; i < 4; ++i) drawCard(cr, {4, i + 1, 1}, 90 + i * 130, 780, 1.1);
  note(cr, "Fill the four foundations from ace to king.", 990, w);
}

// Page 2: the wild card takes on what its place needs.
void tutorialWild(Canvas& c) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  pageFrame(cr, w, h, "WILD CARDS");
  felt(cr, 50, 150, w - 100, 420);
  // Before: a red nine and a free wild card; after: the wild card lies on it as a black eight.
  drawCard(cr, {1, 4, 9}, 90, 190, 1.1);
  drawCard(cr, {1, 1, 0, true, 1, CardLook::Wild::Joker}, 90, 370, 1.1);
  arrow(cr, 150, 380, 160, 300, rgb(255, 230, 120));
  TextStyle st;
  st.weight = 900;
  st.size = 90;
  st.color = rgb(255, 255, 255);
  drawText(cr, "=", 320, 340, 0, 0, st);
  drawCard(cr, {1, 4, 9}, 420, 190, 1.1);
  // Lies 61.6 below the nine's top, so the nine's upper part shows above it as in a built pile.
  drawCard(cr, {1, 1, 8, true, 1, CardLook::Wild::Assigned}, 420, 190 + 35 * 1.1 * 1.6, 1.1);
  note(cr, "Drop a wild card on any card: it becomes the card\nthat place needs. On an empty pile it is a king\nof the colour you pick.", 660, w);
  felt(cr, 50, 780, w - 100, 170);
  drawCard(cr, {1, 1, 0, true, 1, CardLook::Wild::Joker}, 110, 795, 0.95);
  drawCard(cr, {1, 1, 0, true, 1, CardLook::Wild::Spent}, 220, 795, 0.95);
  TextStyle tag;
  tag.weight = 700;
  tag.size = 26;
  tag.color = rgb(255, 255, 255);
  drawText(cr, "WAITING AT HOME", 460, 865, 260, 40, tag);
  note(cr, "Each use costs one from your stock of wild cards.\nDouble tap a free wild card to send it home.", 990, w);
}

void paintTutorial(Canvas& c, const assets::Entry& e) {
  // The number formatted into the file name picks the page. Anything but 1 draws the wild card
  // page, so a third page would need its own case here.
  if (e.args[0] == 1)
    tutorialMoves(c);
  else
    tutorialWild(c);
}

}  // namespace

void registerScreens(Registry& r) {
  // Each key must match a manifest pattern exactly, or renderPicture finds no painter and throws.
  // The tutorial pattern is registered once for both pages.
  r.pictures["logo.png"] = paintLogo;
  r.pictures["logo-game.png"] = paintGameLogo;
  r.pictures["hollowmere.png"] = paintMakerLogo;
  r.pictures["tuto_%d.png"] = paintTutorial;
}

}  // namespace gen
