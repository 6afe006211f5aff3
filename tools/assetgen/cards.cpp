// Card faces: the face backgrounds, the rank and suit pictures of the four face sets, the joker,
// the wild-card overlay, glows and placeholders, and the composition of a whole card the way the
// game stacks its child pictures (used by the choosers, the tutorial and the contact sheet).
//
// Face sets: 1 flat and bold, 2 coloured and glossy (its own coloured rank pictures), 3 serif and
// engraved, 4 the classic face with pips and small corner indices.

#include "card_layout/card_layout.h"
#include "tools/assetgen/painters.h"

#include <cmath>

namespace gen {
namespace {

// Faces, slots and overlays are laid out in these units; drawCard scales the context instead of
// the numbers.
constexpr double kW = assets::kCardSize.width;
constexpr double kH = assets::kCardSize.height;
constexpr double kRadius = 7;

// Ranks index the table directly, with ace as 1 and king as 13; anything outside that range shows
// "?" instead of reading past the table.
const char* rankText(int n) {
  static const char* const names[] = {"?", "A", "2", "3", "4", "5", "6", "7",
                                      "8", "9", "10", "J", "Q", "K"};
  return (n >= 1 && n <= 13) ? names[n] : names[0];
}

// Follows the suit numbers of suitPath: 1 spade and 2 club are black, 3 heart and 4 diamond are
// red.
bool isRed(int type) { return type >= 3; }

// Draws a rank so every rank of a set has the same height; wide ones ("10") are narrowed.
void rankGlyph(cairo_t* cr, int n, double cx, double cy, double maxW, double height,
               const TextStyle& base) {
  TextStyle st = base;
  st.size = 100;
  // The "8" sets the scale for every rank, so glyphs with a different ink height, such as a Q with
  // its tail, still get the same font size.
  const TextBox ref = measureText("8", st);
  // Ink height grows in proportion to font size. If the 8 is 71 high at size 100 and 50 is wanted,
  // the size becomes about 70.4.
  st.size = 100 * height / ref.h;
  const TextBox box = measureText(rankText(n), st);
  // Only the width is squeezed, and only when needed. A box 60 wide with outline 1.2 takes 62.4,
  // so a limit of 50 gives a factor of about 0.8.
  const double sx = std::min(1.0, maxW / std::max(1.0, box.w + 2 * st.outline));
  Saved s(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, sx, 1);
  drawText(cr, rankText(n), 0, 0, 0, 0, st);
}

// Rank pictures the game tints: a light grey glyph, nothing else.
void paintTintedRank(Canvas& c, const assets::Entry& e) {
  const int set = e.args[0], n = e.args[1];
  TextStyle st;
  // One neutral colour serves both red and black cards, since putTinted supplies the colour when
  // the card is composed.
  st.color = kTintBase;
  // The height left free differs per set: 6 pixels for set 1, 7 for set 3 and 8 for the corner
  // index.
  double height = c.height() - 6;
  if (set == 1) {
    st.weight = 700;
  } else if (set == 3) {
    st.family = "DejaVu Serif";
    st.weight = 700;
    height = c.height() - 7;
  } else {  // 4: the classic corner index
    st.family = "Roboto Condensed";
    st.weight = 700;
    height = c.height() - 8;
  }
  rankGlyph(c.cr(), n, c.width() / 2.0, c.height() / 2.0, c.width() - 2, height, st);
}

// Face set 2 brings its own colours: a glossy gradient glyph with a darker rim.
void paintColourRank(Canvas& c, const assets::Entry& e) {
  // The first number after the set picks the colour group, 2 for red and otherwise black. drawCard
  // builds its file names with the same numbers.
  const bool red = e.args[1] == 2;
  const int n = e.args[2];
  TextStyle st;
  st.weight = 900;
  st.gradient = true;
  st.gradientTop = red ? rgb(255, 92, 80) : rgb(70, 86, 120);
  st.gradientBottom = red ? rgb(176, 0, 28) : rgb(8, 10, 22);
  // The rim adds 1.2 pixels on each side of the glyph; rankGlyph counts it in the width, while the
  // height passed below leaves 8 pixels free for it.
  st.outline = 1.2;
  st.outlineColor = red ? rgb(110, 0, 12) : rgb(0, 0, 0);
  rankGlyph(c.cr(), n, c.width() / 2.0, c.height() / 2.0, c.width() - 3, c.height() - 8, st);
}

// Leaves no path behind: each case ends by filling or stroking it away.
void suitFill(cairo_t* cr, int set, int type, double cx, double cy, double size) {
  const bool red = isRed(type);
  suitPath(cr, type, cx, cy, size);
  switch (set) {
    case 2: {
      verticalGradient(cr, cy - size / 2, cy + size / 2, red ? rgb(255, 96, 84) : rgb(78, 92, 128),
                       red ? rgb(168, 0, 24) : rgb(6, 8, 18));
      // The path is kept so that the rim can be stroked along the same edge.
      cairo_fill_preserve(cr);
      setColor(cr, red ? rgb(110, 0, 12) : rgb(0, 0, 0));
      cairo_set_line_width(cr, size * 0.03);
      cairo_stroke(cr);
      // Gloss: a light lens over the upper left.
      Saved s(cr);
      // The rim stroke used up the path, so the suit is built again, this time as a clip that
      // keeps the gloss inside it. Saved lifts the clip when the case ends.
      suitPath(cr, type, cx, cy, size);
      cairo_clip(cr);
      cairo_new_path(cr);
      cairo_save(cr);
      cairo_translate(cr, cx - size * 0.18, cy - size * 0.3);
      // A unit circle under this scale becomes an ellipse. The scale is undone before the gradient
      // is set, so the gradient stays round and in the caller's coordinates.
      cairo_scale(cr, size * 0.42, size * 0.26);
      circle(cr, 0, 0, 1);
      cairo_restore(cr);
      radialGradient(cr, cx - size * 0.2, cy - size * 0.32, size * 0.45, {1, 1, 1, 0.55},
                     {1, 1, 1, 0});
      cairo_fill(cr);
      break;
    }
    case 3: {
      // Engraved: a solid shape with a fine light line inside its edge.
      setColor(cr, red ? rgb(178, 14, 40) : rgb(20, 22, 40));
      cairo_fill(cr);
      Saved s(cr);
      // The light line follows the same suit at 80% size, moved down by 1% of the size.
      suitPath(cr, type, cx, cy + size * 0.01, size * 0.8);
      setColor(cr, {1, 1, 1, 0.75});
      // Below size 40 the line would be thinner than a pixel, so it is held at 1.
      cairo_set_line_width(cr, std::max(1.0, size * 0.025));
      cairo_stroke(cr);
      break;
    }
    // Sets 1 and 4 share this flat fill and differ only in the size paintSuit asks for.
    default:
      setColor(cr, red ? kCardRed : kCardBlack);
      cairo_fill(cr);
  }
}

void paintSuit(Canvas& c, const assets::Entry& e) {
  const int set = e.args[0], type = e.args[1];
  // The size comes from the width alone, and suitPath makes the suit as tall as that size, so the
  // canvas must be at least about as high as it is wide.
  const double size = c.width() * (set == 4 ? 0.95 : 0.92);
  suitFill(c.cr(), set, type, c.width() / 2.0, c.height() / 2.0, size);
}

void faceBase(cairo_t* cr, Rgb top, Rgb bottom, Rgb border) {
  // A 1 pixel line centred half a pixel in covers exactly the outermost pixel row, which keeps the
  // border sharp and uncut.
  cardShape(cr, 0.5);
  verticalGradient(cr, 0, kH, top, bottom);
  cairo_fill_preserve(cr);
  setColor(cr, border);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void paintCardBg(Canvas& c, const assets::Entry&) {
  faceBase(c.cr(), rgb(255, 255, 255), rgb(240, 240, 236), rgb(150, 150, 150));
}

// The classic face: warm ivory with a thin double frame line.
void paintCardBgBlank(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  faceBase(cr, rgb(255, 253, 246), rgb(246, 241, 228), rgb(150, 146, 136));
  // The half pixel again keeps the line sharp, and the smaller radius follows the card's corner
  // from further in.
  roundedRect(cr, 3.5, 3.5, kW - 7, kH - 7, kRadius - 3);
  setColor(cr, rgb(222, 214, 196));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Dashed slot outline for empty places on the table.
void slot(cairo_t* cr, Rgb fill) {
  cardShape(cr, 1.5);
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  setColor(cr, {1, 1, 1, 0.55});
  cairo_set_line_width(cr, 2);
  const double dash[] = {7, 4};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  // The dash pattern stays in the context after the stroke. Without this reset the arrow in
  // paintDeckShadow would come out dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void paintBlankShadow(Canvas& c, const assets::Entry&) { slot(c.cr(), {0, 0, 0, 0.22}); }

void paintFoundationShadow(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  slot(cr, {0, 0, 0, 0.22});
  TextStyle st;
  st.weight = 700;
  st.size = 52;
  st.color = {1, 1, 1, 0.42};
  drawText(cr, "A", kW / 2, kH / 2, 0, 0, st);
}

// Stock placeholder: a circular arrow, tapping it turns the waste over.
void paintDeckShadow(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  slot(cr, {0, 0, 0, 0.22});
  const double cx = kW / 2, cy = kH / 2, r = 22;
  setColor(cr, {1, 1, 1, 0.5});
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Runs clockwise on screen from -63 to 243 degrees, a sweep of 306, which leaves a gap of 54
  // degrees centred at the top.
  cairo_arc(cr, cx, cy, r, -M_PI * 0.35, M_PI * 1.35);
  cairo_stroke(cr);
  // Finds the start of the arc, about 10 right of and 20 above the centre, and the arrow head is
  // built around that point.
  const double a = -M_PI * 0.35, tx = cx + r * std::cos(a), ty = cy + r * std::sin(a);
  cairo_move_to(cr, tx + 10, ty - 4);
  cairo_line_to(cr, tx - 6, ty - 12);
  cairo_line_to(cr, tx - 2, ty + 8);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// A warm ring of light just outside the card's edge, clear inside so the face shows.
void glowRing(Canvas& c, Rgb colour, double cardW, double cardH, double radius) {
  cairo_t* cr = c.cr();
  const double x = (c.width() - cardW) / 2, y = (c.height() - cardH) / 2;
  // The side margin sets the reach in all directions, so the margin above and below should be no
  // smaller or the glow is cut off.
  const double reach = x;
  for (int i = 10; i >= 1; --i) {
    const double t = i / 10.0, grow = reach * t;
    // The radius grows with the rectangle, so the corners stay concentric and the ring keeps an
    // even width.
    roundedRect(cr, x - grow, y - grow, cardW + 2 * grow, cardH + 2 * grow, radius + grow);
    // Under the even-odd rule this second rectangle is a hole, so only the band around the card is
    // painted. It starts 1 pixel inside the edge to leave no gap.
    roundedRect(cr, x + 1, y + 1, cardW - 2, cardH - 2, radius);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // The widest band has alpha 0.03 and the narrowest 0.174. The bands overlap near the card, so
    // the light builds up towards its edge.
    setColor(cr, withAlpha(colour, 0.16 * (1 - t) + 0.03));
    cairo_fill(cr);
  }
  // The fill rule is context state as well and would affect later fills if it were left at
  // even-odd.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundedRect(cr, x + 0.5, y + 0.5, cardW - 1, cardH - 1, radius);
  setColor(cr, withAlpha(lighter(colour, 0.4), 0.95));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void paintCardGlow(Canvas& c, const assets::Entry&) {
  glowRing(c, rgb(255, 214, 60), kW, kH, kRadius);
}

void paintSelectGlow(Canvas& c, const assets::Entry&) {
  glowRing(c, rgb(120, 230, 255), kW, kH, kRadius);
}

void paintFaceGlow(Canvas& c, const assets::Entry&) {
  // Taking 20 off each dimension gives glowRing a margin of 10 pixels on every side.
  glowRing(c, rgb(120, 230, 255), c.width() - 20, c.height() - 20, 14);
}

void paintSelectBack(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  // The inset of 1 matches half the line width, so the border reaches the canvas edge without
  // being cut.
  roundedRect(cr, 1, 1, c.width() - 2, c.height() - 2, 11);
  verticalGradient(cr, 0, c.height(), rgb(255, 250, 235, 235), rgb(226, 208, 170, 235));
  cairo_fill_preserve(cr);
  setColor(cr, rgb(160, 120, 60));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// The joker: a jester's face under a three-pointed hat, on a transparent card.
void paintJoker(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  const double cx = kW / 2;
  // Soft rays behind.
  {
    // This scope ends the clip before the figure is drawn, so the rays are confined to the card
    // shape and the figure is not.
    Saved s(cr);
    cardShape(cr, 4);
    cairo_clip(cr);
    for (int i = 0; i < 16; ++i) {
      // Sixteen wedges start 22.5 degrees apart and are 11.25 wide, so rays and gaps are equal.
      // They form one path and are filled once.
      const double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
      cairo_move_to(cr, cx, 66);
      cairo_line_to(cr, cx + 120 * std::cos(a0), 66 + 120 * std::sin(a0));
      cairo_line_to(cr, cx + 120 * std::cos(a1), 66 + 120 * std::sin(a1));
      cairo_close_path(cr);
    }
    // The light fades out at 80, inside the 120 length of the wedges, so their straight outer ends
    // do not show.
    radialGradient(cr, cx, 66, 80, rgb(255, 214, 90, 150), rgb(255, 214, 90, 0));
    cairo_fill(cr);
  }
  // The figure sits a little high so the overlay's ribbon leaves it whole.
  cairo_translate(cr, 0, -5);
  // The upward shift just applied stays in force to the end of the function, so every coordinate
  // below lands 5 pixels higher than written.
  const Rgb hat[] = {rgb(220, 30, 60), rgb(40, 110, 220), rgb(30, 170, 90)};
  const double tips[][2] = {{14, 22}, {cx, 10}, {78, 22}};
  for (int i = 0; i < 3; ++i) {
    // The three points start at x 24, 30 and 36 and end at 52, 58 and 68, so they overlap and the
    // later ones lie on top. The hat band then hides their lower ends at y 58.
    cairo_move_to(cr, 24 + i * 6.0, 58);
    cairo_curve_to(cr, 26 + i * 8.0, 40, tips[i][0] + (i == 1 ? 0 : (i == 0 ? 8 : -8)), 30,
                   tips[i][0], tips[i][1]);
    cairo_curve_to(cr, cx + (i - 1) * 10.0, 30, 52 + i * 6.0, 40, 56 + i * 6.0 - (i == 2 ? 0 : 4), 58);
    cairo_close_path(cr);
    verticalGradient(cr, 10, 58, lighter(hat[i], 0.25), darker(hat[i], 0.2));
    cairo_fill_preserve(cr);
    setColor(cr, darker(hat[i], 0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // A second loop puts the bells above all three points, so no point can cover a neighbour's bell.
  for (auto& t : tips) {
    circle(cr, t[0], t[1], 4.2);
    radialGradient(cr, t[0] - 1, t[1] - 1, 5, rgb(255, 245, 170), rgb(230, 170, 20));
    cairo_fill(cr);
  }
  // Hat band.
  roundedRect(cr, 20, 54, 52, 9, 4);
  verticalGradient(cr, 54, 63, rgb(255, 226, 120), rgb(200, 140, 20));
  cairo_fill(cr);
  // Face.
  cairo_save(cr);
  cairo_translate(cr, cx, 80);
  // The circle is turned into a face 38 wide and 42 high. The scale is dropped before the stroke,
  // otherwise the outline would be many pixels thick and uneven.
  cairo_scale(cr, 19, 21);
  circle(cr, 0, 0, 1);
  cairo_restore(cr);
  radialGradient(cr, cx - 5, 74, 26, rgb(255, 240, 226), rgb(240, 200, 176));
  cairo_fill_preserve(cr);
  setColor(cr, rgb(150, 100, 80));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Eyes with diamond marks, cheeks and a wide smile.
  for (int side : {-1, 1}) {
    const double ex = cx + side * 8;
    // Suit 4 is the diamond. It goes down first so that the pupil lies on top of it.
    suitPath(cr, 4, ex, 74, 9);
    setColor(cr, side < 0 ? rgb(40, 110, 220, 170) : rgb(220, 30, 60, 170));
    cairo_fill(cr);
    circle(cr, ex, 75, 2.2);
    setColor(cr, rgb(30, 20, 30));
    cairo_fill(cr);
    circle(cr, cx + side * 12, 86, 4);
    setColor(cr, rgb(240, 110, 120, 110));
    cairo_fill(cr);
  }
  cairo_move_to(cr, cx - 10, 86);
  // Two curves between the same corners form the mouth: the lower one dips to 93.5 and the upper
  // one to 89.75, leaving a crescent just under 4 pixels thick.
  cairo_curve_to(cr, cx - 6, 96, cx + 6, 96, cx + 10, 86);
  cairo_curve_to(cr, cx + 5, 91, cx - 5, 91, cx - 10, 86);
  setColor(cr, rgb(190, 30, 50));
  cairo_fill(cr);
  // Ruff collar.
  for (int i = 0; i < 7; ++i) {
    // Circles of radius 6 every 8 pixels overlap into a collar from x 16 to 76; every second one
    // sits 2 lower and is blue.
    const double x = 22 + i * 8;
    circle(cr, x, 104 + (i % 2) * 2, 6);
    setColor(cr, i % 2 ? rgb(40, 110, 220) : rgb(220, 30, 60));
    cairo_fill(cr);
  }
}

// Lies over an unassigned wild card: a gold frame and a WILD ribbon. The game fades it to 180
// when the card cannot be used now, and to 0 once the card has an identity.
void paintWildOverlay(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  // The card shape and the rectangle after it form one path. With the even-odd rule only the frame
  // between them is filled, 4.5 pixels wide, and the middle stays clear for the joker.
  cardShape(cr, 1.5);
  roundedRect(cr, 6, 6, kW - 12, kH - 12, kRadius - 2);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  verticalGradient3(cr, 0, kH, rgb(255, 236, 140), rgb(214, 160, 30), rgb(255, 226, 120));
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundedRect(cr, 6.5, 6.5, kW - 13, kH - 13, kRadius - 2);
  setColor(cr, rgb(150, 100, 10));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (auto [x, y] : {std::pair{10.0, 10.0}, {82.0, 10.0}, {10.0, 132.0}, {82.0, 132.0}}) {
    // Four tips with a small inner radius give a sparkle rather than a usual star.
    starPath(cr, x, y, 5, 2, 4);
    setColor(cr, rgb(255, 255, 255));
    cairo_fill(cr);
  }
  // Ribbon across the lower part.
  const double y = 106;
  // Both ends are notched: the outline runs at 2 pixels from the card's sides and cuts 6 further
  // in at half height.
  cairo_move_to(cr, 2, y);
  cairo_line_to(cr, kW - 2, y);
  cairo_line_to(cr, kW - 8, y + 10);
  cairo_line_to(cr, kW - 2, y + 20);
  cairo_line_to(cr, 2, y + 20);
  cairo_line_to(cr, 8, y + 10);
  cairo_close_path(cr);
  verticalGradient(cr, y, y + 20, rgb(150, 60, 220), rgb(80, 20, 150));
  cairo_fill_preserve(cr);
  setColor(cr, rgb(255, 226, 120));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  TextStyle st;
  st.weight = 900;
  st.size = 15;
  st.color = rgb(255, 255, 255);
  st.letterSpacing = 2;
  // The limits of 70 by 16 keep the word inside the 20 high ribbon; it is shrunk if the font turns
  // out wider.
  drawText(cr, "WILD", kW / 2, y + 10, 70, 16, st);
}

// The pattern may hold at most three int conversions; surplus arguments are ignored. Names longer
// than 63 characters are cut off.
std::string fmt(const char* pattern, int a, int b = 0, int c = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

// Positions below are the game's, in card pixels with the origin at the lower left.
void put(cairo_t* cr, const std::string& name, double x, double y, double scale = 1,
         bool upsideDown = false) {
  // Turns the game's upward y into cairo's downward one, so a larger y lands higher on the card.
  // The name must resolve, since the picture is dereferenced directly.
  placePicture(cr, *picture(name), x, kH - y, scale, upsideDown);
}

void putTinted(cairo_t* cr, const std::string& name, double x, double y, double scale,
               bool upsideDown, bool red) {
  // Performs the same flip as put, with pure red or black as the tint.
  placeTinted(cr, *picture(name), x, kH - y, scale, upsideDown, red ? Rgb{1, 0, 0, 1} : Rgb{0, 0, 0, 1});
}

void classicFace(cairo_t* cr, int set, int type, int num, bool red, bool wild) {
  // The background is opaque, so it has to come first; on an assigned wild card it also covers the
  // joker already placed.
  put(cr, "card_bg_blank.png", kW / 2, kH / 2);
  const std::string rank = fmt("theme_%d_%d.png", set, num);
  const std::string suit = fmt("thme_%d_Type_%d.png", set, type);
  // The two indices mirror each other through the card's centre, and the lower one is turned over
  // so that it reads from the other side.
  putTinted(cr, rank, kW / 2 - 36, kH / 2 + 57, 0.7, false, red);
  putTinted(cr, rank, kW / 2 + 36, kH / 2 - 57, 0.7, true, red);
  // A wild card shows only its rank in the corners; drawCard adds the colour as a word in place of
  // suits and pips.
  if (wild) return;
  put(cr, suit, kW / 2 - 36, kH / 2 + 34, 0.6);
  put(cr, suit, kW / 2 + 36, kH / 2 - 34, 0.6, true);
  if (num >= 1 && num <= 10) {
    // Pips in the lower part are turned upside down. Both p.y and the threshold count from the
    // bottom edge, and put does the flip to cairo's y.
    for (const card_layout::PipPoint& p : card_layout::classicPips(num))
      put(cr, suit, p.x, p.y, 0.9, p.y < card_layout::kPipFlipBelowY);
  } else if (num >= 11) {
    // The name always says Type_1, so jack, queen and king use the same picture for every suit.
    put(cr, fmt("thme_%d_Type_1_icon_%d.png", set, num), kW / 2, kH / 2, 0.8);
  }
}

void colourLabel(cairo_t* cr, bool red) {
  TextStyle st;
  st.weight = 700;
  st.size = 20;
  st.color = red ? rgb(255, 0, 0) : rgb(0, 0, 0);
  // drawText takes cairo coordinates, so the flip that put would do is written out here. The x
  // differs because it is the centre of the word, and BLACK is longer.
  drawText(cr, red ? "RED" : "BLACK", red ? 65 : 56, kH - 128, 0, 0, st);
}

}  // namespace

void cardShape(cairo_t* cr, double inset) {
  // The inset counts on both sides, and the corner tightens by half of it: an inset of 4 gives
  // radius 5. Only the path is added, so callers can fill, stroke or clip it.
  roundedRect(cr, inset, inset, kW - 2 * inset, kH - 2 * inset, kRadius - inset * 0.5);
}

void suitPath(cairo_t* cr, int suit, double cx, double cy, double size) {
  // Restoring the transform leaves the finished path in place, so callers stroke it with unscaled
  // line widths.
  Saved s(cr);
  cairo_translate(cr, cx, cy);
  // The shapes are written on a square from -1 to 1 with y down. For size 40 at (50, 50) the
  // spade's tip at (0, -1) lands on (50, 30).
  cairo_scale(cr, size / 2, size / 2);
  switch (suit) {
    case 1:  // spade
      cairo_move_to(cr, 0, -1);
      cairo_curve_to(cr, -0.15, -0.7, -0.6, -0.45, -0.82, -0.16);
      cairo_curve_to(cr, -1.05, 0.14, -0.98, 0.58, -0.66, 0.68);
      cairo_curve_to(cr, -0.4, 0.76, -0.16, 0.64, -0.08, 0.46);
      cairo_curve_to(cr, -0.1, 0.72, -0.22, 0.9, -0.42, 1.0);
      cairo_line_to(cr, 0.42, 1.0);
      cairo_curve_to(cr, 0.22, 0.9, 0.1, 0.72, 0.08, 0.46);
      cairo_curve_to(cr, 0.16, 0.64, 0.4, 0.76, 0.66, 0.68);
      cairo_curve_to(cr, 0.98, 0.58, 1.05, 0.14, 0.82, -0.16);
      cairo_curve_to(cr, 0.6, -0.45, 0.15, -0.7, 0, -1);
      cairo_close_path(cr);
      break;
    case 2:  // club
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, -0.5, 0.42, 0, 2 * M_PI);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      cairo_arc(cr, -0.5, 0.12, 0.42, 0, 2 * M_PI);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0.5, 0.12, 0.42, 0, 2 * M_PI);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 0.02, 0.28, 0, 2 * M_PI);
      cairo_close_path(cr);
      cairo_move_to(cr, -0.09, 0.1);
      cairo_curve_to(cr, -0.1, 0.6, -0.22, 0.88, -0.42, 1.0);
      cairo_line_to(cr, 0.42, 1.0);
      cairo_curve_to(cr, 0.22, 0.88, 0.1, 0.6, 0.09, 0.1);
      cairo_close_path(cr);
      break;
    case 3:  // heart
      cairo_move_to(cr, 0, -0.5);
      cairo_curve_to(cr, -0.02, -0.92, -0.5, -1.04, -0.76, -0.84);
      cairo_curve_to(cr, -1.06, -0.6, -1.02, -0.14, -0.78, 0.16);
      cairo_curve_to(cr, -0.56, 0.46, -0.16, 0.72, 0, 0.98);
      cairo_curve_to(cr, 0.16, 0.72, 0.56, 0.46, 0.78, 0.16);
      cairo_curve_to(cr, 1.02, -0.14, 1.06, -0.6, 0.76, -0.84);
      cairo_curve_to(cr, 0.5, -1.04, 0.02, -0.92, 0, -0.5);
      cairo_close_path(cr);
      break;
    // Suit 4, and also any number outside 1 to 3, so a path is added for every input.
    default:  // diamond, with gently curved sides
      cairo_move_to(cr, 0, -1);
      cairo_curve_to(cr, 0.2, -0.62, 0.44, -0.3, 0.76, 0);
      cairo_curve_to(cr, 0.44, 0.3, 0.2, 0.62, 0, 1);
      cairo_curve_to(cr, -0.2, 0.62, -0.44, 0.3, -0.76, 0);
      cairo_curve_to(cr, -0.44, -0.3, -0.2, -0.62, 0, -1);
      cairo_close_path(cr);
  }
}

void drawCard(cairo_t* cr, const CardLook& card, double x, double y, double scale) {
  Saved s(cr);
  // After this, x and y are the card's top left corner and everything below works in unscaled card
  // pixels.
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  // A face-down card is its back alone; suit, rank and wild state are not looked at.
  if (!card.faceUp) {
    put(cr, fmt("card_%d.png", card.back), kW / 2, kH / 2);
    return;
  }
  put(cr, "card_bg.png", kW / 2, kH / 2);
  const bool red = isRed(card.type);
  using Wild = CardLook::Wild;
  if (card.wild != Wild::No) {
    put(cr, "WildJokerOnly.png", kW / 2, kH / 2);
    // Once assigned, a wild card takes the classic face of set 4 whatever face set is chosen.
    if (card.wild == Wild::Assigned) {
      classicFace(cr, 4, card.type, card.num, red, true);
      colourLabel(cr, red);
    } else {
      // An unassigned card shows the overlay in full, while a spent one shows it at 180 of 255,
      // about 71%.
      placePicture(cr, *picture("wild_card_back.png"), kW / 2, kH / 2, 1, false,
                   card.wild == Wild::Spent ? 180 / 255.0 : 1.0);
    }
    return;
  }
  if (card.faceSet == 4) {
    classicFace(cr, 4, card.type, card.num, red, false);
    return;
  }
  const int set = card.faceSet;
  // Set 2 has separate red and black pictures, so it is placed as it is; the other sets have one
  // grey picture per rank that is tinted here.
  if (set == 2)
    put(cr, fmt("theme_%d_%d_%d.png", 2, red ? 2 : 1, card.num), 20, 121);
  else
    putTinted(cr, fmt("theme_%d_%d.png", set, card.num), 20, 124, 1, false, red);
  // Number cards repeat their suit as the large picture and court cards use an icon. Minus 20
  // means below the centre, since y counts upwards here.
  if (card.num <= 10)
    put(cr, fmt("thme_%d_Type_%d.png", set, card.type), kW / 2, kH / 2 - 20);
  else
    put(cr, fmt("thme_%d_Type_1_icon_%d.png", set, card.num), kW / 2, kH / 2 - 20);
  // The small suit at half size goes to the upper right, so court cards, whose icon is the same
  // for all suits, still show theirs.
  put(cr, fmt("thme_%d_Type_%d.png", set, card.type), kW / 2 + 28, kH / 2 + 52, 0.5);
}

namespace {

// Chooser picture of a face set: a fan of five cards in that set.
void paintCardFace(Canvas& c, const assets::Entry& e) {
  cairo_t* cr = c.cr();
  const int set = e.args[0];
  roundedRect(cr, 2, 2, c.width() - 4, c.height() - 4, 14);
  verticalGradient(cr, 0, c.height(), rgb(255, 250, 236, 240), rgb(232, 214, 178, 240));
  cairo_fill_preserve(cr);
  setColor(cr, rgb(160, 120, 60));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The values are face set, suit and rank: ace of spades, seven of hearts, ten of clubs, queen of
  // diamonds and king of hearts, so both colours and number and court cards appear.
  const CardLook cards[] = {{set, 1, 1}, {set, 3, 7}, {set, 2, 10}, {set, 4, 12}, {set, 3, 13}};
  const double scale = 0.88, step = 66, x0 = 66;
  // Cards start at x 66, 132, 198, 264 and 330 and are centred vertically; each later one is drawn
  // over the one before.
  for (int i = 0; i < 5; ++i) drawCard(cr, cards[i], x0 + i * step, (c.height() - kH * scale) / 2, scale);
  TextStyle st;
  st.weight = 700;
  st.size = 30;
  drawText(cr, fmt("%d", set), 34, c.height() / 2.0, 0, 0, st);
  // Indexed by set number, with an empty entry for 0, so set must lie between 1 and 4.
  const char* names[] = {"", "BOLD", "COLOUR", "ENGRAVED", "CLASSIC"};
  st.size = 22;
  st.weight = 500;
  Saved s(cr);
  cairo_translate(cr, c.width() - 34, c.height() / 2.0);
  // A quarter turn makes the name read upwards along the right side. Its width limit is therefore
  // taken from the canvas height.
  cairo_rotate(cr, -M_PI / 2);
  drawText(cr, names[set], 0, 0, c.height() - 20, 30, st);
}

// Settings preview of a face set: two small cards.
void paintCardPrev(Canvas& c, const assets::Entry& e) {
  const int set = e.args[0];
  cairo_t* cr = c.cr();
  const double scale = 0.33;
  drawCard(cr, {set, 1, 1}, 4, 2, scale);
  // Placed from the right: the scaled card width is subtracted so that 4 pixels stay free, as on
  // the left.
  drawCard(cr, {set, 3, 13}, c.width() - 4 - kW * scale, 2, scale);
}

}  // namespace

// Keys are plain file names or printf patterns whose numbers reach the painter as e.args in order.
// The drawing code above builds its names from the same spellings, "thme" included, so both must
// change together.
void registerCards(Registry& r) {
  r.pictures["card_bg.png"] = paintCardBg;
  r.pictures["card_bg_blank.png"] = paintCardBgBlank;
  r.pictures["WildJokerOnly.png"] = paintJoker;
  r.pictures["wild_card_back.png"] = paintWildOverlay;
  r.pictures["Ashadow.png"] = paintFoundationShadow;
  r.pictures["shadowDeck.png"] = paintDeckShadow;
  r.pictures["blankShadow.png"] = paintBlankShadow;
  r.pictures["cardGlow.png"] = paintCardGlow;
  r.pictures["themeSelectGlow.png"] = paintSelectGlow;
  r.pictures["faceGlow.png"] = paintFaceGlow;
  r.pictures["themeSelectBack.png"] = paintSelectBack;
  r.pictures["theme_%d_%d.png"] = paintTintedRank;
  r.pictures["theme_%d_%d_%d.png"] = paintColourRank;
  r.pictures["thme_%d_Type_%d.png"] = paintSuit;
  r.pictures["cardFace_%d.png"] = paintCardFace;
  r.pictures["cardPrev_%d.png"] = paintCardPrev;
}

}  // namespace gen
