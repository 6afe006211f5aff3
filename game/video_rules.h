#pragma once
// The rewarded video's pure rules: the countdown between videos (restored from the stored request
// time, and its tick) and the score multiplier of the reward offer.

#include <cstdint>
#include <functional>

// The countdown's minutes and seconds, as stored under "minit" and "second".
struct VideoClock {
  int minutes = 0, seconds = 0;
  bool operator==(const VideoClock&) const = default;
};

// A new request's countdown.
inline constexpr VideoClock kVideoCountdownStart{60, 1};

// The low 32 bits of a millisecond clock read as a signed number: the form "pastSecond" keeps.
int32_t lowMillis(int64_t millis);
// Milliseconds from `past` to `now`, both in that form, with the same wrap-around: right across
// a wrap of the 32 bits (every 49.7 days), never negative.
uint32_t elapsedMillis(int32_t past, int32_t now);
// The stored "pastSecond" as a time in that form; false for a value it cannot hold (a damaged
// record), which then counts as no time passed.
bool storedMillis(double stored, int32_t& out);

// The stored countdown after `elapsedMs`: minutes and seconds reduced separately (no borrow), the
// minutes to no less than 0, the seconds to no less than 1.
VideoClock restoreCountdown(VideoClock stored, uint32_t elapsedMs);

// One tick of the countdown. At 0:00 it is over when a video is loaded (ready); without one it
// holds at 0:01 and waits another second.
struct VideoTick {
  VideoClock clock;
  bool ready = false;
};
VideoTick tickCountdown(VideoClock now, bool videoLoaded);

// The reward offer's multiplier for a draw r of 0 to 9 (1 for anything else).
int scoreMultiplier(int r);
// A uniform draw of 0 to 9 from the system's generator (arc4random), or from the source tests set.
int drawMultiplierIndex();
// Tests: the source of the draws' random numbers; empty: arc4random again.
void setMultiplierRandomForTesting(std::function<uint32_t()> source);
