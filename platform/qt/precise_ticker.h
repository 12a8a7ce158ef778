// A periodic tick delivered by the Qt event loop, on time to the microsecond.
//
// Implemented:
// - a Linux timerfd watched by a QSocketNotifier: the ticks keep the period's grid on the monotonic
//   clock. A Qt timer rounds every wait up to a whole millisecond, so that its 10 ms ticks come 9.5 and
//   10.5 ms apart and the first one up to a millisecond late
// - the first tick comes one period after the start; ticks missed while the program was busy come as one
// - it may be stopped or destroyed from its own tick
#pragma once

#include <QSocketNotifier>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/qt/qt_objects.h"

namespace zumbelo::platform::qt {

class PreciseTicker {
 public:
  // Throws std::system_error if the system has no timer left to give.
  explicit PreciseTicker(std::function<void()> onTick);
  ~PreciseTicker();
  PreciseTicker(const PreciseTicker&) = delete;
  PreciseTicker& operator=(const PreciseTicker&) = delete;

  void start(std::chrono::milliseconds period);
  void stop();
  bool isActive() const { return active_; }

 private:
  void expired();
  void arm(std::chrono::nanoseconds period);

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier, DeleteLater> notifier_;
  std::function<void()> onTick_;
  bool active_ = false;
};

}  // namespace zumbelo::platform::qt
