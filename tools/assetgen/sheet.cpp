// The contact sheet: every card of every face set as the game composes it, the wild-card states,
// every back, every background icon, and every button, title, panel, icon and picture of the
// interface, each labelled with its file name, on one PNG for review.

#include "tools/assetgen/painters.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace gen {
namespace {

// Collects pictures and composed cards into titled sections and lays them out in wrapping rows on
// one canvas. sections() builds the list, and each item carries its size, its label and a function
// that draws it later. writeContactSheet drops unwanted sections, runs layout once without a
// context to learn the height, then runs it again to draw. Pictures are fetched by name only while
// drawing, so filtered sections cost no painting.
constexpr double kSheetWidth = 2000;
constexpr double kMargin = 30;

// The size is what layout reserves, and draw receives the top left corner of that area. Nothing
// clips the drawing to it, so an item must keep to its own size.
struct Item {
  double w, h;
  std::string label;
  std::function<void(cairo_t*, double x, double y)> draw;
};

struct Section {
  std::string title;
  std::vector<Item> items;
  Rgb backdrop;  // what the pictures are shown on
};

// Lays the items of a section out in rows; returns the height used. Draws only when cr is set.
double layout(cairo_t* cr, const Section& s, double top) {
  TextStyle head;
  head.weight = 700;
  head.size = 30;
  head.color = rgb(255, 255, 255);
  const double headH = 50;
  // Without a context only the positions advance. Both passes must move x, y and rowH in the same
  // way, or the measured height would not fit the drawn sheet.
  if (cr != nullptr) {
    // The text is placed by its centre, so its measured width is needed to line it up with the
    // left margin.
    const TextBox box = measureText(s.title, head);
    drawText(cr, s.title, kMargin + box.w / 2, top + headH / 2, 0, 0, head);
  }
  double x = kMargin, y = top + headH, rowH = 0;
  TextStyle lab;
  lab.size = 13;
  lab.color = rgb(220, 220, 220);
  for (const Item& it : s.items) {
    // Narrow items still get 96 pixels, which leaves room for the label. A flag 60 wide takes a
    // cell of 110 and is shifted right by (110 - 14 - 60) / 2 = 18.
    const double cellW = std::max(it.w, 96.0) + 14;
    // A card 92 wide takes a cell of 110, so 17 fit between the margins and the 52 cards of a face
    // set fill four rows. An oversized item at the start of a section wraps with rowH still 0, so
    // no blank row appears.
    if (x + cellW > kSheetWidth - kMargin) {
      x = kMargin;
      y += rowH;
      rowH = 0;
    }
    if (cr != nullptr) {
      roundedRect(cr, x - 4, y - 4, cellW - 6, it.h + 8, 6);
      setColor(cr, s.backdrop);
      cairo_fill(cr);
      // picture() throws for a name outside the manifest or a pattern without a painter. Such an
      // item gets a red cross over its area and the rest of the sheet is still drawn.
      try {
        it.draw(cr, x + (cellW - 14 - it.w) / 2, y);
      } catch (const std::exception& ex) {
        setColor(cr, rgb(255, 0, 0));
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + it.w, y + it.h);
        cairo_move_to(cr, x + it.w, y);
        cairo_line_to(cr, x, y + it.h);
        cairo_stroke(cr);
      }
      drawText(cr, it.label, x + (cellW - 14) / 2, y + it.h + 14, cellW - 10, 16, lab);
    }
    x += cellW;
    // The extra 32 hold the label under the picture and the gap to the next row. The tallest item
    // sets the height of the row.
    rowH = std::max(rowH, it.h + 32);
  }
  // The last row is added here, since y only advances on a wrap. The 20 separates this section
  // from the next.
  return y + rowH - top + 20;
}

// Both numbers are always passed; a pattern with a single %d ignores the second. Results longer
// than 63 characters are cut.
std::string fmt(const char* pattern, int a, int b = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

Item pictureItem(const assets::Entry& e, double scale = 1) {
  const std::string name = e.name;
  // The name is copied into the function, and the picture is looked up only when drawn. A 960 x
  // 1600 background at 0.125 reserves 120 x 200, and placePicture wants the centre, hence the
  // added halves.
  return {e.size.width * scale, e.size.height * scale, name, [name, scale](cairo_t* cr, double x, double y) {
            auto pic = picture(name);
            placePicture(cr, *pic, x + pic->width() * scale / 2, y + pic->height() * scale / 2, scale);
          }};
}

Item cardItem(const CardLook& look, std::string label) {
  const double w = assets::kCardSize.width, h = assets::kCardSize.height;
  return {w, h, std::move(label), [look](cairo_t* cr, double x, double y) { drawCard(cr, look, x, y); }};
}

// The game screen at half size: background, placeholders, a dealt table, the wild cards at home
// and the HUD, at the positions the game uses (design pixels, y up from the lower left).
void tableMock(cairo_t* cr, double x, double y, int bg, int back, int faceSet) {
  const double W = assets::kDesignSize.width, H = assets::kDesignSize.height;
  Saved s(cr);
  cairo_translate(cr, x, y);
  // Everything below is in design pixels: 720 x 1280 shrinks to the 360 x 640 that the item
  // reserves.
  cairo_scale(cr, 0.5, 0.5);
  cairo_rectangle(cr, 0, 0, W, H);
  // The background is larger than the design area and some panels are centred outside it, so
  // without the clip they would spill onto neighbouring cells.
  cairo_clip(cr);
  // Takes the picture's centre with y counted upwards, so py = 1080 lands 200 below the top. A
  // positive sy sets the height scale separately; 0 uses scale for both directions.
  auto at = [&](const std::string& name, double px, double py, double scale = 1, double sy = 0) {
    auto pic = picture(name);
    Saved t(cr);
    cairo_translate(cr, px, H - py);
    cairo_scale(cr, scale, sy > 0 ? sy : scale);
    cairo_set_source_surface(cr, pic->surface(), -pic->width() / 2.0, -pic->height() / 2.0);
    cairo_paint(cr);
  };
  auto card = [&](CardLook look, double px, double py) {
    look.back = back;
    // The table's face set replaces whatever an ordinary card was given; wild cards keep their
    // own.
    if (look.wild == CardLook::Wild::No) look.faceSet = faceSet;
    // 46 and 71 are half of the 92 x 142 card, turning the centre into the top left corner that
    // drawCard expects.
    drawCard(cr, look, px - 46, H - py - 71);
  };
  at("bg_" + std::to_string(bg) + ".png", W / 2, H / 2);
  for (int f = 0; f < 4; ++f) at("Ashadow.png", 60 + 100 * f, 1080);
  at("shadowDeck.png", 660, 1080, 0.9);
  for (int k = 0; k < 7; ++k) at("blankShadow.png", 60 + 100 * k, 860);
  card({faceSet, 3, 1}, 60, 1080);
  card({faceSet, 1, 1}, 160, 1080);
  card({faceSet, 1, 1, false}, 660, 1080);
  card({faceSet, 2, 5}, 475, 1080);
  card({faceSet, 4, 11}, 515, 1080);
  card({faceSet, 1, 9}, 555, 1080);
  const CardLook tops[7] = {{1, 1, 13}, {1, 3, 12}, {1, 2, 10}, {1, 4, 7}, {1, 1, 8}, {1, 3, 3}, {1, 2, 6}};
  for (int k = 0; k < 7; ++k) {
    // Pile k has k face-down cards in steps of 20 with its face-up card on top. For k = 6 that
    // card is centred at 860 - 120 = 740.
    for (int r = 0; r < k; ++r) card({1, 1, 1, false}, 60 + 100 * k, 860 - 20 * r);
    card(tops[k], 60 + 100 * k, 860 - 20 * k);
  }
  // Continues the fourth pile, at x = 60 + 100 * 3, and sits 35 below its face-up card, a wider
  // step than the 20 between face-down cards.
  card({faceSet, 3, 6}, 360, 860 - 20 * 3 - 35);
  at("blankShadow.png", 60, 200);
  at("blankShadow.png", 120, 200);
  card({1, 1, 0, true, 1, CardLook::Wild::Joker}, 60, 200);
  card({1, 1, 0, true, 1, CardLook::Wild::Joker}, 120, 200);
  at("selectPanel1.png", 760, 211);
  at("selectPanel1.png", 720, 150);
  at("selectPanel1.png", -40, 321, 1, 0.7);
  TextStyle label;
  label.size = 28;
  drawText(cr, "03:27", 640, H - 211, 0, 0, label);
  drawText(cr, "42", 640, H - 150, 0, 0, label);
  drawText(cr, "5", 80, H - 322, 0, 0, label);
  at("wildCardText.png", 90, 285);
  at("txtremaining.png", 90, 355);
  at("btnshop_wildcard_0.png", 280, 155, 0.5);
  at("btnSave.png", 640, 280, 0.8);
  at("settingBack.png", W / 2, 40);
  at("btnSetting.png", 80, 55);
  at("btnHighScore.png", 220, 55);
  at("btnGmae.png", 360, 50, 0.9);
  at("btnHint.png", 500, 55);
  at("btnUndo.png", 640, 55);
}

std::vector<Section> sections() {
  std::vector<Section> out;
  {
    Section s{"The game screen at half size (three combinations)", {}, rgb(40, 40, 40)};
    // Each row is background, back and face set, and has to stay within 1 to 13, 1 to 16 and 1 to
    // 4.
    const int combos[3][3] = {{1, 1, 1}, {5, 8, 4}, {12, 7, 2}};
    for (const auto& c : combos) {
      // Copied out so the function below can hold them by value; it runs long after this block and
      // its table are gone.
      const int bg = c[0], back = c[1], face = c[2];
      s.items.push_back({360, 640,
                         "bg " + std::to_string(bg) + ", back " + std::to_string(back) + ", face set " +
                             std::to_string(face),
                         [bg, back, face](cairo_t* cr, double x, double y) { tableMock(cr, x, y, bg, back, face); }});
    }
    out.push_back(std::move(s));
  }
  const Rgb felt = rgb(24, 92, 56);
  // Suits and face sets count from 1, so entry 0 is a blank filler. Raising kFaceSetCount needs
  // another name in setNames, or the loop reads past its end.
  const char* suitNames[] = {"", "S", "C", "H", "D"};
  const char* setNames[] = {"", "bold", "colour", "engraved", "classic"};
  for (int set = 1; set <= assets::kFaceSetCount; ++set) {
    Section s{"Face set " + std::to_string(set) + " (" + setNames[set] +
                  "), every card as the game composes it",
              {}, felt};
    for (int type = 1; type <= 4; ++type)
      for (int num = 1; num <= 13; ++num)
        s.items.push_back(cardItem({set, type, num}, fmt("%d", num) + suitNames[type]));
    out.push_back(std::move(s));
  }
  {
    Section s{"Wild card: joker, spent (overlay at 180), given an identity", {}, felt};
    using W = CardLook::Wild;
    s.items.push_back(cardItem({1, 1, 0, true, 1, W::Joker}, "joker"));
    s.items.push_back(cardItem({1, 1, 0, true, 1, W::Spent}, "spent"));
    s.items.push_back(cardItem({1, 3, 7, true, 1, W::Assigned}, "red 7"));
    s.items.push_back(cardItem({1, 1, 13, true, 1, W::Assigned}, "black K"));
    // Every name listed here must be in the manifest, because the result of find is dereferenced
    // directly.
    for (const char* n : {"card_bg.png", "card_bg_blank.png", "WildJokerOnly.png", "wild_card_back.png",
                          "cardGlow.png", "Ashadow.png", "shadowDeck.png", "blankShadow.png"})
      s.items.push_back(pictureItem(*assets::find(n)));
    out.push_back(std::move(s));
  }
  {
    Section s{"Card backs 1 to 16", {}, felt};
    for (const auto* e : assets::withPattern("card_%d.png")) s.items.push_back(pictureItem(*e));
    out.push_back(std::move(s));
  }
  {
    Section s{"Background icons 1 to 13 and the backgrounds at 1/8", {}, rgb(40, 40, 40)};
    for (const auto* e : assets::withPattern("bg_icon_%d.png")) s.items.push_back(pictureItem(*e));
    for (const auto* e : assets::withPattern("bg_%d.png")) s.items.push_back(pictureItem(*e, 0.125));
    out.push_back(std::move(s));
  }
  {
    // Mid grey, so the light rank pictures the game tints show as well as the dark suits.
    Section s{"Card face pieces (the light rank pictures are tinted by the game)", {}, rgb(120, 124, 132)};
    // Walks the whole manifest by class, so a newly added card piece shows up without a change
    // here.
    for (const assets::Entry& e : assets::all())
      if (e.sizeClass == assets::SizeClass::CardPart) s.items.push_back(pictureItem(e));
    out.push_back(std::move(s));
  }
  using C = assets::SizeClass;
  const std::pair<C, const char*> groups[] = {
      {C::Button, "Buttons"},           {C::Title, "Titles and word pictures"},
      {C::Icon, "Icons"},               {C::Panel, "Panels and bars (large ones at 1/2)"},
      {C::Picture, "Pictures (large ones at 1/2)"}, {C::ParticleTexture, "Particle textures"}};
  for (auto [cls, title] : groups) {
    Section s{title, {}, rgb(70, 70, 80)};
    for (const assets::Entry& e : assets::all()) {
      if (e.sizeClass != cls) continue;
      // The face backgrounds are held back and added after the other pictures, at full size
      // whatever their dimensions.
      if (cls == C::Picture && e.pattern == "cardFace_%d.png") continue;
      // More than 600 in either direction halves both, so a picture of 700 x 200 takes 350 x 100.
      const double scale = (e.size.width > 600 || e.size.height > 600) ? 0.5 : 1;
      s.items.push_back(pictureItem(e, scale));
    }
    if (cls == C::Picture)
      for (const auto* e : assets::withPattern("cardFace_%d.png")) s.items.push_back(pictureItem(*e));
    out.push_back(std::move(s));
  }
  {
    Section s{"Flags", {}, rgb(70, 70, 80)};
    for (const assets::Entry& e : assets::all())
      if (e.sizeClass == C::Flag) s.items.push_back(pictureItem(e));
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

bool writeContactSheet(const std::string& path, const SheetView& view) {
  const std::string& only = view.only;
  const double zoom = view.zoom;
  std::vector<Section> all = sections();
  // The match is on part of the title and respects case. An empty filter keeps every section, and
  // one that matches nothing leaves a sheet with only its margins.
  if (!only.empty())
    std::erase_if(all, [&](const Section& s) { return s.title.find(only) == std::string::npos; });
  double height = kMargin;
  // Each section starts where the last one ended, exactly as in the drawing loop below.
  for (const Section& s : all) height += layout(nullptr, s, height);
  // Both crop sizes must be positive; otherwise the whole sheet is kept and the crop corner is
  // ignored.
  const bool cropped = view.cropW > 0 && view.cropH > 0;
  const double w = cropped ? view.cropW : kSheetWidth, h = cropped ? view.cropH : height + kMargin;
  // The crop is given in unzoomed pixels, so a part of 400 x 300 at zoom 2 makes a canvas of 800 x
  // 600.
  Canvas sheet(static_cast<int>(w * zoom), static_cast<int>(h * zoom));
  cairo_t* cr = sheet.cr();
  cairo_scale(cr, zoom, zoom);
  // Comes after the scale, so the offset also counts in unzoomed pixels and the crop's corner
  // lands at the canvas origin.
  if (cropped) cairo_translate(cr, -view.cropX, -view.cropY);
  setColor(cr, rgb(28, 28, 34));
  cairo_paint(cr);
  double y = kMargin;
  // All kept sections are drawn even when cropped; whatever falls outside the canvas is simply
  // lost.
  for (const Section& s : all) y += layout(cr, s, y);
  return sheet.writePng(path);
}

}  // namespace gen
