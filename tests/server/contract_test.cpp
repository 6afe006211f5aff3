// What the server and the game must agree on although they share no code: the weeks of the
// leaderboard calendar and the built-in access key.
#include <gtest/gtest.h>

#include "app/build_settings.h"
#include "platform/calendar.h"
#include "server/calendar.h"
#include "server/options.h"

namespace {

TEST(Contract, TheServersWeeksAreTheGamesCalendarRows) {
  for (int year = 1999; year <= 2032; ++year) {
    ASSERT_EQ(qserver::weekCount(year), calendarWeekCount(year)) << year;
    for (qserver::Date d{year, 1, 1}; d.year == year; d = qserver::addDays(d, 1)) {
      const int row = calendarWeekOf(d.year, d.month, d.day);
      ASSERT_EQ(qserver::weekStart(year, row), qserver::mondayOf(d)) << qserver::formatDate(d);
    }
  }
}

TEST(Contract, TheServerDefaultsToTheGamesAccessKeyAndAddress) {
  const BuildSettings game;
  EXPECT_EQ(game.accessKey, qserver::kDefaultAccessKey);
  EXPECT_EQ(game.serverUrl, std::string("http://") + qserver::kDefaultListen);
}

}  // namespace
