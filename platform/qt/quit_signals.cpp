#include "platform/qt/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace zumbelo::platform::qt {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the self-pipe: a signal handler can reach nothing else.
int g_quitPipe = -1;

extern "C" void OnQuitSignal(int) {
  const int savedErrno = errno;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  for (int s : kSignals) sigaction(s, &fallback, nullptr);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_quitPipe, &byte, 1);
  errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the signal pipe");
  readFd_ = fds[0];
  writeFd_ = fds[1];
  g_quitPipe = writeFd_;
  notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drain(); });

  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  notifier_.reset();
  g_quitPipe = -1;
  close(readFd_);
  close(writeFd_);
}

void QuitSignals::drain() {
  char buffer[16];
  bool signalled = false;
  while (read(readFd_, buffer, sizeof buffer) > 0) signalled = true;
  // One request is enough: the handlers are gone, so no second one can follow.
  if (signalled) {
    notifier_->setEnabled(false);
    onQuit_();
  }
}

}  // namespace zumbelo::platform::qt
