#pragma once
// Checks of texts that come from outside: request paths and the administrator's commands.

#include <string_view>

namespace qserver {

// Valid UTF-8 (no overlong forms, no surrogates) without control characters; with lineBreaks,
// '\n' and '\t' are allowed.
bool validText(std::string_view s, bool lineBreaks = false);

}  // namespace qserver
