/*
 * Does the arithmetic of the countdown between videos and draws the score multiplier. Times are
 * 32-bit values whose difference, in milliseconds, shortens a stored countdown. Only the
 * replaceable random source is kept between calls.
 */
#include "game/video_rules.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {
// Indexed by the draw: 2 fills four of the ten places, 10 only one.
constexpr std::array<int, 10> kMultipliers = {1, 3, 2, 3, 2, 4, 5, 2, 10, 2};

std::function<uint32_t()>& testSource() {
  static std::function<uint32_t()> source;
  return source;
}
}  // namespace

int32_t lowMillis(int64_t millis) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(millis))); }

// Unsigned subtraction wraps: from 2147483647 to -2147483648 is 1 ms.
uint32_t elapsedMillis(int32_t past, int32_t now) { return static_cast<uint32_t>(now) - static_cast<uint32_t>(past); }

bool storedMillis(double stored, int32_t& out) {
  // The range is checked before the cast, which is undefined for a double outside it; `out` stays
  // untouched on failure.
  if (!std::isfinite(stored) || stored != std::floor(stored) || stored < std::numeric_limits<int32_t>::min() ||
      stored > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(stored);
  return true;
}

VideoClock restoreCountdown(VideoClock stored, uint32_t elapsedMs) {
  const uint32_t elapsed = elapsedMs / 1000;
  const int64_t m = elapsed / 60, s = elapsed % 60;
  // From 60:01, 125000 ms is 2 min 5 s: the minutes become 58, and 1 - 5 is raised to 1.
  const int64_t minutes = int64_t(stored.minutes) - m, seconds = int64_t(stored.seconds) - s;
  return {minutes > 0 ? int(minutes) : 0, seconds > 0 ? int(seconds) : 1};
}

VideoTick tickCountdown(VideoClock c, bool videoLoaded) {
  VideoTick t{c, false};
  const int s = c.seconds;
  t.clock.seconds = s - 1;
  // The minute is borrowed at second 1, not 0: 5:01 is followed by 4:59.
  if (s <= 1) {
    if (c.minutes > 0) {
      t.clock.minutes = c.minutes - 1;
      t.clock.seconds = 59;
    } else if (s < 1) {
      t.clock.seconds = 0;
    }
  }
  if (t.clock.seconds == 0 && t.clock.minutes == 0) {
    if (videoLoaded)
      t.ready = true;
    else
      t.clock.seconds = 1;
  }
  return t;
}

int scoreMultiplier(int r) { return r >= 0 && r < int(kMultipliers.size()) ? kMultipliers[size_t(r)] : 1; }

int drawMultiplierIndex() {
  const uint32_t n = testSource() ? testSource()() : arc4random();
  return int(n % kMultipliers.size());
}

void setMultiplierRandomForTesting(std::function<uint32_t()> source) { testSource() = std::move(source); }
