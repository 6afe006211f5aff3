/*
 * Walks the bytes once, one UTF-8 sequence at a time, and refuses the text at the first byte or
 * code point that breaks a rule; an empty text passes.
 */
#include "server/text.h"

#include <cstdint>

namespace qserver {

bool validText(std::string_view s, bool lineBreaks) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && !(lineBreaks && (c == '\n' || c == '\t'))) || c == 0x7f) return false;
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // The least code point each length may carry: C0 AF decodes to 0x2F, below 0x80, so this
    // overlong slash is refused.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    if (cp >= 0x80 && cp < 0xA0) return false;  // C1 controls
    i += len;
  }
  return true;
}

}  // namespace qserver
