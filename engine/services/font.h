#pragma once
// Text rendering as the scene graph asks for it: measure and render one line of UTF-8 text in
// a font at a size, optionally bold and outlined. A backend installs the real renderer (SDL_ttf);
// until then an approximate one gives plausible sizes and blank pictures, so layout code and
// tests of other rooms work without fonts.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

struct FontSpec {
  std::string file;  // a font file found through FileUtils; empty for the system font
  float size = 24;
  bool bold = false;
  int outline = 0;   // outline width in units; the picture grows by this on every side
  Color4B outlineColor{0, 0, 0, 255};
  bool operator==(const FontSpec&) const = default;
};

// Rows from the top, 4 bytes a pixel, not premultiplied.
struct TextImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

class FontRenderer {
 public:
  virtual ~FontRenderer() = default;

  // The process-wide renderer; never null.
  static FontRenderer& instance();
  // Installs a renderer (null puts the approximate one back).
  static void install(std::unique_ptr<FontRenderer> renderer);

  // Width of one line (no newlines) in units, outline included.
  virtual float measure(const FontSpec& spec, std::string_view utf8) = 0;
  // Distance between baselines of two lines, outline included.
  virtual float lineHeight(const FontSpec& spec) = 0;
  // One line in `color`; its height is lineHeight(spec) and its width measure(spec, utf8).
  virtual TextImage render(const FontSpec& spec, std::string_view utf8, Color4B color) = 0;
};

// Sizes from the number of code points; renders transparent pictures.
class ApproximateFontRenderer : public FontRenderer {
 public:
  float measure(const FontSpec& spec, std::string_view utf8) override;
  float lineHeight(const FontSpec& spec) override;
  TextImage render(const FontSpec& spec, std::string_view utf8, Color4B color) override;
};

}  // namespace engine
