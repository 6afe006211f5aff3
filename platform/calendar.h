#pragma once
// The week calendar of a year as the leaderboard lays it out: rows of seven days, Monday first;
// the first row holds 1 January (padded with the end of December), the last row holds
// 31 December (padded with the start of January).

#include <string>

// "29,30,31,01,02,03,04,05,..." (two-digit day numbers), empty for a year outside 1..9999.
std::string calendarDaysOfYear(int year);
// Rows of that calendar (53 or 54: a year always spills into a 53rd row), 0 outside 1..9999.
int calendarWeekCount(int year);
// 1-based row holding that date in the calendar of its own year, 0 for an invalid date.
int calendarWeekOf(int year, int month, int day);
