// The high-score panel's and the achievements' rules without a screen: what a row shows of each
// kind's value, which flag and medal a row may name, the week calendar as the platform lists it,
// which nicknames may be saved, and what unlocks each achievement (once).
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "online/achievement_rules.h"
#include "online/leaderboard_rules.h"
#include "platform/calendar.h"

namespace {

TEST(LeaderboardRules, TheValueARowShows) {
  struct Case {
    int kind;
    std::optional<double> value;
    const char* shown;
  } cases[] = {
      {1, 25000, "25000"},
      {1, 1000000, "1000000"},  // a million points is a real figure
      {2, 1000000, "0"},        // no fewest-moves record yet
      {2, 87, "87"},
      {3, 1000000, "0"},        // no fastest-time record yet
      {3, 179, "179"},
      {4, 100, "100"},
      {4, 250, "100"},
      {4, 50.5, "50.5"},
      {4, 66.666, "66.67"},
      {4, -3, "0"},
      {1, std::nullopt, "0"},
      {1, 1e300, "0"},
      {4, 1e300, "100"},
      {9, 12, "12"},  // an unknown kind reads as points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + (c.value ? std::to_string(*c.value) : "none"));
    EXPECT_EQ(leaderboard::valueText(c.kind, c.value), c.shown);
  }
  EXPECT_EQ(leaderboard::valueMember(1), "points");
  EXPECT_EQ(leaderboard::valueMember(2), "lowest_move");
  EXPECT_EQ(leaderboard::valueMember(3), "lowest_game_time");
  EXPECT_EQ(leaderboard::valueMember(4), "game_win_percentage");
}

// A flag is only ever a file of the flags folder that exists; anything else is the blank flag.
TEST(LeaderboardRules, AFlagNamesOnlyAKnownFile) {
  const std::set<std::string> files = {"flags/de.png", "flags/nz.png", "flags/a_blankflag.png"};
  auto exists = [&](const std::string& f) { return files.count(f) > 0; };
  struct Case {
    const char* code;
    const char* picture;
  } cases[] = {
      {"DE", "flags/de.png"}, {"nz", "flags/nz.png"},    {"fr", "flags/a_blankflag.png"},
      {"", "flags/a_blankflag.png"},   {"../de", "flags/a_blankflag.png"}, {"d/", "flags/a_blankflag.png"},
      {"deu", "flags/a_blankflag.png"}, {"d\xC3\xA9", "flags/a_blankflag.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(leaderboard::flagPicture("flags/", c.code, exists), c.picture) << c.code;
}

TEST(LeaderboardRules, MedalsAndBadges) {
  EXPECT_EQ(leaderboard::medalPicture(3), "medal_3.png");
  EXPECT_EQ(leaderboard::medalPicture(10), "medal_10.png");
  EXPECT_EQ(leaderboard::medalPicture(11), "medal_1.png");
  EXPECT_EQ(leaderboard::medalPicture(0), "medal_1.png");
  EXPECT_EQ(leaderboard::medalPicture(std::nullopt), "medal_1.png");
  EXPECT_EQ(leaderboard::rankBadge(1), "HighScoreRank_1.png");
  EXPECT_EQ(leaderboard::rankBadge(2), "HighScoreRank_2.png");
  EXPECT_EQ(leaderboard::rankBadge(3), "HighScoreRank_3.png");
  EXPECT_EQ(leaderboard::rankBadge(10), "HighScoreRank_3.png");
}

// The platform's calendar of a year: a row of seven days from Monday for every week that holds a
// day of the year, so 53 rows, or 54 for a leap year that starts on a Sunday.
TEST(LeaderboardRules, TheCalendarHasTheWeeksOfItsYear) {
  struct Case {
    int year;
    int weeks;
  } cases[] = {{2026, 53}, {2018, 53}, {2012, 54}, {2040, 54}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const std::vector<int> days = leaderboard::calendarDays(calendarDaysOfYear(c.year));
    EXPECT_EQ(leaderboard::calendarWeeks(days.size(), 80), c.weeks);
    EXPECT_EQ(calendarWeekCount(c.year), c.weeks) << "the server's weeks and the panel's are the same";
  }
  EXPECT_EQ(leaderboard::calendarDays("29,30,31,01,02"), (std::vector<int>{29, 30, 31, 1, 2}));
  EXPECT_EQ(leaderboard::calendarDays("01,x,,99,-1, 7"), (std::vector<int>{1, 0, 0, 0, 0, 7}));
  EXPECT_TRUE(leaderboard::calendarDays("").empty());
  EXPECT_EQ(leaderboard::calendarWeeks(8, 80), 2) << "a short last row is a week";
  EXPECT_EQ(leaderboard::calendarWeeks(7 * 100, 80), 80) << "never more weeks than buttons";
}

TEST(LeaderboardRules, WhichNicknamesMayBeSaved) {
  // Ten units a character, a row of 100.
  auto width = [](const std::string& s) { return 10.0f * float(s.size()); };
  struct Case {
    const char* typed;
    const char* saved;
    bool fit;
  } cases[] = {
      {"Ada", "Ada", true},
      {"  Ada  ", "Ada", true},
      {"", "", false},
      {"   ", "", false},
      {"abcdefghijkl", "abcdefghijkl", false},  // 12 characters, but 120 units wide
      {"Zoë", "Zoë", true},
      {"tab\there", "tab\there", false},
      {"bad\xFF", "bad\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const leaderboard::NicknameCheck check = leaderboard::checkNickname(c.typed, width, 100);
    EXPECT_EQ(check.nickname, c.saved);
    EXPECT_EQ(check.problem.empty(), c.fit) << check.problem;
  }
  auto narrow = [](const std::string&) { return 1.0f; };
  EXPECT_TRUE(leaderboard::checkNickname("abcdefghijkl", narrow, 100).problem.empty()) << "12 characters fit";
  EXPECT_EQ(leaderboard::checkNickname("abcdefghijklm", narrow, 100).problem, "A nickname has at most 12 characters.");
}

TEST(Achievements, TheFiguresOfAnUpdateUnlockTheirAchievementsOnce) {
  using achievements::Figures;
  const achievements::Unlocked none{};
  struct Case {
    const char* what;
    Figures f;
    std::vector<int> unlocked;
  } cases[] = {
      {"nothing", {}, {}},
      {"24 wins", {24, {}, {}, {}}, {}},
      {"25 wins", {25, {}, {}, {}}, {1}},
      {"24999 points", {{}, 24999, {}, {}}, {}},
      {"25000 points", {{}, 25000, {}, {}}, {2}},
      {"100000 points", {{}, 100000, {}, {}}, {2, 8}},
      {"180 s", {{}, {}, 180, {}}, {}},
      {"179 s", {{}, {}, 179, {}}, {3}},
      {"no time record", {{}, {}, 0, {}}, {}},
      {"100 moves", {{}, {}, {}, 100}, {}},
      {"99 moves", {{}, {}, {}, 99}, {9}},
      {"no move record", {{}, {}, {}, -1}, {}},
      {"all at once", {30, 200000, 100, 80}, {1, 2, 3, 8, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(achievements::unlockedByFigures(c.f, none), c.unlocked) << c.what;
  achievements::Unlocked some{};
  some[1] = true;  // 2 already unlocked
  EXPECT_EQ(achievements::unlockedByFigures({{}, 100000, {}, {}}, some), (std::vector<int>{8})) << "not twice";
}

TEST(Achievements, APlaceInTheTopTenUnlocksByKind) {
  const achievements::Unlocked none{};
  struct Case {
    int rank, kind;
    bool decemberFirst;
    std::vector<int> unlocked;
  } cases[] = {
      {1, 1, false, {4}},   {10, 1, false, {4}}, {11, 1, false, {}}, {0, 1, true, {}}, {-1, 4, true, {}},
      {3, 2, false, {}},    {3, 3, false, {6}},  {3, 4, false, {5}}, {3, 2, true, {7}}, {5, 1, true, {4, 7}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(achievements::unlockedByTopTen(c.rank, c.kind, c.decemberFirst, none), c.unlocked)
        << c.rank << " on " << c.kind << (c.decemberFirst ? " on 1 December" : "");
  achievements::Unlocked four{};
  four[3] = true;
  EXPECT_TRUE(achievements::unlockedByTopTen(1, 1, false, four).empty()) << "not twice";

  achievements::Unlocked nine{};
  for (int i = 0; i < 9; ++i) nine[size_t(i)] = true;
  EXPECT_TRUE(achievements::unlocksTheLast(nine));
  nine[4] = false;
  EXPECT_FALSE(achievements::unlocksTheLast(nine));
  achievements::Unlocked all{};
  all.fill(true);
  EXPECT_FALSE(achievements::unlocksTheLast(all)) << "the tenth once";
  EXPECT_EQ(achievements::countUnlocked(all), 10);
  EXPECT_EQ(achievements::key(7), "achivement_7");
  EXPECT_EQ(achievements::picture(10), "img_achivement_10.png");
}

}  // namespace
