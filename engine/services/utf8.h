#pragma once
// Small UTF-8 helpers for text that comes from the keyboard, scripts or the server: counting and
// cutting by code points so a multi-byte character is never split.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Length in bytes of the well-formed sequence starting at s[i], or 0 when it is malformed
// (bad lead byte, missing continuation, overlong form, surrogate, beyond U+10FFFF).
size_t sequenceLength(std::string_view s, size_t i);
// The text with malformed bytes dropped.
std::string sanitize(std::string_view s);
// True when the whole text is well-formed.
bool isValid(std::string_view s);
// The text with each malformed byte replaced by U+FFFD, so the damage stays visible.
std::string replaceMalformed(std::string_view s);
// Number of code points of well-formed text.
size_t countCodePoints(std::string_view s);
// The first `n` code points of well-formed text.
std::string_view firstCodePoints(std::string_view s, size_t n);
// Well-formed text without its last code point.
std::string_view withoutLastCodePoint(std::string_view s);

}  // namespace engine::utf8
