#pragma once
// The painters: one function per file pattern of the manifest. Pictures are drawn into a canvas
// of the entry's size; other files return their bytes.

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/manifest/asset_manifest.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace gen {

using PicturePainter = std::function<void(Canvas&, const assets::Entry&)>;
using FileMaker = std::function<std::string(const assets::Entry&)>;

struct Registry {
  std::map<std::string, PicturePainter, std::less<>> pictures;  // by pattern
  std::map<std::string, FileMaker, std::less<>> files;           // by pattern
};

struct Options {
  std::string fontPath;  // Roboto-Medium.ttf to copy into the assets
};
const Options& options();
void setOptions(Options o);

const Registry& registry();

// The picture of a manifest entry, drawn once and kept for reuse (cards on tutorial pages, icons
// of backgrounds, the contact sheet). Thread-safe.
std::shared_ptr<const Canvas> picture(const std::string& name);
// Draws a picture without keeping it.
std::unique_ptr<Canvas> renderPicture(const assets::Entry& e);

// Draws `pic` centred on (cx, cy), scaled, optionally turned upside down and faded.
void placePicture(cairo_t* cr, const Canvas& pic, double cx, double cy, double scale = 1,
                  bool upsideDown = false, double opacity = 1);
// As placePicture, multiplying the picture's colours by `tint` (the engine's sprite colour).
void placeTinted(cairo_t* cr, const Canvas& pic, double cx, double cy, double scale, bool upsideDown,
                 Rgb tint);

// Card composition as the game builds it from its child pictures.
struct CardLook {
  int faceSet = 1;      // CardFront, 1 to 4
  int type = 1;         // 1 spades, 2 clubs (black), 3 hearts, 4 diamonds (red)
  int num = 1;          // 1 to 13
  bool faceUp = true;
  int back = 1;         // CurCardTheme for a face-down card
  enum class Wild { No, Joker, Spent, Assigned } wild = Wild::No;
};
// Draws a card with its top left corner at (x, y) in cairo coordinates, scaled.
void drawCard(cairo_t* cr, const CardLook& card, double x, double y, double scale = 1);

// Registration by painter file.
void registerCards(Registry& r);
void registerCourts(Registry& r);
void registerBacks(Registry& r);
void registerBackgrounds(Registry& r);
void registerUi(Registry& r);
void registerScreens(Registry& r);
void registerFlags(Registry& r);
void registerParticles(Registry& r);
void registerSounds(Registry& r);
void registerAppIcon(Registry& r);

// The contact sheet for review: `only` keeps the sections whose title contains it, `zoom`
// enlarges it, and a crop rectangle (in unzoomed sheet pixels) keeps a part of it.
struct SheetView {
  std::string only;
  double zoom = 1;
  double cropX = 0, cropY = 0, cropW = 0, cropH = 0;
};
bool writeContactSheet(const std::string& path, const SheetView& view = {});

// The program's icon for desktops, `size` pixels square (the window's is appIcon.png).
bool writeAppIcon(int size, const std::string& path);
void paintAppIcon(Canvas& c);

// Colours of the card faces, shared by the pieces and the composition.
inline const Rgb kCardRed = rgb(212, 10, 30);
inline const Rgb kCardBlack = rgb(22, 22, 26);
// Rank pictures that the game tints are this grey, so the pure red tint lands on kCardRed's red.
inline const Rgb kTintBase = rgb(212, 212, 212);

// Suit shapes, 1 spade, 2 club, 3 heart, 4 diamond, in a box of `size` centred on (cx, cy).
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size);
// Card outline of the standard size at the origin.
void cardShape(cairo_t* cr, double inset = 0);
// A diamond of width dw and height dh centred on (x, y), as the current path.
void diamondPath(cairo_t* cr, double x, double y, double dw, double dh);

}  // namespace gen
