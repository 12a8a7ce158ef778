// Sleep's cadence as win32_api.h states it, kept once for the backends that run on a real clock: the
// sleeps of one handler keep the steps the program asks for (a slip rising 2 ms a pixel, a shake of 100
// and 80 ms steps) instead of adding to them what the program did between them and the timer's overshoot.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace zumbelo::platform {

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

  // Sleep itself: `sendFirst` (what the program drew and moved, which must be on the screen while it
  // sleeps) runs inside the sleep's time, not added to it.
  template <typename SendFirst>
  void sleep(std::uint32_t milliseconds, SendFirst sendFirst) {
    const Clock::time_point wake = wakeTime(Clock::now(), std::chrono::milliseconds(milliseconds));
    sendFirst();
    std::this_thread::sleep_until(wake);
  }

 private:
  std::optional<Clock::time_point> anchor_;
};

}  // namespace zumbelo::platform
