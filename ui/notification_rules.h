#pragma once
// How the list of messages names a message: its title's first 26 characters, and "..." when
// the title is longer.

#include <string>
#include <string_view>

inline constexpr size_t kNotificationTitleChars = 26;

// `title` is well-formed UTF-8 (as the answer's reader hands it on); characters are code points.
std::string shownNotificationTitle(std::string_view title);
