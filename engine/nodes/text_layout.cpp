/*
 * Breaks text into lines that fit a width and blends one RGBA image over another. wrapText splits
 * at newlines and hands each paragraph to wrapParagraph, which fills lines word by word and calls
 * fittingPrefix for a word too wide for a line.
 */
#include "engine/nodes/text_layout.h"

#include <cmath>

#include "engine/services/utf8.h"

namespace engine {

size_t fittingPrefix(FontRenderer& fonts, const FontSpec& spec, std::string_view word, float width) {
  // The first code point is accepted unmeasured, so a caller that cuts the prefix off a non-empty
  // word moves forward even at a tiny width. The result counts bytes: at 10 units a character and
  // a width of 25, "héllo" gives "hé", which is 3.
  size_t best = utf8::firstCodePoints(word, 1).size();
  const size_t count = utf8::countCodePoints(word);
  for (size_t n = 2; n <= count; ++n) {
    const std::string_view prefix = utf8::firstCodePoints(word, n);
    if (fonts.measure(spec, prefix) > width) break;
    best = prefix.size();
  }
  return best;
}

static void wrapParagraph(FontRenderer& fonts, const FontSpec& spec, std::string_view para, float maxWidth,
                          std::vector<std::string>& out) {
  if (maxWidth <= 0 || fonts.measure(spec, para) <= maxWidth) {
    out.emplace_back(para);
    return;
  }
  std::string line;
  size_t i = 0;
  while (i < para.size()) {
    // The next word with the spaces before it.
    size_t start = i;
    while (i < para.size() && para[i] == ' ') ++i;
    size_t end = i;
    while (end < para.size() && para[end] != ' ') ++end;
    std::string_view spaced = para.substr(start, end - start);
    std::string_view word = para.substr(i, end - i);
    i = end;
    // The joined line is measured as a whole, not as a sum of word widths.
    const std::string candidate = line + std::string(spaced);
    if (fonts.measure(spec, candidate) <= maxWidth) {
      line = candidate;
      continue;
    }
    if (!line.empty()) out.push_back(line);
    line.clear();
    // Spaces at a break are dropped; a word wider than a line is cut at code points.
    while (!word.empty() && fonts.measure(spec, word) > maxWidth) {
      const size_t n = fittingPrefix(fonts, spec, word, maxWidth);
      out.emplace_back(word.substr(0, n));
      word.remove_prefix(n);
    }
    // The tail of a cut word starts a line that later words can join. At 10 units a character and
    // a width of 50, "ab abcdefg hi" becomes "ab", "abcde", "fg hi".
    line = std::string(word);
  }
  if (!line.empty() || out.empty()) out.push_back(line);
}

std::vector<std::string> wrapText(FontRenderer& fonts, const FontSpec& spec, std::string_view text, float maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    wrapParagraph(fonts, spec, para, maxWidth, lines);
    if (nl == std::string_view::npos) break;
    // After a final newline this equals the text's size, which substr accepts, so one last empty
    // paragraph is still handled.
    start = nl + 1;
  }
  return lines;
}

void blitOver(TextImage& dst, const TextImage& src, int x, int y) {
  for (int row = 0; row < src.height; ++row) {
    const int dy = y + row;
    if (dy < 0 || dy >= dst.height) continue;
    for (int col = 0; col < src.width; ++col) {
      const int dx = x + col;
      if (dx < 0 || dx >= dst.width) continue;
      const unsigned char* s = src.rgba.data() + (size_t(row) * size_t(src.width) + size_t(col)) * 4;
      if (s[3] == 0) continue;
      unsigned char* d = dst.rgba.data() + (size_t(dy) * size_t(dst.width) + size_t(dx)) * 4;
      const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
      // Colours are not premultiplied, so the blend below divides by the resulting alpha; skipping
      // clear source pixels keeps that above 0. White at alpha 128 over opaque black gives 128 at
      // alpha 255.
      const float oa = sa + da * (1 - sa);
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<unsigned char>(std::lround((s[c] * sa + d[c] * da * (1 - sa)) / oa));
      d[3] = static_cast<unsigned char>(std::lround(oa * 255));
    }
  }
}

}  // namespace engine
