#include "platform/qt/qt_start_guard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/common/echoed_text.h"
#include "platform/qt/start_watch.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

namespace zumbelo::platform::qt {

namespace {

// What Qt's message handler and the exit handler reach, and so has to be reachable without an object.
struct Guard {
  std::atomic<bool> active{false};
  std::atomic<bool> connectionRefused{false};
  std::string display;
  int realError = -1;  // the real stderr, while descriptor 2 is the memory file
  int held = -1;       // the memory file
  QtMessageHandler previous = nullptr;
};
Guard g_guard;

constexpr char kRefusedConnection[] = "could not connect to display";

// Where a line that must not be held back goes: the start's watch, and in a sanitized build the
// sanitizer's report, which ends the process before anything held back could follow.
void SayUrgentLinesOn(int fd) {
  StartWatchWritesTo(fd);
#ifdef __SANITIZE_ADDRESS__
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
#endif
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Descriptor 2 is stderr again, and what was held back is written to it; nothing more is held.
void Release() {
  if (!g_guard.active.exchange(false) || g_guard.realError < 0) return;
  dup2(g_guard.realError, STDERR_FILENO);
  close(g_guard.realError);
  g_guard.realError = -1;
  SayUrgentLinesOn(STDERR_FILENO);
  char buffer[4096];
  lseek(g_guard.held, 0, SEEK_SET);
  for (ssize_t got; (got = read(g_guard.held, buffer, sizeof buffer)) > 0;)
    WriteAll(STDERR_FILENO, buffer, static_cast<std::size_t>(got));
  close(g_guard.held);
  g_guard.held = -1;
}

[[noreturn]] void EndWithOneLine(const QString& fatal) {
  if (g_guard.realError >= 0) dup2(g_guard.realError, STDERR_FILENO);  // what was held back is dropped
  std::string line = "zumbelo: ";
  if (g_guard.connectionRefused) {
    line += "needs an X11 or XWayland display, and the X display " + g_guard.display +
            " took one connection but refused Qt's (the server may allow no more clients)";
  } else {
    const QString first = fatal.section(QLatin1Char('\n'), 0, 0);
    line += "Qt could not start on the X display " + g_guard.display + ": " + Echoed(first.toStdString());
  }
  line += '\n';
  WriteAll(STDERR_FILENO, line.data(), line.size());
  std::_Exit(1);
}

void Watch(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_guard.active) {
    if (type == QtFatalMsg) EndWithOneLine(message);
    if (message.startsWith(QLatin1String(kRefusedConnection))) g_guard.connectionRefused = true;
  }
  if (g_guard.previous != nullptr) g_guard.previous(type, context, message);
}

}  // namespace

QtStartGuard::QtStartGuard(std::string display) {
  static const bool releasedAtExit = std::atexit(Release) == 0;
  (void)releasedAtExit;
  g_guard.display = std::move(display);
  g_guard.connectionRefused = false;
  if (g_guard.previous == nullptr) g_guard.previous = qInstallMessageHandler(Watch);
  const int held = memfd_create("zumbelo-start-messages", MFD_CLOEXEC);
  const int realError = held >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1) : -1;
  if (realError >= 0 && dup2(held, STDERR_FILENO) == STDERR_FILENO) {
    g_guard.held = held;
    g_guard.realError = realError;
    SayUrgentLinesOn(realError);
  } else {  // nothing held back, but the fatal message still ends it in one line
    if (held >= 0) close(held);
    if (realError >= 0) close(realError);
  }
  g_guard.active = true;
}

QtStartGuard::~QtStartGuard() {
  // The handler stays, passing everything on: handlers installed since pass on to it in turn.
  Release();
}

}  // namespace zumbelo::platform::qt
