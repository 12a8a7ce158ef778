// Signals as quit requests: one request on the UI thread, and a second signal that cannot hang.
#include "platform/qt/quit_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <csignal>

#include "platform/qt/start_watch.h"

namespace zumbelo::platform::qt {
namespace {

void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool HandlerIsDefault(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_DFL;
}

TEST(QuitSignals, EachSignalBecomesOneQuitRequestOnTheEventLoop) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    int requests = 0;
    {
      const QuitSignals quit([&] { ++requests; });
      std::raise(signal);
      EXPECT_EQ(requests, 0) << "not from inside the handler";
      Spin(20);
      EXPECT_EQ(requests, 1) << signal;
      // The first signal put the default action back for all three.
      EXPECT_TRUE(HandlerIsDefault(SIGTERM) && HandlerIsDefault(SIGINT) && HandlerIsDefault(SIGHUP));
    }
  }
}

TEST(QuitSignals, PreviousHandlersComeBack) {
  std::signal(SIGHUP, SIG_IGN);
  {
    const QuitSignals quit([] {});
  }
  struct sigaction current {};
  sigaction(SIGHUP, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_IGN);
  std::signal(SIGHUP, SIG_DFL);
}

// nohup asks that the program outlive its terminal: a hang-up it inherited as ignored stays ignored.
TEST(QuitSignals, AnInheritedIgnoreOfHangUpIsKept) {
  std::signal(SIGHUP, SIG_IGN);
  int requests = 0;
  {
    const QuitSignals quit([&] { ++requests; });
    std::raise(SIGHUP);
    Spin(20);
    EXPECT_EQ(requests, 0);
    struct sigaction current {};
    sigaction(SIGHUP, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
    std::raise(SIGTERM);  // the others still ask to quit
    Spin(20);
    EXPECT_EQ(requests, 1);
  }
  std::signal(SIGHUP, SIG_DFL);
}

// A signal that comes while the program starts, before there is an event loop, waits for it and then
// asks to quit, instead of killing the program without its shutdown.
TEST(QuitSignalsDeathTest, ASignalBeforeTheEventLoopStillEndsThroughTheQuitRequest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CatchQuitSignals();
        std::raise(SIGTERM);
        const QuitSignals quit([] { std::_Exit(0); });
        Spin(1000);
        std::_Exit(1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(QuitSignalsDeathTest, ASecondSignalEndsAHangingShutdown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const QuitSignals quit([] {
          std::raise(SIGTERM);  // the shutdown hangs; the user asks again
          for (;;) pause();
        });
        std::raise(SIGTERM);
        Spin(1000);
        std::exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
}

// A shutdown stuck where no second signal comes (an X server that stopped answering): the first signal
// ends the process all the same, a few seconds on, with one line.
TEST(QuitSignalsDeathTest, AStuckShutdownEndsByTheSignalItself) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const QuitSignals quit([] {
          for (;;) pause();
        });
        std::raise(SIGTERM);
        Spin(1000);
        std::exit(0);
      },
      testing::KilledBySignal(SIGTERM), "zumbelo: its shutdown did not end in time; ending at once");
}

// A quit signal while the start is stuck (a display that never answers): no shutdown ever began, so
// the line names the start's step instead.
TEST(QuitSignalsDeathTest, AQuitWhileTheStartIsStuckNamesTheStep) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CatchQuitSignals();
        WatchStart();
        const StartStep step("connecting to the X display ':9'");
        std::raise(SIGTERM);
        for (;;) pause();
      },
      testing::KilledBySignal(SIGTERM),
      "zumbelo: asked to quit while still connecting to the X display ':9'; ending at once\n$");
  EXPECT_EXIT(
      {
        CatchQuitSignals();
        WatchStart();
        std::raise(SIGTERM);
        for (;;) pause();
      },
      testing::KilledBySignal(SIGTERM),
      "zumbelo: asked to quit before its start had ended; ending at once\n$");
}

}  // namespace
}  // namespace zumbelo::platform::qt
