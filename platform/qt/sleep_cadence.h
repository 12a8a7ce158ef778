// Where a sleep is counted from, so that the sleeps of one handler keep the cadence the program asks
// for (a slip rising 2 ms a pixel, a shake of 100 and 80 ms steps) instead of adding to it what the
// program did between them and what the system's timer overshot.
//
// Implemented:
// - a sleep ends at the time asked after its start; it starts where the previous sleep was meant to
//   end, when the program has read no clock since and is still in the same handler: the pump and the
//   window moves between two sleeps are part of the next one, as is the previous one's overshoot
// - a first sleep after a pump (the clock unread since) starts where the pump started
// - reading the clock (GetTickCount) starts the next sleep afresh: the program has then measured and
//   subtracted its work itself, and it must not be taken off twice
// - going back to the event loop starts afresh too: a sleep never makes up for time spent idle
// - a sleep makes up for its own length at most: after a longer stall (a window's first map) it returns
//   at once and the cadence goes on from there, so the program never hurries through several steps
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

namespace zumbelo::platform::qt {

class SleepCadence {
 public:
  using Clock = std::chrono::steady_clock;

  // The program pumps (doEvents) at `at`.
  void pumpStarted(Clock::time_point at) {
    if (!anchor_) anchor_ = at;
  }
  // The program read the clock, or the handler ended and the event loop took over.
  void restart() { anchor_.reset(); }
  // A sleep of `length` called at `now`: when it is to end. The next sleep counts from there.
  Clock::time_point wakeTime(Clock::time_point now, std::chrono::milliseconds length) {
    const Clock::time_point wake = std::max(now, anchor_.value_or(now) + length);
    anchor_ = wake;
    return wake;
  }

 private:
  std::optional<Clock::time_point> anchor_;
};

}  // namespace zumbelo::platform::qt
