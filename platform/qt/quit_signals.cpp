#include "platform/qt/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <stdexcept>

namespace zumbelo::platform::qt {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kSignals);

// What the signal handler reaches, and so has to be reachable without an object: the pipe's write
// end and which signals it caught. Filled by CatchQuitSignals, emptied when QuitSignals goes.
struct Catch {
  int readFd = -1;
  int writeFd = -1;
  bool caught[kSignalCount] = {};
  struct sigaction previous[kSignalCount] = {};
};
Catch g_catch;

extern "C" void OnQuitSignal(int) {
  const int savedErrno = errno;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    if (g_catch.caught[i]) sigaction(kSignals[i], &fallback, nullptr);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_catch.writeFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

void CatchQuitSignals() {
  if (g_catch.writeFd >= 0) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the signal pipe");
  g_catch.readFd = fds[0];
  g_catch.writeFd = fds[1];

  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], nullptr, &g_catch.previous[i]);
    if (kSignals[i] == SIGHUP && g_catch.previous[i].sa_handler == SIG_IGN) continue;
    g_catch.caught[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

QuitSignals::QuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
  CatchQuitSignals();
  notifier_ = std::make_unique<QSocketNotifier>(g_catch.readFd, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drain(); });
}

QuitSignals::~QuitSignals() {
  for (std::size_t i = 0; i < kSignalCount; ++i)
    if (g_catch.caught[i]) sigaction(kSignals[i], &g_catch.previous[i], nullptr);
  notifier_.reset();
  close(g_catch.readFd);
  close(g_catch.writeFd);
  g_catch = Catch{};
}

void QuitSignals::drain() {
  char buffer[16];
  bool signalled = false;
  while (read(g_catch.readFd, buffer, sizeof buffer) > 0) signalled = true;
  // One request is enough: the handlers are gone, so no second one can follow.
  if (signalled) {
    notifier_->setEnabled(false);
    onQuit_();
  }
}

}  // namespace zumbelo::platform::qt
