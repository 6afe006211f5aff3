/*
 * Measures text and draws it into RGBA images with SDL_ttf. A request goes from font name to path
 * in resolve, then to an open handle in font, and both steps cache their answers, failures
 * included. The measuring and drawing methods start from that handle and turn to fallback_ when
 * there is none. render takes its image size from measure and lineHeight, so layout and picture
 * agree. The constructor starts SDL_ttf, and handles live until the destructor.
 */
#include "engine/backend/sdl/sdl_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/services/file_utils.h"

namespace engine {

namespace {

// Last resort for resolve, tried in order; the first that opens wins.
const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
// Where Debian puts fonts the game names, for runs without the generated assets.
const char* const kFontFolders[] = {
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/",
    "/usr/share/fonts/truetype/dejavu/",
};

// Opens the file for reading, so one that is present but unreadable counts as missing.
bool exists(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

// Draws `src` over `dst` at (x, y), non-premultiplied "over".
void compose(TextImage& dst, SDL_Surface* surface, int x, int y) {
  // Conversion fixes the byte order to R, G, B, A, which the indexing below depends on. The copy
  // is freed here; the caller still owns `surface`.
  SDL_Surface* src = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!src) return;
  SDL_LockSurface(src);
  for (int row = 0; row < src->h; ++row) {
    const int dy = y + row;
    if (dy < 0 || dy >= dst.height) continue;
    const auto* in = static_cast<const unsigned char*>(src->pixels) + size_t(row) * size_t(src->pitch);
    for (int col = 0; col < src->w; ++col) {
      const int dx = x + col;
      if (dx < 0 || dx >= dst.width) continue;
      const unsigned char* s = in + size_t(col) * 4;
      unsigned char* d = dst.rgba.data() + (size_t(dy) * size_t(dst.width) + size_t(dx)) * 4;
      const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
      const float oa = sa + da * (1 - sa);
      // Skips fully transparent results, which would divide by zero below.
      if (oa <= 0) continue;
      // White at alpha 128 over opaque black gives oa = 1 and 255 * 0.502 = 128, a mid grey. Over
      // an empty pixel da is 0, so the colour stays white and only alpha becomes 128.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>(std::lround((s[c] * sa + d[c] * da * (1 - sa)) / oa));
      d[3] = static_cast<unsigned char>(std::lround(oa * 255));
    }
  }
  SDL_UnlockSurface(src);
  SDL_FreeSurface(src);
}

}  // namespace

SdlFontRenderer::SdlFontRenderer() {
  // TTF_Init counts its callers, so the window backend may init and quit it too.
  ready_ = TTF_Init() == 0;
  if (!ready_) std::fprintf(stderr, "quindle: text rendering unavailable: %s\n", TTF_GetError());
}

SdlFontRenderer::~SdlFontRenderer() {
  // Handles must be closed before TTF_Quit. Null entries are fonts that failed to open.
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
  if (ready_) TTF_Quit();
}

void SdlFontRenderer::install() { FontRenderer::install(std::make_unique<SdlFontRenderer>()); }

// Looks through FileUtils first, then the font folders for plain names, then the system fonts. The
// answer is kept even when empty, so a font file added later is not noticed for a name already
// asked for.
std::string SdlFontRenderer::resolve(const std::string& file) {
  auto known = paths_.find(file);
  if (known != paths_.end()) return known->second;
  std::string path;
  if (!file.empty()) {
    path = FileUtils::instance().fullPathFor(file);
    if (path.empty() && FileUtils::isPlainName(file)) {
      for (const char* folder : kFontFolders) {
        if (exists(folder + file)) {
          path = folder + file;
          break;
        }
      }
    }
    // insert reports true only the first time, so each missing name is printed once. An empty name
    // asks for the system font and prints nothing.
    if (path.empty() && reported_.insert(file).second)
      std::fprintf(stderr, "quindle: font \"%s\" not found, using the system font\n", file.c_str());
  }
  if (path.empty()) {
    for (const char* candidate : kSystemFonts) {
      if (exists(candidate)) {
        path = candidate;
        break;
      }
    }
  }
  return paths_[file] = path;
}

// The cache owns the returned handle; callers must not close it.
TTF_Font* SdlFontRenderer::font(const FontSpec& spec, int outline) {
  if (!ready_) return nullptr;
  const std::string path = resolve(spec.file);
  if (path.empty()) return nullptr;
  // Sizes round to whole pixels before the lookup: 14.6 and 15.2 share the handle for 15, while 0
  // becomes 1 and 900 becomes 512.
  const int px = std::clamp(int(std::lround(spec.size)), 1, 512);
  // Style and outline are settings of the handle itself, so each combination needs its own.
  const Key key{path, px, spec.bold, outline};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (!f) {
    if (reported_.insert(path).second) std::fprintf(stderr, "quindle: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
  } else {
    TTF_SetFontStyle(f, spec.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    if (outline > 0) TTF_SetFontOutline(f, outline);
  }
  // A null is stored too, so a font that fails is not opened again on every call.
  return fonts_[key] = f;
}

float SdlFontRenderer::measure(const FontSpec& spec, std::string_view text) {
  TTF_Font* f = font(spec, 0);
  if (!f) return fallback_.measure(spec, text);
  if (text.empty()) return 0;
  const std::string s(text);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return fallback_.measure(spec, text);
  // The outline adds to both sides: 40 pixels of text with an outline of 2 measure 44.
  return float(w + 2 * std::max(0, spec.outline));
}

float SdlFontRenderer::lineHeight(const FontSpec& spec) {
  TTF_Font* f = font(spec, 0);
  if (!f) return fallback_.lineHeight(spec);
  // Taking the larger value keeps tall glyphs inside the line when the font's line skip is smaller
  // than its height.
  return float(std::max(TTF_FontLineSkip(f), TTF_FontHeight(f)) + 2 * std::max(0, spec.outline));
}

TextImage SdlFontRenderer::render(const FontSpec& spec, std::string_view text, Color4B color) {
  TTF_Font* f = font(spec, 0);
  if (!f) return fallback_.render(spec, text, color);
  TextImage img;
  img.width = int(measure(spec, text));
  img.height = int(lineHeight(spec));
  img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);
  // Empty text gives an image of no width that still has the line's height.
  if (text.empty() || img.width == 0) return img;
  const std::string s(text);
  const int outline = std::max(0, spec.outline);
  if (outline > 0) {
    // The outline goes down first so the fill covers its inside. Without an outline handle the
    // plain text is still drawn.
    if (TTF_Font* of = font(spec, outline)) {
      const SDL_Color oc{spec.outlineColor.r, spec.outlineColor.g, spec.outlineColor.b, spec.outlineColor.a};
      if (SDL_Surface* o = TTF_RenderUTF8_Blended(of, s.c_str(), oc)) {
        compose(img, o, 0, 0);
        SDL_FreeSurface(o);
      }
    }
  }
  const SDL_Color c{color.r, color.g, color.b, color.a};
  if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, s.c_str(), c)) {
    // The outlined surface already includes its border, so the fill moves in by the outline's
    // width to sit centred in it.
    compose(img, glyphs, outline, outline);
    SDL_FreeSurface(glyphs);
  }
  return img;
}

}  // namespace engine
