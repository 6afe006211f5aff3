/*
 * Turns dates into the keys that name leaderboard periods, and checks dates that arrive as text.
 * Date arithmetic goes through sys_days, a plain count of days, and comes back as a Date, so month
 * ends and leap years need no code of their own. A week is named by the date of its Monday, so the
 * last row of one year and the first of the next share a key when they hold the same days.
 */
#include "server/calendar.h"

#include <chrono>
#include <cstdio>

namespace qserver {

namespace {

using namespace std::chrono;

sys_days toDays(const Date& d) {
  return sys_days{year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)}};
}

Date fromDays(sys_days s) {
  const year_month_day ymd{s};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// The Monday on or before 1 January: subtracting weekdays gives 0 to 6 days, not a negative
// number. In 2025 that day is a Wednesday, so the result is 30 December 2024.
sys_days firstMonday(int y) {
  const sys_days jan1 = year{y} / January / 1;
  return jan1 - (weekday{jan1} - Monday);
}

bool validYear(int y) { return y >= 1 && y <= 9999; }

}  // namespace

std::optional<Date> parseDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto num = [&](size_t from, size_t len, int& out) {
    out = 0;
    for (size_t i = from; i < from + len; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  Date d;
  if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day) || !validYear(d.year)) return std::nullopt;
  // Digits alone would let 2023-02-30 through; ok() refuses it.
  const year_month_day ymd{year{d.year}, month{static_cast<unsigned>(d.month)}, day{static_cast<unsigned>(d.day)}};
  if (!ymd.ok()) return std::nullopt;
  return d;
}

std::string formatDate(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

Date addDays(const Date& d, int n) { return fromDays(toDays(d) + days{n}); }

Date mondayOf(const Date& d) {
  const sys_days s = toDays(d);
  return fromDays(s - (weekday{s} - Monday));
}

int weekCount(int y) {
  if (!validYear(y)) return 0;
  // For 2012 row 1 starts on 26 December 2011, 371 days before this date, and 371 / 7 + 1 gives
  // 54.
  const sys_days dec31 = year{y} / December / 31;
  return static_cast<int>((dec31 - firstMonday(y)).count() / 7 + 1);
}

Date weekStart(int y, int week) { return fromDays(firstMonday(y) + days{7 * (week - 1)}); }

std::string yearPeriod(int y) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "y%04d", y);
  return buf;
}

std::string monthPeriod(int y, int m) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "m%04d-%02d", y, m);
  return buf;
}

std::string weekPeriod(const Date& monday) {
  std::string key = "w";
  key += formatDate(monday);
  return key;
}

Periods periodsOf(const Date& today) {
  Periods p;
  p.day = formatDate(today);
  const Date monday = mondayOf(today);
  p.week = weekPeriod(monday);
  p.month = monthPeriod(today.year, today.month);
  p.year = yearPeriod(today.year);
  p.previousWeek = weekPeriod(addDays(monday, -7));
  p.previousMonth = today.month == 1 ? monthPeriod(today.year - 1, 12) : monthPeriod(today.year, today.month - 1);
  p.previousYear = yearPeriod(today.year - 1);
  return p;
}

}  // namespace qserver
