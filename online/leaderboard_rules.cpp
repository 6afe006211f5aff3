/*
 * Stateless helpers that turn raw leaderboard values, country codes, levels, calendar text and
 * typed names into what a panel can show. File lookups and text measuring come in as callables, so
 * nothing here touches the disk or a font. Input out of range mostly falls back to a default; only
 * the nickname check answers with a message.
 */
#include "online/leaderboard_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/services/utf8.h"

namespace leaderboard {

namespace {
// Indexed by kind - 1, so the order must follow the kind numbers.
constexpr std::array<std::string_view, kKinds> kValueMembers = {"points", "lowest_move", "lowest_game_time",
                                                               "game_win_percentage"};
constexpr double kMaxPercentage = 100;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

// A kind outside 1 to kKinds reads as kind 1, "points".
std::string_view valueMember(int kind) { return kValueMembers[size_t(kind >= 1 && kind <= kKinds ? kind - 1 : 0)]; }

std::string valueText(int kind, std::optional<double> value) {
  // This must come before the clamp and the cast: NaN passes through std::clamp unchanged, and
  // converting it to an integer is undefined.
  if (!value || !std::isfinite(*value)) return "0";
  double v = *value;
  // Only these two kinds use the marker; a points total of exactly 1000000 is shown as it is.
  if ((kind == 2 || kind == 3) && v == kNoRecord) return "0";
  if (kind == 4) {
    v = std::clamp(v, 0.0, kMaxPercentage);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string text = buf;
    // 50.50 reads 50.5 and 100.00 reads 100.
    while (text.back() == '0') text.pop_back();
    // The point stops the loop above, so "100.00" becomes "100." and then "100", and "0.00" ends
    // as "0".
    if (text.back() == '.') text.pop_back();
    return text;
  }
  // Whole numbers; anything beyond what an int holds is no real figure.
  if (v < -2147483648.0 || v > 2147483647.0) return "0";
  return std::to_string(static_cast<long long>(std::trunc(v)));
}

std::string blankFlag(std::string_view folder) { return std::string(folder) + "a_blankflag.png"; }

std::string flagPicture(std::string_view folder, std::string_view countryCode,
                        const std::function<bool(const std::string&)>& exists) {
  // The letters are checked before the path is built, so a code such as ".." never becomes part of
  // a file name.
  if (countryCode.size() == 2 && isAsciiLetter(countryCode[0]) && isAsciiLetter(countryCode[1])) {
    std::string code;
    for (char c : countryCode) code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string file = std::string(folder) + code + ".png";
    if (exists(file)) return file;
  }
  return blankFlag(folder);
}

std::string medalPicture(std::optional<int> level) {
  const int n = level && *level >= 1 && *level <= kMedals ? *level : 1;
  return "medal_" + std::to_string(n) + ".png";
}

std::string rankBadge(int place) { return "HighScoreRank_" + std::to_string(place >= 1 && place <= 2 ? place : 3) + ".png"; }

std::vector<int> calendarDays(std::string_view text) {
  std::vector<int> days;
  // Without this, empty text would go through the loop once and give a single 0.
  if (text.empty()) return days;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    const std::string_view item = trimSpaces(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    int day = 0;
    const bool digits = !item.empty() && item.size() <= 2 &&
                        std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
      for (char c : item) day = day * 10 + (c - '0');
      if (day > 31) day = 0;
    }
    // An entry that is no day still takes its place, so later days keep their weekday column:
    // "1,,3" gives 1, 0, 3.
    days.push_back(day);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return days;
}

// Adding 6 rounds up: 364 days give 52 rows and 365 give 53. A negative limit counts as 0.
int calendarWeeks(size_t days, int limit) { return int(std::min<size_t>((days + 6) / 7, size_t(std::max(0, limit)))); }

NicknameCheck checkNickname(std::string_view text, const std::function<float(const std::string&)>& width,
                            float rowWidth) {
  NicknameCheck check;
  check.nickname = std::string(trimSpaces(text));
  const std::string& name = check.nickname;
  // The first failing test sets the message. Code points are counted, and the width measured, only
  // once the text is known to be valid UTF-8.
  if (name.empty()) {
    check.problem = "Please enter a nickname.";
  } else if (!engine::utf8::isValid(name) ||
             std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    check.problem = "A nickname cannot hold control characters.";
  } else if (engine::utf8::countCodePoints(name) > size_t(kNicknameMaxChars)) {
    check.problem = "A nickname has at most 12 characters.";
  } else if (width(name) > rowWidth) {
    check.problem = "This nickname is too wide for the high-score list. Please choose a shorter one.";
  }
  return check;
}

}  // namespace leaderboard
