#include "platform/qt/precise_ticker.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace zumbelo::platform::qt {

namespace {

timespec ToTimespec(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

}  // namespace

PreciseTicker::PreciseTicker(std::function<void()> onTick)
    : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)), onTick_(std::move(onTick)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot create a timer");
  notifier_.reset(new QSocketNotifier(fd_, QSocketNotifier::Read));
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { expired(); });
}

PreciseTicker::~PreciseTicker() {
  // Off the event loop's watch before the descriptor goes; the notifier itself may be mid-signal.
  notifier_->setEnabled(false);
  notifier_->disconnect();
  close(fd_);
}

void PreciseTicker::start(std::chrono::milliseconds period) {
  active_ = true;
  arm(period);
}

void PreciseTicker::stop() {
  active_ = false;
  arm(std::chrono::nanoseconds::zero());
}

void PreciseTicker::arm(std::chrono::nanoseconds period) {
  // The first expiry one period from now, then one every period; a zero period disarms it. An expiry
  // still unread when it is stopped is read and dropped.
  const itimerspec schedule{ToTimespec(period), ToTimespec(period)};
  timerfd_settime(fd_, 0, &schedule, nullptr);
}

void PreciseTicker::expired() {
  std::uint64_t expirations = 0;
  if (read(fd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations)) return;
  // Nothing of the ticker is touched after the tick: its handler may have destroyed it.
  if (active_) onTick_();
}

}  // namespace zumbelo::platform::qt
