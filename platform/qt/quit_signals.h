// SIGTERM, SIGINT and SIGHUP as a request to quit, delivered on the UI thread.
//
// Implemented:
// - a self-pipe written by the signal handler and read through a QSocketNotifier
// - the handler puts the default action back for all three signals, so a second signal ends the process
//   at once even if the first one's shutdown hangs
// - the previous handlers are restored when the object goes
#pragma once

#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <memory>

namespace zumbelo::platform::qt {

class QuitSignals {
 public:
  explicit QuitSignals(std::function<void()> onQuit);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  void drain();

  int readFd_ = -1;
  int writeFd_ = -1;
  std::function<void()> onQuit_;
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previous_[3] = {};
};

}  // namespace zumbelo::platform::qt
