/*
 * Checks, repairs and cuts UTF-8. The checking and repairing functions step through text by
 * sequenceLength; the counting and cutting ones only look for bytes that are not continuations
 * (10xxxxxx), so they rely on well-formed input. The cutting ones return views into the caller's
 * text.
 */
#include "engine/services/utf8.h"

namespace engine::utf8 {

// Needs i < s.size(), as the lead byte is read unchecked.
size_t sequenceLength(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  size_t len;
  char32_t cp;
  // C0 and C1 are left out because they could only start overlong forms, so two-byte results need
  // no range check below.
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

std::string sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t len = sequenceLength(s, i);
    if (len == 0) { ++i; continue; }
    out.append(s.substr(i, len));
    i += len;
  }
  return out;
}

bool isValid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t len = sequenceLength(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string replaceMalformed(std::string_view s) {
  std::string out;
  // A replacement takes 3 bytes for 1, so the text may outgrow this.
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    const size_t len = sequenceLength(s, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(s.substr(i, len));
    i += len;
  }
  return out;
}

size_t countCodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string_view firstCodePoints(std::string_view s, size_t n) {
  size_t i = 0;
  for (size_t seen = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Stops at the lead byte after the n-th code point, so its continuations are kept: "héllo"
      // with n = 2 gives 3 bytes.
      if (seen == n) break;
      ++seen;
    }
  }
  return s.substr(0, i);
}

std::string_view withoutLastCodePoint(std::string_view s) {
  if (s.empty()) return s;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return s.substr(0, i);
}

}  // namespace engine::utf8
