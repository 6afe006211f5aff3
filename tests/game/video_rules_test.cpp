// The rewarded video's pure rules: the countdown restored from the stored request time (minutes
// and seconds reduced separately, right across a wrap of the stored 32 bits), its tick, and the
// reward offer's multipliers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "game/video_rules.h"

namespace {

constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t k2To32 = int64_t(1) << 32;

TEST(VideoCountdown, RestoredFromTheStoredRequestTime) {
  struct Case {
    const char* what;
    VideoClock stored;
    int64_t past, now;  // full millisecond clocks; only their low 32 bits are kept
    VideoClock want;
  } cases[] = {
      {"10 min 30 s later", {60, 1}, 1'000'000, 1'000'000 + 10 * kMinute + 30'000, {50, 1}},
      {"no borrow: seconds reduced alone", {40, 45}, 5'000, 5'000 + 3 * kMinute + 15'000, {37, 30}},
      {"the seconds go no lower than 1", {40, 10}, 0, 50'000, {40, 1}},
      {"the minutes go no lower than 0", {5, 30}, 0, 90 * kMinute + 10'000, {0, 20}},
      {"no time at all", {60, 1}, 123'456, 123'456, {60, 1}},
      {"under a second counts nothing", {12, 12}, 0, 999, {12, 12}},
      {"across the sign of the 32 bits", {60, 1}, 0x7fffffffLL - 5'000, 0x7fffffffLL - 5'000 + 10 * kMinute + 30'000, {50, 1}},
      {"across the wrap of the 32 bits", {60, 1}, 3 * k2To32 - 5'000, 3 * k2To32 - 5'000 + 10 * kMinute + 30'000, {50, 1}},
      {"a day later, clocks in different epochs", {60, 1}, 7 * k2To32 + 100, 7 * k2To32 + 100 + 24 * 60 * kMinute, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t elapsed = elapsedMillis(lowMillis(c.past), lowMillis(c.now));
    EXPECT_EQ(int64_t(elapsed), c.now - c.past);
    EXPECT_EQ(restoreCountdown(c.stored, elapsed), c.want);
  }
}

TEST(VideoCountdown, TheStoredTimeKeepsItsFormAndADamagedOneIsRefused) {
  // The low 32 bits read as a signed number, as "pastSecond" has always held them.
  EXPECT_EQ(lowMillis(0x7fffffffLL), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(lowMillis(0x80000000LL), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(lowMillis(5 * k2To32 + 42), 42);
  EXPECT_EQ(lowMillis(1'766'000'000'000LL), int32_t(uint32_t(1'766'000'000'000LL % k2To32)));
  int32_t t = 7;
  EXPECT_TRUE(storedMillis(-5000.0, t));
  EXPECT_EQ(t, -5000);
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 3e9, -3e9, 12.5}) {
    t = 7;
    EXPECT_FALSE(storedMillis(bad, t)) << bad;
    EXPECT_EQ(t, 7);
  }
}

TEST(VideoCountdown, TheTick) {
  struct Case {
    VideoClock now;
    bool loaded;
    VideoClock want;
    bool ready;
  } cases[] = {
      {{30, 20}, false, {30, 19}, false},
      {{30, 2}, false, {30, 1}, false},
      {{30, 1}, false, {29, 59}, false},  // a minute is taken at :01
      {{30, 0}, false, {29, 59}, false},
      {{0, 2}, true, {0, 1}, false},
      {{0, 1}, true, {0, 0}, true},       // over, with a video to show
      {{0, 1}, false, {0, 1}, false},     // holds at 0:01 for a video
      {{0, 0}, true, {0, 0}, true},
      {{0, 0}, false, {0, 1}, false},
      {{0, -3}, true, {0, 0}, true},      // a damaged store ends as 0:00
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.now.minutes << ":" << c.now.seconds << (c.loaded ? " loaded" : ""));
    const VideoTick t = tickCountdown(c.now, c.loaded);
    EXPECT_EQ(t.clock, c.want);
    EXPECT_EQ(t.ready, c.ready);
  }
}

TEST(RewardMultiplier, TheTableAndItsDistribution) {
  const int table[] = {1, 3, 2, 3, 2, 4, 5, 2, 10, 2};
  for (int r = 0; r < 10; ++r) EXPECT_EQ(scoreMultiplier(r), table[r]) << r;
  EXPECT_EQ(scoreMultiplier(-1), 1);
  EXPECT_EQ(scoreMultiplier(10), 1);

  // The system's generator: 1 in 10 draws, 2 in 4, 3 in 2, and 4, 5 and 10 in 1 each.
  constexpr int kDraws = 200'000;
  std::map<int, int> seen;
  for (int i = 0; i < kDraws; ++i) {
    const int r = drawMultiplierIndex();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 9);
    ++seen[scoreMultiplier(r)];
  }
  const std::map<int, double> want = {{1, 0.1}, {2, 0.4}, {3, 0.2}, {4, 0.1}, {5, 0.1}, {10, 0.1}};
  ASSERT_EQ(seen.size(), want.size());
  // Over 200 000 draws one standard deviation is at most 0.0011.
  for (const auto& [m, p] : want) EXPECT_NEAR(double(seen[m]) / kDraws, p, 0.008) << "multiplier " << m;

  setMultiplierRandomForTesting([] { return 18u; });
  EXPECT_EQ(scoreMultiplier(drawMultiplierIndex()), 10);
  setMultiplierRandomForTesting({});
}

}  // namespace
