// The clock, the points of the options and the score of a won game, as plain rules.
#include <gtest/gtest.h>

#include <climits>

#include "game/score_rules.h"

namespace {

TEST(Clock, TicksCarryIntoTheMinutesAndTheTextPadsBothParts) {
  // Minutes have at least two digits and grow past 99 without wrapping, as 100:00 shows.
  struct Case {
    ClockTime before;
    ClockTime after;
    const char* text;
  } cases[] = {
      {{0, 0}, {0, 1}, "00:01"},
      {{0, 9}, {0, 10}, "00:10"},
      {{0, 58}, {0, 59}, "00:59"},
      {{0, 59}, {1, 0}, "01:00"},
      {{9, 59}, {10, 0}, "10:00"},
      {{10, 8}, {10, 9}, "10:09"},
      {{99, 59}, {100, 0}, "100:00"},
      // A restored game starts one second back and the first tick shows the saved time.
      {{3, -1}, {3, 0}, "03:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(clockText(c.before));
    // The second is added before the carry is tested: -1 becomes 0 in the same minute, while 59
    // becomes 60 and carries.
    EXPECT_EQ(tickClock(c.before), c.after);
    EXPECT_EQ(clockText(tickClock(c.before)), c.text);
  }
  // 2 * 60 + 5 = 125.
  EXPECT_EQ(clockSeconds({2, 5}), 125);
  // A clock read from a damaged record does not overflow the report.
  EXPECT_EQ(tickClock({INT_MAX, 59}).minutes, INT_MAX);
  // INT_MAX minutes times 60 does not fit an int, so the result stops at the largest value.
  EXPECT_EQ(clockSeconds({INT_MAX, 59}), INT_MAX);
}

// The total is the sum of the five rows: 250 + 0 + 100 + 50 + 50 = 450. The second and third cases
// differ only in the cards per turn, worth 50 for one and 250 for three, hence 600 and 800. Wild
// mode 1 sets every row to zero, whatever the other options say.
TEST(Points, EachOptionRowIsWorthItsPointsAndWithoutWildCardsNothing) {
  struct Case {
    const char* what;
    ScoreOptions options;
    PointsTable want;
  } cases[] = {
      {"three cards, two at home, multi-use", {3, 2, 2, true}, {{250, 0, 100, 50, 50}, 450}},
      {"one card, one shuffled in, single use", {1, 3, 1, false}, {{50, 0, 200, 150, 200}, 600}},
      {"three cards, one shuffled in, single use", {3, 3, 1, false}, {{250, 0, 200, 150, 200}, 800}},
      {"wild cards off", {3, 1, 2, true}, {{0, 0, 0, 0, 0}, 0}},
      {"wild cards off, the other choices whatever they are", {1, 1, 1, false}, {{0, 0, 0, 0, 0}, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pointsTable(c.options), c.want);
  }
}

// In the third case the base 450 times 2 gives 900. The shown total adds the server's 500 and the
// 300 not yet sent: 1700. The report leaves out the server's part: 300 + 900 = 1200 points and 4 +
// 1 = 5 wins. Its time is in seconds, so 4:10 in the first case becomes 250.
TEST(WinScore, TheBaseTimesTheMultiplierIsShownStoredAndReported) {
  struct Case {
    const char* what;
    WinInput in;
    int gameScore;
    const char *total, *multiplier, *rank;
    WinScore::Report report;
    int totalWin, offlinePoints;
  } cases[] = {
      {"three cards, two at home, multi-use, no video",
       {{3, 2, 2, true}, 1, 0, 1000, 7, 0, 0, 2, 95, {4, 10}}, 450, "1450", "1", "7", {450, 95, 1, 250, 2}, 1, 450},
      {"one card, one shuffled in, single use, ten times",
       {{1, 3, 1, false}, 10, 0, 0, 0, 0, 0, 0, 60, {1, 0}}, 6000, "6000", "10", "0", {6000, 60, 1, 60, 0}, 1, 6000},
      {"points and wins not yet acknowledged add up",
       {{3, 2, 2, true}, 2, 0, 500, 3, 300, 4, 1, 120, {0, 45}}, 900, "1700", "2", "3", {1200, 120, 5, 45, 1}, 5, 1200},
      {"stored counters at the end of int stay there",
       {{3, 2, 2, true}, 1, 0, 0, 0, INT_MAX, INT_MAX, 0, 10, {0, 1}}, 450, "2147483647", "1", "0",
       {INT_MAX, 10, INT_MAX, 1, 0}, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WinScore s = scoreWin(c.in);
    EXPECT_TRUE(s.scored);
    EXPECT_EQ(s.gameScore, c.gameScore);
    EXPECT_EQ(s.gameScoreText, std::to_string(c.gameScore));
    EXPECT_EQ(s.totalScore, c.total);
    EXPECT_EQ(s.multiplier, c.multiplier);
    EXPECT_EQ(s.rank, c.rank);
    EXPECT_EQ(s.moves, std::to_string(c.in.moves));
    EXPECT_EQ(s.report, c.report);
    // Wins and points still to be acknowledged include this game, and each stops at INT_MAX
    // instead of overflowing.
    EXPECT_EQ(s.totalWin, c.totalWin);
    EXPECT_EQ(s.offlinePoints, c.offlinePoints);
  }
}

TEST(WinScore, AGameWithoutWildCardsShowsDashesAndChangesNothing) {
  // Wild mode 1 makes the base zero. The total is still shown, 1000 + 200 = 1200, but the 3 wins
  // and 200 points that wait to be sent stay as they were.
  const WinScore s = scoreWin({{3, 1, 2, true}, 1, 0, 1000, 7, 200, 3, 1, 88, {5, 0}});
  EXPECT_FALSE(s.scored);
  EXPECT_EQ(s.gameScore, 0);
  EXPECT_EQ(s.gameScoreText, "-");
  EXPECT_EQ(s.multiplier, "-");
  EXPECT_EQ(s.rank, "-");
  EXPECT_EQ(s.moves, "88");
  EXPECT_EQ(s.totalScore, "1200") << "the server's points and those not yet sent";
  EXPECT_EQ(s.totalWin, 3);
  EXPECT_EQ(s.offlinePoints, 200);
}

}  // namespace
