// The watched start's steps, and Qt's own start turned into one line when it fails.
#include "platform/qt/start_watch.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <QtGlobal>
#include <chrono>
#include <csignal>
#include <string>

#include "platform/qt/qt_start_guard.h"

namespace zumbelo::platform::qt {
namespace {

// A null step means no start is being watched; it needs a word of its own because a std::string
// must not be built from null.
std::string Step() {
  const char* step = StepStillStarting();
  return step != nullptr ? step : "(none)";
}

// Steps nest by scope: the end of the inner one brings back the outer one's name, and with no step
// open the watch falls back to "its start". A step made before WatchStart leaves no name behind.
TEST(StartWatch, NamesTheInnermostStepUntilTheStartEnds) {
  {
    const StartStep unwatched("before the watch");
    EXPECT_EQ(Step(), "(none)");
  }
  WatchStart();
  EXPECT_EQ(Step(), "its start");
  {
    const StartStep outer("connecting");
    EXPECT_EQ(Step(), "connecting");
    {
      const StartStep inner("finding its fonts");
      EXPECT_EQ(Step(), "finding its fonts");
    }
    EXPECT_EQ(Step(), "connecting");
  }
  EXPECT_EQ(Step(), "its start");
  EndStartWatch();
  EXPECT_EQ(Step(), "(none)");

  // Nothing left to go off.
  itimerval timer{};
  // The timer and the SIGALRM action belong to the whole process, so a leftover would strike a
  // later test. An it_value of zero means disarmed, and sigaction with a null new action only
  // reads.
  getitimer(ITIMER_REAL, &timer);
  EXPECT_EQ(timer.it_value.tv_sec, 0);
  EXPECT_EQ(timer.it_value.tv_usec, 0);
  struct sigaction alarm {};
  sigaction(SIGALRM, nullptr, &alarm);
  EXPECT_EQ(alarm.sa_handler, SIG_DFL);
}

extern "C" void OtherWatch(int) {}

// Once another handler sits on SIGALRM, EndStartWatch must touch neither that handler nor the
// running timer, which by then serve the other watch.
TEST(StartWatch, LeavesTheAlarmToTheShutdownsWatchWhenThatTookIt) {
  WatchStart();
  struct sigaction other {};
  other.sa_handler = OtherWatch;
  sigaction(SIGALRM, &other, nullptr);
  EndStartWatch();
  struct sigaction alarm {};
  sigaction(SIGALRM, nullptr, &alarm);
  EXPECT_EQ(alarm.sa_handler, OtherWatch);
  itimerval timer{};
  getitimer(ITIMER_REAL, &timer);
  EXPECT_GT(timer.it_value.tv_sec, 0);
  // The test clears up what EndStartWatch rightly left. The timer stops first: an alarm arriving
  // after the default action is back would kill the test program.
  const itimerval stopped{};
  setitimer(ITIMER_REAL, &stopped, nullptr);
  std::signal(SIGALRM, SIG_DFL);
}

// A local display answers the claim in milliseconds and keeps the plain allowance; a slow link earns
// the time Qt's own round trips will take over it, within reason.
TEST(StartWatch, TheRestOfTheStartHasMoreTimeOverASlowerLink) {
  using std::chrono::milliseconds;
  // The cases fit 10 seconds plus 30 for each second the answer took, fractions dropped, with a
  // ceiling of 600: 1500 ms gives 10 + 45 = 55, 3 ms gives 10.09 and so 10, and 100000 ms would
  // give 3010.
  const struct {
    milliseconds answered;
    unsigned seconds;
  } cases[] = {{milliseconds(0), 10},
               {milliseconds(3), 10},
               {milliseconds(1000), 40},
               {milliseconds(1500), 55},
               {milliseconds(100000), 600}};
  for (const auto& c : cases)
    EXPECT_EQ(RestOfStartSeconds(c.answered), c.seconds) << c.answered.count() << " ms";
}

// An answer after 40 ms earns 1.2 seconds more, so 11 whole seconds, and the test really waits
// them out. The threadsafe style runs the body in a freshly started process, away from the timers
// and handlers of the other tests.
TEST(StartWatchDeathTest, TheLineSaysTheAllowanceThatRanOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        WatchStart();
        AllowRestOfStart(std::chrono::milliseconds(40));
        const StartStep step("starting Qt on the X display ':9'");
        for (;;) pause();
      },
      testing::ExitedWithCode(1),
      "zumbelo: starting Qt on the X display ':9' did not end within 11 seconds; ending\n$");
}

// Qt's messages and a plain write to stderr are mixed because both must come out in the order they
// were made, with nothing lost and "after" behind them, once the guard is gone.
TEST(QtStartGuard, WhatWasSaidMeanwhileFollowsInOrder) {
  testing::internal::CaptureStderr();
  {
    const QtStartGuard guard("':9'");
    qWarning("first");
    std::fputs("second, from a library\n", stderr);
    qWarning("third");
  }
  qWarning("after");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("first\nsecond, from a library\nthird\nafter\n"), std::string::npos) << said;
}

// qFatal by itself would abort; under the guard it has to exit with status 1. An earlier warning
// about the display selects the wording on a refused connection.
TEST(QtStartGuardDeathTest, AFatalMessageIsOneLineAndStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const QtStartGuard guard("':9'");
        qWarning("could not connect to display \x1b]0;PWN\a");
        qFatal("This application failed to start because no Qt platform plugin could be initialized.");
      },
      testing::ExitedWithCode(1),
      "zumbelo: needs an X11 or XWayland display, and the X display ':9' took one connection but "
      "refused Qt's \\(the server may allow no more clients\\)\n$");
  // With no such warning the line quotes Qt's own fatal text, cut at its first line break to stay
  // one line: "Cannot\nstart" becomes 'Cannot'.
  EXPECT_EXIT(
      {
        const QtStartGuard guard("':9'");
        qWarning("something else");
        qFatal("Cannot\nstart");
      },
      testing::ExitedWithCode(1), "zumbelo: Qt could not start on the X display ':9': 'Cannot'\n$");
}

}  // namespace
}  // namespace zumbelo::platform::qt
