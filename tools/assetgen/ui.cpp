// Interface pictures: buttons, panels, banners, word pictures, toggles, badges, medals, the
// loading frames and the achievement pictures. Light surfaces carry their words in Roboto Medium
// in the UI's ink colour (61, 16, 30); words on the dark table are white with a dark rim.
//
// Sections: looks (tones, plate, ribbon) · buttons · panels · titles and words · small icons.

#include "tools/assetgen/icons.h"
#include "tools/assetgen/painters.h"

#include <cmath>
#include <unordered_map>

namespace gen {
namespace {

// ---- looks ----

enum class Tone { Gold, Green, Red, Blue, Cream, Dim };

// `top` and `bottom` are the ends of the body's gradient, `rim` is the edge around it and `shine`
// the highlight, which plate() fades out downwards.
struct ToneColors {
  Rgb top, bottom, rim, shine;
};

ToneColors toneColors(Tone t) {
  switch (t) {
    case Tone::Green: return {rgb(200, 246, 170), rgb(108, 200, 96), rgb(40, 120, 40), rgb(240, 255, 230)};
    case Tone::Red: return {rgb(255, 206, 196), rgb(240, 120, 110), rgb(150, 40, 40), rgb(255, 240, 236)};
    case Tone::Blue: return {rgb(206, 230, 255), rgb(120, 176, 240), rgb(40, 80, 160), rgb(240, 248, 255)};
    case Tone::Cream: return {rgb(255, 252, 242), rgb(236, 222, 196), rgb(160, 130, 90), rgb(255, 255, 255)};
    case Tone::Dim: return {rgb(226, 222, 214), rgb(186, 178, 166), rgb(120, 110, 100), rgb(245, 242, 236)};
    case Tone::Gold:
    default: return {rgb(255, 240, 190), rgb(242, 190, 80), rgb(160, 100, 20), rgb(255, 252, 232)};
  }
}

// A raised plate: shadow, rim, gradient body and a shine across the upper half.
void plate(cairo_t* cr, double x, double y, double w, double h, double radius, Tone tone) {
  const ToneColors c = toneColors(tone);
  // The layers go from back to front, each covering all but a strip of the one before. The shadow
  // reaches y + h while the rim stops at y + h - 3, which leaves the shadow showing along the
  // bottom.
  roundedRect(cr, x + 1, y + 3, w - 2, h - 3, radius);
  setColor(cr, {0, 0, 0, 0.28});
  cairo_fill(cr);
  roundedRect(cr, x + 1, y + 1, w - 2, h - 4, radius);
  setColor(cr, c.rim);
  cairo_fill(cr);
  // The body runs from y + 3 to y + h - 5. paintButton() relies on that lower edge when it centres
  // labels on a face of height h - 5. The radius shrinks with the inset to keep the corners
  // parallel.
  roundedRect(cr, x + 3, y + 3, w - 6, h - 8, radius - 2);
  verticalGradient(cr, y + 3, y + h - 5, c.top, c.bottom);
  cairo_fill(cr);
  // The shine covers the top 42 % of the body, about 39 units on a plate 100 high. Its radius is
  // kept at 2 or more, since radius - 4 could reach zero or less.
  roundedRect(cr, x + 6, y + 5, w - 12, (h - 8) * 0.42, std::max(2.0, radius - 4));
  verticalGradient(cr, y + 5, y + 5 + (h - 8) * 0.42, withAlpha(c.shine, 0.85), withAlpha(c.shine, 0.1));
  cairo_fill(cr);
}

TextStyle inkText(double size) {
  TextStyle st;
  st.size = size;
  st.color = kInk;
  return st;
}

TextStyle lightText(double size) {
  TextStyle st;
  st.size = size;
  st.color = rgb(255, 255, 255);
  // The rim grows with the text but never gets thinner than 1.5: size 40 gets 3.2, and sizes below
  // 18.75 get the minimum.
  st.outline = std::max(1.5, size * 0.08);
  st.outlineColor = rgb(40, 14, 24);
  return st;
}

// ---- buttons ----

enum class Shape { Plate, Tile, Round, Tab, TabPill };

// `label` must not be null, because paintButton() reads its first character; an empty string means
// a face without words. `second` is used only by shapes other than Tile and Round, and only when
// there is a label.
struct ButtonSpec {
  const char* label;
  Tone tone;
  Symbol symbol = Symbol::None;
  Shape shape = Shape::Plate;
  const char* second = nullptr;  // a smaller second line
};

// Built on the first call and shared afterwards. The keys are views of string literals, so they
// stay valid for the whole run. registerUi() registers each key, so a new row here is enough to
// add a button.
const std::unordered_map<std::string_view, ButtonSpec>& buttons() {
  static const std::unordered_map<std::string_view, ButtonSpec> b = {
      {"btnSetting.png", {"SETTINGS", Tone::Cream, Symbol::Gear, Shape::Tile}},
      {"btnHighScore.png", {"SCORES", Tone::Cream, Symbol::Trophy, Shape::Tile}},
      {"btnHint.png", {"HINT", Tone::Cream, Symbol::Bulb, Shape::Tile}},
      {"btnUndo.png", {"UNDO", Tone::Cream, Symbol::Undo, Shape::Tile}},
      {"btnGmae.png", {"GAME", Tone::Gold, Symbol::Cards, Shape::Tile}},
      {"btnSave.png", {"SAVE", Tone::Blue, Symbol::Save}},
      {"btnAutoFinish.png", {"AUTO FINISH", Tone::Green, Symbol::Bolt}},
      {"btnBuy.png", {"SHOP", Tone::Gold, Symbol::Cart}},
      {"btnshop_wildcard_0.png", {"WATCH A VIDEO", Tone::Green, Symbol::Video, Shape::Plate, "GET 5 WILD CARDS"}},
      {"BtnYes.png", {"YES", Tone::Green}},
      {"BtnNo.png", {"NO", Tone::Red}},
      {"btnOk.png", {"OK", Tone::Green}},
      {"btncancel.png", {"CANCEL", Tone::Red}},
      {"btnConfirm.png", {"CONFIRM", Tone::Green}},
      {"btnNewClose.png", {"CLOSE", Tone::Red}},
      {"btnShare.png", {"SHARE", Tone::Blue, Symbol::Share}},
      {"btnNext.png", {"NEXT", Tone::Gold, Symbol::Arrow}},
      {"yesPlease.png", {"YES PLEASE", Tone::Green}},
      {"noThanks.png", {"NO THANKS", Tone::Red}},
      {"NewGame.png", {"NEW GAME", Tone::Gold}},
      {"Continue.png", {"CONTINUE", Tone::Green}},
      {"Update.png", {"UPDATE", Tone::Green}},
      {"btnNewGame.png", {"NEW GAME", Tone::Gold, Symbol::Cards}},
      {"btnReume.png", {"RESUME", Tone::Green, Symbol::Play}},
      {"btnNewHighScore.png", {"HIGH SCORES", Tone::Blue, Symbol::Trophy}},
      {"btnAchievements.png", {"ACHIEVEMENTS", Tone::Blue, Symbol::Medal}},
      {"startgamebtn.png", {"START GAME", Tone::Green, Symbol::Play}},
      {"Login.png", {"SIGN IN", Tone::Blue, Symbol::Person}},
      {"Logout.png", {"SIGN OUT", Tone::Cream, Symbol::Door}},
      {"facebook_login.png", {"SIGN IN WITH FACEBOOK", Tone::Blue, Symbol::Person}},
      {"google_login.png", {"SIGN IN WITH GOOGLE", Tone::Red, Symbol::Person}},
      {"googleplay_login.png", {"SIGN IN WITH PLAY GAMES", Tone::Green, Symbol::Play}},
      {"guest_login.png", {"PLAY AS GUEST", Tone::Cream, Symbol::Person}},
      {"normalleader_1.png", {"", Tone::Dim, Symbol::None, Shape::TabPill}},
      {"normalleader_2.png", {"", Tone::Dim, Symbol::None, Shape::Tab}},
      {"leader_select_1.png", {"", Tone::Gold, Symbol::None, Shape::TabPill}},
      {"leader_select_2.png", {"", Tone::Gold, Symbol::None, Shape::Tab}},
      {"subleader_btn_1.png", {"", Tone::Dim, Symbol::None, Shape::Tab}},
      {"subleader_btn_2.png", {"", Tone::Gold, Symbol::None, Shape::Tab}},
      {"btnleaderok.png", {"OK", Tone::Green}},
      {"btnleadernext.png", {"", Tone::Gold, Symbol::Arrow, Shape::Round}},
      {"btnweeknum.png", {"", Tone::Cream, Symbol::None, Shape::Tab}},
      {"btnweeknum_1.png", {"", Tone::Green, Symbol::None, Shape::Tab}},
      {"play_normal.png", {"PLAY", Tone::Green, Symbol::Play}},
      {"play_selected.png", {"PLAY", Tone::Gold, Symbol::Play}},
  };
  return b;
}

void paintButton(Canvas& c, const assets::Entry& e) {
  cairo_t* cr = c.cr();
  // at() throws for a name that is not in the table. registerUi() takes the names from the same
  // table, which keeps the two in step.
  const ButtonSpec& b = buttons().at(e.name);
  const double w = c.width(), h = c.height();
  switch (b.shape) {
    case Shape::Round: plate(cr, 0, 0, w, h, h / 2, b.tone); break;
    case Shape::Tab: plate(cr, 0, 0, w, h, 8, b.tone); break;
    case Shape::TabPill: plate(cr, 0, 0, w, h, h / 2, b.tone); break;
    case Shape::Tile: plate(cr, 0, 0, w, h, 16, b.tone); break;
    // Low plates become pills and taller ones keep a fixed corner: a height of 40 gives radius 20,
    // a height of 60 gives 22.
    case Shape::Plate: plate(cr, 0, 0, w, h, std::min(h / 2, 22.0), b.tone); break;
  }
  const double bodyH = h - 5;  // the plate's face, above its shadow
  if (b.shape == Shape::Tile) {
    // Symbol above, caption below. With a face 100 high the symbol is centred at y 40 with size
    // 46, and the caption at y 82 with size 19.
    drawSymbol(cr, b.symbol, w / 2, bodyH * 0.40, bodyH * 0.46, kInk);
    drawText(cr, b.label, w / 2, bodyH * 0.82, w - 14, bodyH * 0.2, inkText(bodyH * 0.19));
    return;
  }
  if (b.shape == Shape::Round) {
    drawSymbol(cr, b.symbol, w / 2, bodyH / 2, bodyH * 0.5, kInk);
    return;
  }
  // This test has to follow the Round branch: btnleadernext.png has an empty label but still needs
  // its arrow. The tabs that get here without words are left as bare plates.
  if (b.label[0] == '\0') return;
  double textX = w / 2, textW = w - 24;
  if (b.symbol != Symbol::None) {
    const double iconSize = bodyH * 0.5;
    // The icon's centre keeps at least 24 from the left edge, so on low buttons it does not run
    // into the rounded end.
    const double iconX = std::max(bodyH * 0.5, 24.0);
    drawSymbol(cr, b.symbol, iconX, bodyH / 2, iconSize, kInk);
    // The words are centred in what the icon leaves free. With w 200 and bodyH 60 the icon spans
    // 15 to 45, so the text is centred at 117.5 and gets a width of 137.
    textX = (iconX + iconSize / 2 + w - 10) / 2;
    textW = w - 10 - (iconX + iconSize / 2) - 8;
  }
  // Two lines share the face: the label moves up to 36 % of its height and shrinks, and the second
  // line sits at 70 %.
  if (b.second != nullptr) {
    drawText(cr, b.label, textX, bodyH * 0.36, textW, bodyH * 0.3, inkText(bodyH * 0.3));
    drawText(cr, b.second, textX, bodyH * 0.7, textW, bodyH * 0.22, inkText(bodyH * 0.2));
    return;
  }
  drawText(cr, b.label, textX, bodyH / 2, textW, bodyH * 0.5, inkText(bodyH * 0.42));
}

// ---- panels ----

// A cream card with a gold rim and an inner line; `header` draws a maroon band with a title.
void panel(cairo_t* cr, double w, double h, const char* header = nullptr, double alpha = 1) {
  // `alpha` scales the shadow, the rim, the face and the inner line; the header band and its title
  // are drawn at full strength whatever its value.
  roundedRect(cr, 2, 4, w - 4, h - 4, 26);
  setColor(cr, {0, 0, 0, 0.3 * alpha});
  cairo_fill(cr);
  roundedRect(cr, 2, 2, w - 4, h - 6, 26);
  verticalGradient(cr, 0, h, withAlpha(rgb(230, 180, 80), alpha), withAlpha(rgb(170, 110, 30), alpha));
  cairo_fill(cr);
  // Inset by 7 from the gold shape on all sides, which is what leaves the rim visible at an even
  // width.
  roundedRect(cr, 9, 9, w - 18, h - 20, 20);
  verticalGradient(cr, 9, h - 11, withAlpha(rgb(255, 251, 240), alpha), withAlpha(rgb(246, 232, 204), alpha));
  cairo_fill(cr);
  roundedRect(cr, 15, 15, w - 30, h - 32, 16);
  setColor(cr, withAlpha(rgb(200, 160, 90), 0.55 * alpha));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  if (header != nullptr) {
    // The band has a fixed height and spans y 24 to 98 on a panel of any size, so content placed
    // on the panel can count on where it ends.
    const double bandH = 74;
    roundedRect(cr, 24, 24, w - 48, bandH, 14);
    verticalGradient(cr, 24, 24 + bandH, rgb(150, 40, 62), rgb(96, 20, 40));
    cairo_fill(cr);
    TextStyle st = lightText(40);
    st.outlineColor = rgb(60, 10, 24);
    drawText(cr, header, w / 2, 24 + bandH / 2, w - 100, bandH - 20, st);
  }
}

// Dark glass for the choosers, the leaderboard and the information pages.
void glass(cairo_t* cr, double w, double h, double radius = 28) {
  roundedRect(cr, 2, 2, w - 4, h - 4, radius);
  verticalGradient(cr, 0, h, rgb(20, 24, 48, 215), rgb(8, 10, 26, 225));
  // Filling with preserve keeps the path, so the gold line below follows the same outline; a plain
  // fill would clear it and leave the stroke nothing to draw.
  cairo_fill_preserve(cr);
  setColor(cr, rgb(220, 180, 90, 230));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundedRect(cr, 9, 9, w - 18, h - 18, radius - 6);
  setColor(cr, rgb(220, 180, 90, 80));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Chooses the look by file name. The names come from the list in registerUi(), and one without a
// branch of its own gets the plain cream panel at the end.
void paintPanel(Canvas& c, const assets::Entry& e) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  const std::string_view n = e.name;
  if (n == "settingPanelBg.png") {
    panel(cr, w, h, "SETTINGS");
  } else if (n == "wildcardPanel.png") {
    panel(cr, w, h, "CHOOSE YOUR CARD");
  } else if (n == "TransparentPanel.png" || n == "highScorePanel.png") {
    glass(cr, w, h);
  } else if (n == "settingBack.png") {
    // The HUD's bottom bar: dark wood-brown with a gold top edge.
    cairo_rectangle(cr, 0, 6, w, h - 6);
    verticalGradient(cr, 6, h, rgb(70, 24, 36, 235), rgb(30, 8, 16, 245));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, 6);
    verticalGradient(cr, 0, 6, rgb(250, 214, 120), rgb(170, 110, 30));
    cairo_fill(cr);
    // A soft shadow under the gold edge: it starts at y 6, where the gold stops, and fades to
    // nothing at y 16.
    cairo_rectangle(cr, 0, 6, w, 10);
    verticalGradient(cr, 6, 16, {0, 0, 0, 0.35}, {0, 0, 0, 0});
    cairo_fill(cr);
  } else if (n == "selectPanel1.png" || n == "bonuspanel.png" || n == "highscorenameback.png" ||
             n == "yearBackPanel.png") {
    // A bar for one row of text.
    const double r = h / 2;
    // Three nested pills: shadow, gold rim, cream face. The radius is half the height, and the
    // face is inset by 3 with its radius reduced by the same amount, so the rim keeps its width
    // around the ends.
    roundedRect(cr, 1, 2, w - 2, h - 2, r);
    setColor(cr, {0, 0, 0, 0.25});
    cairo_fill(cr);
    roundedRect(cr, 1, 1, w - 2, h - 3, r);
    verticalGradient(cr, 0, h, rgb(230, 186, 96), rgb(176, 120, 40));
    cairo_fill(cr);
    roundedRect(cr, 4, 4, w - 8, h - 9, r - 3);
    verticalGradient(cr, 4, h - 5, rgb(255, 252, 244), rgb(240, 226, 198));
    cairo_fill(cr);
  } else {  // exitPopup, newGamePanel, ShopPanel
    panel(cr, w, h);
  }
}

// ---- titles and words ----

// A ribbon banner with folded tails and its words.
void ribbon(cairo_t* cr, double w, double h, const char* text, Rgb face, Rgb shade) {
  // With h 100 the body spans y 12 to 82 and the tails y 33 to 98, so the tails hang 16 below it.
  // Each tail is 60 wide while the body starts 35 from the edge, so 25 of it lie hidden behind the
  // body.
  const double tail = h * 0.5, bodyY = h * 0.12, bodyH = h * 0.7;
  for (int side : {-1, 1}) {
    // x0 is the outer end and x1 the inner end of a tail; -1 is the left side and 1 mirrors it on
    // the right.
    const double x0 = side < 0 ? 0 : w, x1 = side < 0 ? tail * 1.2 : w - tail * 1.2;
    cairo_move_to(cr, x0, bodyY + bodyH * 0.3);
    cairo_line_to(cr, x1, bodyY + bodyH * 0.3);
    cairo_line_to(cr, x1, h - 2);
    cairo_line_to(cr, x0, h - 2);
    // The notch of the swallowtail: a point halfway down the outer end, pulled inwards. With h 100
    // it lies 22.5 from the edge at y 65.5.
    cairo_line_to(cr, x0 + side * -tail * 0.45, bodyY + bodyH * 0.3 + (h - 2 - bodyY - bodyH * 0.3) / 2);
    cairo_close_path(cr);
    setColor(cr, darker(shade, 0.1));
    cairo_fill(cr);
  }
  // Drawn after the tails, so the body and its shadow cover their inner ends and the ribbon seems
  // to fold behind.
  roundedRect(cr, tail * 0.7, bodyY + 3, w - tail * 1.4, bodyH, 10);
  setColor(cr, {0, 0, 0, 0.3});
  cairo_fill(cr);
  roundedRect(cr, tail * 0.7, bodyY, w - tail * 1.4, bodyH, 10);
  verticalGradient3(cr, bodyY, bodyY + bodyH, lighter(face, 0.45), face, darker(face, 0.12));
  cairo_fill_preserve(cr);
  setColor(cr, darker(shade, 0.2));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  drawText(cr, text, w / 2, bodyY + bodyH / 2, w - tail * 2.2, bodyH * 0.64, inkText(bodyH * 0.56));
}

// Names found here are painted as a ribbon with these words. paintTitle() searches this table
// before words(), so a name placed in both would become a ribbon.
const std::unordered_map<std::string_view, const char*>& titleWords() {
  static const std::unordered_map<std::string_view, const char*> t = {
      {"titleShop.png", "SHOP"},
      {"titleNotifications.png", "NOTIFICATIONS"},
      {"titleDailyBonus.png", "DAILY BONUS"},
      {"titleweeklybonus.png", "WEEKLY BONUS"},
      {"titlemonthlybonus.png", "MONTHLY BONUS"},
      {"titleyearlybonus.png", "YEARLY BONUS"},
      {"titlegameupdatebonus.png", "UPDATE BONUS"},
      {"titleLevelBonus.png", "LEVEL BONUS"},
      {"txtAchievements.png", "ACHIEVEMENTS"},
      {"changethemeLogo.png", "BACKGROUND"},
      {"changecardThemelogo.png", "CARD BACK"},
      {"changecardfacelogo.png", "CARD FACE"},
      {"bannerAbout.png", "ABOUT US"},
      {"brnnerHowtoPlay.png", "HOW TO PLAY"},
      {"highScoreLogo.png", "HIGH SCORES"},
  };
  return t;
}

// Words that sit on tabs and bars (ink) or on the dark table and panels (light).
const std::unordered_map<std::string_view, std::pair<const char*, bool>>& words() {
  // The flag is true for ink and false for light words, which paintTitle() then tints pale yellow.
  static const std::unordered_map<std::string_view, std::pair<const char*, bool>> t = {
      {"wildCardText.png", {"WILD CARDS", false}},
      {"txtremaining.png", {"REMAINING", false}},
      {"txtnormal.png", {"POINTS", true}},
      {"txtfewestmove.png", {"FEWEST MOVES", true}},
      {"txtfasttime.png", {"FASTEST TIME", true}},
      {"txtwinper.png", {"WIN %", true}},
      {"txtlifetime.png", {"LIFETIME", true}},
      {"txtannual.png", {"YEAR", true}},
      {"txtmonth.png", {"MONTH", true}},
      {"txtweek.png", {"WEEK", true}},
      {"highscorerank.png", {"RANK", false}},
      {"highscorename.png", {"NAME", false}},
      {"highscorepoints_1.png", {"POINTS", false}},
      {"highscorepoints_2.png", {"MOVES", false}},
      {"highscorepoints_3.png", {"TIME", false}},
      {"highscorepoints_4.png", {"WIN %", false}},
  };
  return t;
}

// Tries the ribbon titles, then the plain words, then winLogo.png. Any other name falls through to
// the reward question at the end, so a new name registered for this painter needs a table row or a
// branch.
void paintTitle(Canvas& c, const assets::Entry& e) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  if (auto it = titleWords().find(e.name); it != titleWords().end()) {
    ribbon(cr, w, h, it->second, rgb(250, 206, 96), rgb(170, 100, 20));
    return;
  }
  if (auto it = words().find(e.name); it != words().end()) {
    const auto [text, ink] = it->second;
    // The size follows the picture's height, since these pictures hold nothing but the words.
    TextStyle st = ink ? inkText(h * 0.72) : lightText(h * 0.7);
    if (!ink) st.color = rgb(255, 236, 170);
    drawText(cr, text, w / 2, h / 2, w - 6, h - 6, st);
    return;
  }
  if (e.name == "winLogo.png") {
    for (int i = 0; i < 3; ++i) {
      // Three stars 150 apart around the centre; the middle one is larger and sits 10 higher, at y
      // 20 against 30.
      const double x = w / 2 + (i - 1) * 150, y = 20 + (i == 1 ? 0 : 10);
      starPath(cr, x, y, i == 1 ? 20 : 14, i == 1 ? 8 : 6, 5);
      setColor(cr, rgb(255, 214, 60));
      cairo_fill_preserve(cr);
      setColor(cr, rgb(150, 90, 10));
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
    TextStyle st;
    st.weight = 900;
    st.size = 76;
    st.gradient = true;
    st.gradientTop = rgb(255, 240, 150);
    st.gradientBottom = rgb(240, 150, 20);
    st.outline = 5;
    st.outlineColor = rgb(100, 20, 36);
    st.shadow = 4;
    drawText(cr, "YOU WIN!", w / 2, h * 0.62, w - 20, h * 0.7, st);
    return;
  }
  // rewaredTextLabel: the question of the reward offer, on the light popup.
  TextStyle st = inkText(34);
  // The text below is broken by hand into three lines, so the spacing between lines matters here.
  st.lineSpacing = 1.15;
  drawText(cr, "Watch a short video and\nmultiply your score\nup to 10 times!", w / 2, h / 2, w - 10,
           h - 10, st);
}

// ---- small icons ----

void toggle(cairo_t* cr, double w, double h, bool on, bool words) {
  // The radius of the track's rounded ends, used below to place both the knob and the mark. Inside
  // this function `words` is the parameter and hides the table function of that name.
  const double r = h / 2 - 1;
  roundedRect(cr, 1, 1, w - 2, h - 2, r);
  verticalGradient(cr, 0, h, on ? rgb(90, 190, 80) : rgb(170, 166, 160),
                   on ? rgb(50, 140, 50) : rgb(120, 116, 110));
  cairo_fill_preserve(cr);
  setColor(cr, on ? rgb(30, 90, 30) : rgb(80, 76, 72));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The knob's centre coincides with the centre of the track's rounded end: for a 100 by 40 toggle
  // r is 19, which puts it at 80 when on and 20 when off.
  const double kx = on ? w - r - 1 : r + 1;
  circle(cr, kx, h / 2, r - 3);
  radialGradient(cr, kx - 3, h / 2 - 4, r, rgb(255, 255, 255), rgb(220, 216, 210));
  cairo_fill(cr);
  // The word or symbol goes in the space the knob leaves free, on the opposite side. For the same
  // 100 by 40 toggle that is x 33 when on and 67 when off.
  const double tx = on ? (w - 2 * r) / 2 + 2 : w - (w - 2 * r) / 2 - 2;
  if (words) {
    TextStyle st = lightText(h * 0.42);
    st.outline = 1;
    st.outlineColor = on ? rgb(30, 90, 30) : rgb(80, 76, 72);
    drawText(cr, on ? "ON" : "OFF", tx, h / 2, w - 2 * r - 4, h * 0.6, st);
  } else {
    drawSymbol(cr, on ? Symbol::Check : Symbol::Close, tx, h / 2, h * 0.42, rgb(255, 255, 255));
  }
}

void paintToggle(Canvas& c, const assets::Entry& e) {
  const std::string_view n = e.name;
  // The search is case-sensitive and has to be: commonOff.png contains a lower-case "on" and must
  // still count as off.
  const bool on = n.find("On") != std::string_view::npos;
  // rfind with position 0 tests for a prefix only. The sounf pair shows ON and OFF, the common
  // pair a check and a cross.
  toggle(c.cr(), c.width(), c.height(), on, n.rfind("sounf", 0) == 0);
}

void paintLoading(Canvas& c, const assets::Entry& e) {
  cairo_t* cr = c.cr();
  const double cx = c.width() / 2.0, cy = c.height() / 2.0;
  circle(cr, cx, cy, c.width() / 2.0 - 2);
  setColor(cr, {0, 0, 0, 0.45});
  cairo_fill(cr);
  // Frames are numbered from 1 and dots from 0, so frame 1 has its bright dot at the top.
  const int lead = e.args[0] - 1;
  for (int i = 0; i < 8; ++i) {
    // Adding 8 before the remainder keeps it from going negative: with lead 0, dot 1 gives 7, the
    // oldest.
    const int age = (lead - i + 8) % 8;  // 0 for the leading dot
    // Dot 0 is at the top, and because y grows downwards, rising numbers run clockwise. Played in
    // order, the frames turn that way too.
    const double a = -M_PI / 2 + i * M_PI / 4;
    // Older dots are smaller, paler and more transparent: age 0 has radius 8 and full opacity, age
    // 7 has radius 3.8 and opacity 0.3. The ring's radius of 30 is fixed and does not follow the
    // canvas.
    circle(cr, cx + 30 * std::cos(a), cy + 30 * std::sin(a), 8 - age * 0.6);
    setColor(cr, withAlpha(mix(rgb(255, 220, 90), rgb(255, 255, 255), age / 8.0), 1 - age * 0.1));
    cairo_fill(cr);
  }
}

void badge(cairo_t* cr, double cx, double cy, double r, Rgb light, Rgb dark) {
  circle(cr, cx, cy + 1.5, r);
  setColor(cr, {0, 0, 0, 0.3});
  cairo_fill(cr);
  circle(cr, cx, cy, r);
  // The gradient's centre lies up and to the left of the disc's, which makes the flat circle look
  // like a ball lit from that side.
  radialGradient(cr, cx - r * 0.35, cy - r * 0.4, r * 1.5, lighter(light, 0.4), dark);
  cairo_fill(cr);
  circle(cr, cx, cy, r * 0.78);
  setColor(cr, withAlpha(lighter(light, 0.6), 0.7));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Rank badges: gold for first, silver for second, blue for the rest; the number is the game's.
void paintRankBadge(Canvas& c, const assets::Entry& e) {
  const Rgb light[] = {rgb(255, 210, 60), rgb(210, 214, 224), rgb(80, 140, 230)};
  const Rgb dark[] = {rgb(170, 110, 10), rgb(110, 116, 130), rgb(20, 50, 130)};
  // The clamp sends rank 3 and all higher ones to the blue entry, and keeps a number below 1
  // inside the arrays.
  const int i = std::clamp(e.args[0], 1, 3) - 1;
  // Raised by 1 and kept 3 short of the full radius, to leave room for the shadow that badge()
  // draws 1.5 lower.
  badge(c.cr(), c.width() / 2.0, c.height() / 2.0 - 1, c.width() / 2.0 - 3, light[i], dark[i]);
}

// Level medals, one metal per level, in the order of the server's levels: beginner (plain
// pewter), copper, bronze, silver, gold, platinum, emerald, ruby, sapphire, diamond.
void paintMedal(Canvas& c, const assets::Entry& e) {
  cairo_t* cr = c.cr();
  const Rgb metals[] = {rgb(120, 135, 150), rgb(205, 110, 60), rgb(170, 135, 70), rgb(200, 204, 214),
                        rgb(255, 200, 50),  rgb(200, 230, 240), rgb(60, 200, 120), rgb(230, 50, 80),
                        rgb(60, 120, 240),  rgb(240, 250, 255)};
  // This clamp is the only bound on the index, so `metals` needs at least kMedalCount entries, in
  // level order.
  const int i = std::clamp(e.args[0], 1, assets::kMedalCount) - 1;
  const double w = c.width(), h = c.height();
  // Ribbon.
  for (int side : {-1, 1}) {
    // Each strip slants towards the middle and ends slightly past it, so the two cross. The right
    // one is drawn second and lies on top.
    cairo_move_to(cr, w / 2 + side * 4, 0);
    cairo_line_to(cr, w / 2 + side * 16, 0);
    cairo_line_to(cr, w / 2 + side * 6, h * 0.42);
    cairo_line_to(cr, w / 2 - side * 4, h * 0.42);
    cairo_close_path(cr);
    setColor(cr, side < 0 ? rgb(200, 40, 60) : rgb(40, 80, 180));
    cairo_fill(cr);
  }
  // The disc starts at 28 % of the height while the ribbon ends at 42 %, so the medal hides the
  // lower ends of the strips.
  const double cx = w / 2, cy = h * 0.62, r = h * 0.34;
  badge(cr, cx, cy, r, metals[i], darker(metals[i], 0.5));
  starPath(cr, cx, cy, r * 0.62, r * 0.26, 5);
  setColor(cr, withAlpha(lighter(metals[i], 0.65), 0.95));
  cairo_fill_preserve(cr);
  setColor(cr, darker(metals[i], 0.45));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void paintBonusIcon(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  for (int i = 0; i < 3; ++i) {
    // Transformations accumulate in cairo, so each card needs the state restored; otherwise the
    // next card would start from the previous one's position, angle and scale.
    Saved s(cr);
    cairo_translate(cr, 48, 54);
    cairo_rotate(cr, (i - 1) * 0.3);
    cairo_scale(cr, 0.48, 0.48);
    // Cairo applies these calls to the drawing in reverse order. The card's point (46, 81) is
    // moved to the origin first, then scaled and rotated there, and ends at (48, 54), so the three
    // cards fan out around that shared point at -0.3, 0 and 0.3 radians.
    cairo_translate(cr, -46, -71 - 10);
    drawCard(cr, {1, 1, 0, true, 1, CardLook::Wild::Joker}, 0, 0, 1);
  }
  circle(cr, 76, 22, 16);
  setColor(cr, rgb(60, 170, 60));
  cairo_fill(cr);
  TextStyle st = lightText(24);
  st.outlineColor = rgb(20, 80, 20);
  drawText(cr, "+", 76, 22, 0, 0, st);
}

void paintStar(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  const double cx = c.width() / 2.0, cy = c.height() / 2.0;
  circle(cr, cx, cy, cx);
  // The glow's outer colour has no opacity left at the radius of the circle, so no edge shows
  // around the star.
  radialGradient(cr, cx, cy, cx, rgb(255, 250, 200, 200), rgb(255, 220, 100, 0));
  cairo_fill(cr);
  starPath(cr, cx, cy, cx - 2, cx * 0.18, 4);
  setColor(cr, rgb(255, 255, 240));
  cairo_fill(cr);
  // A shorter star turned by an eighth of a circle, so that its points fall between those of the
  // long one.
  starPath(cr, cx, cy, cx * 0.5, cx * 0.12, 4, M_PI / 4);
  setColor(cr, rgb(255, 236, 160));
  cairo_fill(cr);
}

// Achievement pictures: a badge with a symbol and a caption.
void paintAchievement(Canvas& c, const assets::Entry& e) {
  struct A {
    Symbol symbol;
    const char* caption;
    Rgb color;
  };
  // In order of the picture number, which starts at 1. The list needs at least kAchievementCount
  // entries, because the clamp below is all that limits the index.
  const A list[] = {
      {Symbol::Trophy, "25 WINS", rgb(240, 170, 40)},
      {Symbol::Star, "25,000 POINTS", rgb(60, 160, 230)},
      {Symbol::Clock, "UNDER 3 MIN", rgb(60, 190, 120)},
      {Symbol::Crown, "TOP 10 POINTS", rgb(230, 180, 40)},
      {Symbol::Medal, "TOP 10 WIN %", rgb(200, 80, 200)},
      {Symbol::Bolt, "TOP 10 FASTEST", rgb(240, 110, 40)},
      {Symbol::Calendar, "DEC 1 TOP 10", rgb(220, 50, 70)},
      {Symbol::Star, "100,000 POINTS", rgb(120, 80, 230)},
      {Symbol::Moves, "UNDER 100 MOVES", rgb(40, 170, 180)},
      {Symbol::Crown, "ALL UNLOCKED", rgb(255, 200, 30)},
  };
  cairo_t* cr = c.cr();
  const A& a = list[std::clamp(e.args[0], 1, assets::kAchievementCount) - 1];
  const double w = c.width();
  // The sixteen-pointed edge reaches from y 0 to 88, and the caption box starts at 90, so the two
  // do not touch. These heights are fixed; only the horizontal positions follow the width.
  starPath(cr, w / 2, 44, 44, 36, 16);
  setColor(cr, darker(a.color, 0.35));
  cairo_fill(cr);
  badge(cr, w / 2, 44, 34, a.color, darker(a.color, 0.45));
  drawSymbol(cr, a.symbol, w / 2, 44, 40, rgb(255, 255, 255));
  roundedRect(cr, 2, 90, w - 4, 26, 8);
  verticalGradient(cr, 90, 116, rgb(255, 250, 236), rgb(236, 220, 190));
  cairo_fill_preserve(cr);
  setColor(cr, darker(a.color, 0.3));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  TextStyle st = inkText(13);
  st.weight = 700;
  drawText(cr, a.caption, w / 2, 103, w - 10, 20, st);
}

void paintLine(Canvas& c, const assets::Entry&) {
  cairo_t* cr = c.cr();
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, c.width(), 0);
  // The line is fully transparent at both ends and strongest in the middle, so it fades out
  // without visible ends.
  cairo_pattern_add_color_stop_rgba(p, 0, 0.86, 0.7, 0.35, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 0.95, 0.8, 0.45, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.86, 0.7, 0.35, 0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 1, c.width(), 2);
  cairo_fill(cr);
  // cairo_set_source holds its own reference, so this only gives up the one from creation; without
  // it the pattern would leak.
  cairo_pattern_destroy(p);
}

}  // namespace

void registerUi(Registry& r) {
  // The tables are keyed by views, so each name is copied into a string for the registry. Painters
  // that serve several names look at e.name to tell which picture they are drawing.
  for (const auto& [name, spec] : buttons()) r.pictures[std::string(name)] = paintButton;
  for (const char* n : {"exitPopup.png", "wildcardPanel.png", "settingPanelBg.png", "TransparentPanel.png",
                        "newGamePanel.png", "ShopPanel.png", "bonuspanel.png", "selectPanel1.png",
                        "settingBack.png", "highScorePanel.png", "highscorenameback.png",
                        "yearBackPanel.png"})
    r.pictures[n] = paintPanel;
  for (const auto& [name, text] : titleWords()) r.pictures[std::string(name)] = paintTitle;
  for (const auto& [name, text] : words()) r.pictures[std::string(name)] = paintTitle;
  r.pictures["highscorepoints_%d.png"] = paintTitle;
  // This name and the next are in neither table, so they are registered by hand; paintTitle()
  // handles them after its two lookups fail.
  r.pictures["winLogo.png"] = paintTitle;
  r.pictures["rewaredTextLabel.png"] = paintTitle;
  for (const char* n : {"sounfOn.png", "sounfOff.png", "commonOn.png", "commonOff.png"})
    r.pictures[n] = paintToggle;
  // The loading, rank, medal and achievement painters read the picture's number from e.args[0], so
  // they need names that carry one.
  r.pictures["loading_%d.png"] = paintLoading;
  r.pictures["HighScoreRank_%d.png"] = paintRankBadge;
  r.pictures["medal_%d.png"] = paintMedal;
  r.pictures["bonusicon.png"] = paintBonusIcon;
  r.pictures["star.png"] = paintStar;
  r.pictures["img_achivement_%d.png"] = paintAchievement;
  r.pictures["highScoreLine.png"] = paintLine;
}

}  // namespace gen
