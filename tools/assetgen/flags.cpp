// Flags: one simple generated design per country code (stripes, crosses, cantons, discs, in
// colours picked from the code), with the code written on it. They are labels for the
// leaderboard rows, not copies of any real flag.

#include "tools/assetgen/icons.h"
#include "tools/assetgen/painters.h"

#include <cctype>
#include <cmath>
#include <string>

namespace gen {
namespace {

const Rgb kPalette[] = {rgb(206, 17, 38),  rgb(255, 255, 255), rgb(0, 56, 147),  rgb(0, 122, 61),
                        rgb(252, 209, 22), rgb(20, 20, 20),    rgb(255, 130, 0),  rgb(100, 170, 230),
                        rgb(128, 24, 48),  rgb(0, 150, 160)};
constexpr int kPaletteSize = sizeof kPalette / sizeof kPalette[0];


void paintFlag(Canvas& c, const assets::Entry& e) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
  cairo_clip_preserve(cr);
  if (e.name == assets::kBlankFlag) {
    verticalGradient(cr, 0, h, rgb(236, 236, 240), rgb(200, 200, 208));
    cairo_fill(cr);
    drawSymbol(cr, Symbol::Globe, w / 2, h / 2, h * 0.62, rgb(140, 140, 150));
  } else {
    // The code decides the layout and three distinct colours.
    const std::string code = e.name.substr(assets::kFlagFolder.size(), 2);
    const std::uint32_t seed = static_cast<std::uint32_t>(code[0]) * 131u + static_cast<std::uint32_t>(code[1]);
    const int layout = static_cast<int>(hash01(static_cast<int>(seed), 1, 77) * 8);
    int k[3];
    k[0] = static_cast<int>(hash01(static_cast<int>(seed), 2, 77) * kPaletteSize);
    k[1] = static_cast<int>(hash01(static_cast<int>(seed), 3, 77) * kPaletteSize) % kPaletteSize;
    if (k[1] == k[0]) k[1] = (k[1] + 3) % kPaletteSize;
    k[2] = (k[0] + 1 + static_cast<int>(seed % 5)) % kPaletteSize;
    if (k[2] == k[1]) k[2] = (k[2] + 1) % kPaletteSize;
    if (k[2] == k[0]) k[2] = (k[2] + 1) % kPaletteSize;
    const Rgb a = kPalette[k[0]], b = kPalette[k[1]], d = kPalette[k[2]];
    auto fill = [&](Rgb col) {
      setColor(cr, col);
      cairo_fill(cr);
    };
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    fill(a);
    switch (layout) {
      case 0:  // horizontal bands
        cairo_rectangle(cr, 0, h / 3, w, h / 3);
        fill(b);
        cairo_rectangle(cr, 0, 2 * h / 3, w, h / 3);
        fill(d);
        break;
      case 1:  // vertical bands
        cairo_rectangle(cr, w / 3, 0, w / 3, h);
        fill(b);
        cairo_rectangle(cr, 2 * w / 3, 0, w / 3, h);
        fill(d);
        break;
      case 2:  // two halves
        cairo_rectangle(cr, 0, h / 2, w, h / 2);
        fill(b);
        break;
      case 3:  // an off-centre cross
        cairo_rectangle(cr, w * 0.3, 0, w * 0.14, h);
        cairo_rectangle(cr, 0, h * 0.43, w, h * 0.14);
        fill(b);
        break;
      case 4:  // diagonal split
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, w, 0);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        fill(b);
        break;
      case 5:  // a canton with a star
        cairo_rectangle(cr, 0, h / 2, w, h / 2);
        fill(d);
        cairo_rectangle(cr, 0, 0, w * 0.42, h / 2);
        fill(b);
        starPath(cr, w * 0.21, h * 0.25, 7, 3, 5);
        fill(a);
        break;
      case 6:  // a disc
        circle(cr, w * 0.5, h * 0.5, h * 0.3);
        fill(b);
        break;
      default:  // a triangle at the hoist
        cairo_rectangle(cr, 0, h / 2, w, h / 2);
        fill(d);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w * 0.45, h / 2);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        fill(b);
    }
    // The code on a small plate in the lower right, in the colour that reads on it.
    std::string upper = code;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    roundedRect(cr, w - 29, h - 19, 26, 16, 4);
    setColor(cr, {0, 0, 0, 0.55});
    cairo_fill(cr);
    TextStyle st;
    st.weight = 700;
    st.size = 12;
    st.color = rgb(255, 255, 255);
    drawText(cr, upper, w - 16, h - 11, 22, 12, st);
  }
  cairo_reset_clip(cr);
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
  setColor(cr, {0, 0, 0, 0.45});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace

void registerFlags(Registry& r) {
  r.pictures["flags/%s.png"] = paintFlag;
  r.pictures[std::string(assets::kBlankFlag)] = paintFlag;
}

}  // namespace gen
