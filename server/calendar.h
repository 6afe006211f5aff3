#pragma once
// The server's dates and the periods of its leaderboards. Weeks are the game's calendar rows:
// seven days from Monday; row 1 of a year holds 1 January, so the last row of one year and the
// first row of the next can be the same seven days, and both name one week here.

#include <optional>
#include <string>
#include <string_view>

namespace qserver {

struct Date {
  int year = 1970;
  int month = 1;
  int day = 1;
  bool operator==(const Date&) const = default;
};

// "YYYY-MM-DD" with a real date of years 1..9999.
std::optional<Date> parseDate(std::string_view text);
std::string formatDate(const Date& d);
Date addDays(const Date& d, int days);
Date mondayOf(const Date& d);

// Rows of the year's calendar (53 or 54), 0 outside 1..9999.
int weekCount(int year);
// The Monday that starts row `week` (1-based) of the year's calendar.
Date weekStart(int year, int week);

// Period keys of the stats table.
inline constexpr std::string_view kLifetime = "life";
std::string yearPeriod(int year);
std::string monthPeriod(int year, int month);
std::string weekPeriod(const Date& monday);

// The periods a day belongs to and the ones just before them.
struct Periods {
  std::string day, week, month, year;
  std::string previousWeek, previousMonth, previousYear;
};
Periods periodsOf(const Date& today);

}  // namespace qserver
