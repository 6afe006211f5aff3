#pragma once
// TrueType text through SDL_ttf. Needs no window, so the headless mode renders real text too.
// Fonts are found through FileUtils, then among the system's fonts; a font that cannot be
// opened is reported once and the system font is used instead.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/services/font.h"

struct _TTF_Font;

namespace engine {

class SdlFontRenderer : public FontRenderer {
 public:
  SdlFontRenderer();
  ~SdlFontRenderer() override;
  SdlFontRenderer(const SdlFontRenderer&) = delete;
  SdlFontRenderer& operator=(const SdlFontRenderer&) = delete;

  // Installs a new SdlFontRenderer as the process-wide font renderer.
  static void install();
  bool isReady() const { return ready_; }

  float measure(const FontSpec& spec, std::string_view utf8) override;
  float lineHeight(const FontSpec& spec) override;
  TextImage render(const FontSpec& spec, std::string_view utf8, Color4B color) override;

 private:
  // (path, pixel size, bold, outline)
  using Key = std::tuple<std::string, int, bool, int>;
  _TTF_Font* font(const FontSpec& spec, int outline);
  std::string resolve(const std::string& file);

  bool ready_ = false;
  std::map<Key, _TTF_Font*> fonts_;
  std::map<std::string, std::string> paths_;
  std::set<std::string> reported_;
  ApproximateFontRenderer fallback_;
};

}  // namespace engine
