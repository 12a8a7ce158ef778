#include "platform/qt/qt_start_guard.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdlib>
#include <optional>

#include "platform/common/echoed_text.h"
#include "platform/x11/held_errors.h"

namespace zumbelo::platform::qt {

namespace {

// What Qt's message handler reaches, and so has to be reachable without an object. Held back at
// static scope, what Qt said still goes to stderr when Qt ends the program itself (exit) meanwhile.
struct Guard {
  std::atomic<bool> active{false};
  std::atomic<bool> connectionRefused{false};
  std::string display;
  std::optional<x11::HeldErrors> held;
  QtMessageHandler previous = nullptr;
};
Guard g_guard;

constexpr char kRefusedConnection[] = "could not connect to display";

[[noreturn]] void EndWithOneLine(const QString& fatal) {
  if (g_guard.held) g_guard.held->take();  // what was held back is dropped
  std::string line = "zumbelo: ";
  if (g_guard.connectionRefused) {
    line += "needs an X11 or XWayland display, and the X display " + g_guard.display +
            " took one connection but refused Qt's (the server may allow no more clients)";
  } else {
    const QString first = fatal.section(QLatin1Char('\n'), 0, 0);
    line += "Qt could not start on the X display " + g_guard.display + ": " + Echoed(first.toStdString());
  }
  line += '\n';
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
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
  g_guard.display = std::move(display);
  g_guard.connectionRefused = false;
  if (g_guard.previous == nullptr) g_guard.previous = qInstallMessageHandler(Watch);
  g_guard.held.emplace();
  g_guard.active = true;
}

QtStartGuard::~QtStartGuard() {
  // The handler stays, passing everything on: handlers installed since pass on to it in turn.
  g_guard.active = false;
  g_guard.held.reset();
}

}  // namespace zumbelo::platform::qt
