#include "platform/qt/quit_signals.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "platform/qt/start_watch.h"

namespace zumbelo::platform::qt {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kSignals);
// How long the shutdown a signal asked for may take. It takes milliseconds; one stuck (an X server that
// stopped answering) is ended when this is over, by the signal itself.
constexpr unsigned kShutdownSeconds = 5;

// What the signal handler reaches, and so has to be reachable without an object: the pipe's write
// end and which signals it caught. Filled by CatchQuitSignals, emptied when QuitSignals goes.
struct Catch {
  int readFd = -1;
  int writeFd = -1;
  bool caught[kSignalCount] = {};
  volatile sig_atomic_t asked = 0;  // the signal whose shutdown runs
  struct sigaction previous[kSignalCount] = {};
};
Catch g_catch;

extern "C" void OnShutdownOverdue(int) {
  if (StartStepNamed()) {
    // The shutdown never began: the start it waits for is what did not end.
    constexpr char kAsked[] = "zumbelo: asked to quit while still ";
    constexpr char kEnding[] = "; ending at once\n";
    const char* step = StepStillStarting();
    iovec parts[] = {{const_cast<char*>(kAsked), sizeof kAsked - 1},
                     {const_cast<char*>(step), std::strlen(step)},
                     {const_cast<char*>(kEnding), sizeof kEnding - 1}};
    [[maybe_unused]] const ssize_t written = writev(StartWatchOutput(), parts, std::size(parts));
  } else if (StepStillStarting() != nullptr) {
    constexpr char kLine[] = "zumbelo: asked to quit before its start had ended; ending at once\n";
    [[maybe_unused]] const ssize_t written = write(StartWatchOutput(), kLine, sizeof kLine - 1);
  } else {
    constexpr char kLine[] = "zumbelo: its shutdown did not end in time; ending at once\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(g_catch.asked, &fallback, nullptr);
  raise(g_catch.asked);
  _exit(1);  // the signal blocked on the thread that took the alarm: end all the same
}

// The watch on the shutdown: SIGALRM, which nothing else in the program uses, once the time is over.
void WatchShutdown(int signal) {
  g_catch.asked = signal;
  struct sigaction overdue {};
  overdue.sa_handler = OnShutdownOverdue;
  sigemptyset(&overdue.sa_mask);
  sigaction(SIGALRM, &overdue, nullptr);
  alarm(kShutdownSeconds);
}

extern "C" void OnQuitSignal(int signal) {
  const int savedErrno = errno;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    if (g_catch.caught[i]) sigaction(kSignals[i], &fallback, nullptr);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_catch.writeFd, &byte, 1);
  if (g_catch.asked == 0) WatchShutdown(signal);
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
  if (g_catch.asked != 0) {  // the shutdown ended after all: no watch on it any longer
    alarm(0);
    std::signal(SIGALRM, SIG_DFL);
  }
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
