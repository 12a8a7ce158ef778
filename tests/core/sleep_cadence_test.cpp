// The sleeps of one handler keep the program's cadence, whatever the pumps between them cost.
#include "platform/common/sleep_cadence.h"

#include <gtest/gtest.h>

namespace zumbelo::platform {
namespace {

using namespace std::chrono_literals;
using Clock = SleepCadence::Clock;
const Clock::time_point t0{};

TEST(SleepCadence, ASleepAloneCountsFromItsCall) {
  SleepCadence cadence;
  EXPECT_EQ(cadence.wakeTime(t0 + 5ms, 2ms), t0 + 7ms);
}

TEST(SleepCadence, APumpJustBeforeTheFirstSleepIsPartOfIt) {
  SleepCadence cadence;
  cadence.pumpStarted(t0);
  EXPECT_EQ(cadence.wakeTime(t0 + 300us, 2ms), t0 + 2ms);
}

TEST(SleepCadence, ARiseOfPumpsAndSleepsKeepsItsStepsWhateverTheOvershootAndThePumps) {
  SleepCadence cadence;
  Clock::time_point now = t0;
  for (int step = 1; step <= 100; ++step) {
    cadence.pumpStarted(now);
    now += 400us;  // the move and the pump
    const Clock::time_point wake = cadence.wakeTime(now, 2ms);
    EXPECT_EQ(wake, t0 + step * 2ms) << "step " << step;
    now = wake + 150us;  // the timer wakes the program late
  }
}

TEST(SleepCadence, ReadingTheClockStartsTheNextSleepFromItsCall) {
  // A fireworks frame measures its own work and sleeps the rest: nothing is taken off twice.
  SleepCadence cadence;
  const Clock::time_point wake = cadence.wakeTime(t0, 40ms);
  cadence.pumpStarted(wake + 1ms);
  cadence.restart();
  EXPECT_EQ(cadence.wakeTime(wake + 3ms, 38ms), wake + 41ms);
}

TEST(SleepCadence, TheEventLoopBetweenTwoHandlersBreaksTheCadence) {
  SleepCadence cadence;
  cadence.wakeTime(t0, 2ms);
  cadence.restart();  // idle for a minute
  cadence.pumpStarted(t0 + 60s);
  EXPECT_EQ(cadence.wakeTime(t0 + 60s + 1ms, 100ms), t0 + 60s + 100ms);
}

TEST(SleepCadence, AfterAStallLongerThanASleepItReturnsAtOnceAndGoesOnFromThere) {
  SleepCadence cadence;
  const Clock::time_point wake = cadence.wakeTime(t0, 2ms);
  const Clock::time_point late = wake + 30ms;  // the window manager framed the slip meanwhile
  EXPECT_EQ(cadence.wakeTime(late, 2ms), late);
  EXPECT_EQ(cadence.wakeTime(late + 100us, 2ms), late + 2ms);
}

}  // namespace
}  // namespace zumbelo::platform
