/*
 * Lays a year out in whole weeks and derives the day text, the row count and a date's row from one
 * anchor, the Monday found by firstMonday, so that the three agree.
 */
#include "platform/calendar.h"

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono;

bool validYear(int y) { return y >= 1 && y <= 9999; }

// The Monday on or before 1 January.
sys_days firstMonday(int y) {
  sys_days jan1 = year{y} / January / 1;
  // Weekday subtraction gives 0 to 6 days: 1 January 2025 is a Wednesday, so the result is 30
  // December 2024.
  return jan1 - (weekday{jan1} - Monday);
}

}  // namespace

std::string calendarDaysOfYear(int y) {
  if (!validYear(y)) return {};
  const int weeks = calendarWeekCount(y);
  std::string text;
  text.reserve(static_cast<size_t>(weeks) * 7 * 3);
  sys_days day = firstMonday(y);
  for (int i = 0; i < weeks * 7; ++i, day += days{1}) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(year_month_day{day}.day()));
    if (i) text += ',';
    text += buf;
  }
  return text;
}

int calendarWeekCount(int y) {
  if (!validYear(y)) return 0;
  sys_days dec31 = year{y} / December / 31;
  // For 2025 the distance is 366 days; 366 / 7 is 52, plus one makes 53 rows.
  return static_cast<int>((dec31 - firstMonday(y)).count() / 7 + 1);
}

int calendarWeekOf(int y, int m, int d) {
  if (!validYear(y) || m < 1 || m > 12 || d < 1 || d > 31) return 0;
  year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!date.ok()) return 0;
  return static_cast<int>((sys_days{date} - firstMonday(y)).count() / 7 + 1);
}
