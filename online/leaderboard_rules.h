#pragma once
// The high-score panel's rules that need no screen: what a row shows for each kind of board,
// which pictures a server's country code and level may name, the week calendar of a year as the
// platform gives it, and what makes a nickname fit to be saved.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leaderboard {

inline constexpr int kKinds = 4;    // 1 points, 2 fewest moves, 3 fastest time, 4 win percentage
inline constexpr int kPeriods = 4;  // 1 lifetime, 2 year, 3 month, 4 week
// What the server sends for a fewest-moves or fastest-time record that does not exist yet.
inline constexpr double kNoRecord = 1000000;
inline constexpr int kMedals = 10;  // "medal_1.png" to "medal_10.png", by level number
inline constexpr int kNicknameMaxChars = 12;

// The member of a row that a kind of board shows ("points", "lowest_move", ...).
std::string_view valueMember(int kind);
// What the row shows for that member's value: a missing record (kNoRecord) as 0, a win
// percentage at most 100 (and at least 0) with up to two decimals, other values as whole numbers.
std::string valueText(int kind, std::optional<double> value);

// The flag for a country code from the server: the code in lower case when it is two ASCII
// letters whose picture `exists`, else the blank flag. Only ever a file of the flags folder.
std::string flagPicture(std::string_view folder, std::string_view countryCode,
                        const std::function<bool(const std::string&)>& exists);
std::string blankFlag(std::string_view folder);
// The medal of a level number; a level without a medal of its own gets the first.
std::string medalPicture(std::optional<int> level);
// The rank badge of a row: the first two places have their own, every other the third.
std::string rankBadge(int place);

// The days of a year's calendar as the platform lists them ("29,30,31,01,02,..."), seven a week
// from Monday: each entry as its day of the month (0 where the entry is no day number).
std::vector<int> calendarDays(std::string_view text);
// Rows of seven in those days, a short last row counted, at most `limit`.
int calendarWeeks(size_t days, int limit);

// Whether a nickname may be saved: a message for the player when not, nothing when it may. The
// text is taken without the spaces around it; `width` measures it as a row of the list shows it.
struct NicknameCheck {
  std::string nickname;  // what is saved
  std::string problem;   // empty: fit to save
};
NicknameCheck checkNickname(std::string_view text, const std::function<float(const std::string&)>& width,
                            float rowWidth);

}  // namespace leaderboard
