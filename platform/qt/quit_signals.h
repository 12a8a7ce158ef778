// SIGTERM, SIGINT and SIGHUP as a request to quit, delivered on the UI thread.
//
// Implemented:
// - CatchQuitSignals(), first thing in main: from then on a signal is no longer fatal but waits in a
//   self-pipe, so one that comes while the program starts up (before any event loop) still ends it
//   through its own shutdown
// - QuitSignals reads the pipe through a QSocketNotifier once the event loop runs, and turns what it
//   finds into one quit request
// - an "ignore" the program inherited for SIGHUP (nohup, a terminal multiplexer) is kept: the program
//   then outlives its terminal as asked
// - the handler puts the default action back for the signals it caught, so a second signal ends the
//   process at once even if the first one's shutdown hangs; and the first one ends it too, five
//   seconds on, when the shutdown it asked for is stuck (on an X server that stopped answering, on a
//   resource the system would not give): one line on stderr, then the signal's own ending; a signal
//   that came while the start was still running (start_watch.h), and that start never ended, has
//   the line name the start's step instead
// - the handlers found at the catch are restored when the QuitSignals object goes
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace zumbelo::platform::qt {

// Installs the handlers and the pipe; later calls do nothing. Call it before anything else in main.
void CatchQuitSignals();

class QuitSignals {
 public:
  // Catches the signals first if CatchQuitSignals has not.
  explicit QuitSignals(std::function<void()> onQuit);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  void drain();

  std::function<void()> onQuit_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zumbelo::platform::qt
