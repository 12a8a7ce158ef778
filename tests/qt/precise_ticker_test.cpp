// The ticker behind the program's timers: on its grid, never early; it may go from its own tick.
#include "platform/qt/precise_ticker.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>
#include <vector>

namespace zumbelo::platform::qt {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(PreciseTicker, TheNthTickComesNoSoonerThanNPeriodsAfterTheStart) {
  std::vector<Clock::time_point> ticks;
  PreciseTicker ticker([&] { ticks.push_back(Clock::now()); });
  const Clock::time_point start = Clock::now();
  ticker.start(milliseconds(7));
  Spin(100);
  ticker.stop();
  // A busy machine ends the spin late: the ticks are counted against the time that really went by.
  const Clock::duration ran = Clock::now() - start;
  ASSERT_GE(ticks.size(), 3U);
  // A late tick (a busy machine) may swallow the ones it missed, so the n-th tick is at least n periods in.
  for (std::size_t n = 1; n <= ticks.size(); ++n)
    EXPECT_GE(ticks[n - 1] - start, milliseconds(7) * n) << "tick " << n;
  EXPECT_LE(ticks.size(), static_cast<std::size_t>(ran / milliseconds(7)));
}

TEST(PreciseTicker, StoppedItTicksNoMoreAndStartedAgainItTicks) {
  int ticks = 0;
  PreciseTicker ticker([&] { ++ticks; });
  ticker.start(milliseconds(5));
  Spin(40);
  ticker.stop();
  EXPECT_FALSE(ticker.isActive());
  const int stopped = ticks;
  EXPECT_GT(stopped, 0);
  Spin(30);
  EXPECT_EQ(ticks, stopped);
  ticker.start(milliseconds(5));
  Spin(40);
  EXPECT_GT(ticks, stopped);
}

TEST(PreciseTicker, ItMayBeStoppedOrDestroyedFromItsOwnTick) {
  std::unique_ptr<PreciseTicker> stopping;
  int stoppedTicks = 0;
  stopping = std::make_unique<PreciseTicker>([&] {
    ++stoppedTicks;
    stopping->stop();
  });
  stopping->start(milliseconds(3));
  std::unique_ptr<PreciseTicker> destroyed;
  int destroyedTicks = 0;
  destroyed = std::make_unique<PreciseTicker>([&] {
    ++destroyedTicks;
    destroyed.reset();
  });
  destroyed->start(milliseconds(3));
  Spin(30);
  EXPECT_EQ(stoppedTicks, 1);
  EXPECT_FALSE(stopping->isActive());
  EXPECT_EQ(destroyedTicks, 1);
  EXPECT_EQ(destroyed, nullptr);
}

}  // namespace
}  // namespace zumbelo::platform::qt
