/*
 * Holds the process-wide font renderer and the approximate one that serves until a backend
 * installs its own. render takes its picture size from measure and lineHeight, so layout and
 * pictures agree.
 */
#include "engine/services/font.h"

#include <cmath>

#include "engine/services/utf8.h"

namespace engine {

namespace {
std::unique_ptr<FontRenderer>& slot() {
  static std::unique_ptr<FontRenderer> renderer = std::make_unique<ApproximateFontRenderer>();
  return renderer;
}
}  // namespace

FontRenderer& FontRenderer::instance() { return *slot(); }

void FontRenderer::install(std::unique_ptr<FontRenderer> renderer) {
  // The previous renderer is destroyed here, so a reference from instance() must not be kept
  // across an install.
  slot() = renderer ? std::move(renderer) : std::make_unique<ApproximateFontRenderer>();
}

float ApproximateFontRenderer::measure(const FontSpec& spec, std::string_view text) {
  const float perChar = spec.size * (spec.bold ? 0.6f : 0.55f);
  // Five code points at size 20, not bold, outline 1: 20 * 0.55 * 5 = 55, plus 2 gives 57.
  return std::ceil(perChar * float(utf8::countCodePoints(text))) + 2.0f * float(spec.outline);
}

float ApproximateFontRenderer::lineHeight(const FontSpec& spec) {
  return std::ceil(spec.size * 1.2f) + 2.0f * float(spec.outline);
}

TextImage ApproximateFontRenderer::render(const FontSpec& spec, std::string_view text, Color4B /*color*/) {
  TextImage img;
  img.width = int(measure(spec, text));
  img.height = int(lineHeight(spec));
  img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);
  return img;
}

}  // namespace engine
