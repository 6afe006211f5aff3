#pragma once
// Line breaking shared by Label and RichText: hard breaks at "\n", word wrapping to a width,
// and breaking inside a word (at code points) only when the word alone is wider than a line.

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/font.h"

namespace engine {

// Lines of `text` in `spec`; maxWidth <= 0 wraps only at "\n".
std::vector<std::string> wrapText(FontRenderer& fonts, const FontSpec& spec, std::string_view text, float maxWidth);

// The longest prefix of `word` (whole code points, at least one) that fits in `width`.
size_t fittingPrefix(FontRenderer& fonts, const FontSpec& spec, std::string_view word, float width);

// Copies `src` into `dst` at (x, y) (rows from the top), blending "over"; clipped to `dst`.
void blitOver(TextImage& dst, const TextImage& src, int x, int y);

}  // namespace engine
