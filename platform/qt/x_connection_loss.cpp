#include "platform/qt/x_connection_loss.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <csignal>
#include <cstdlib>

// After Qt: Xlib defines macros that clash with Qt's names.
#include <X11/Xlib.h>

namespace zumbelo::platform::qt {

namespace {

// What the handlers share; Xlib and Qt call them without an object.
QtMessageHandler g_qtHandler = nullptr;
std::atomic<bool> g_qtReported{false};

void NoteQtsReport(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("The X11 connection broke"))) g_qtReported = true;
  g_qtHandler(type, context, message);
}

extern "C" int OnLostServer(Display*) {
  if (!g_qtReported) {
    constexpr char kLine[] = "The X11 connection was lost: the X server went away.\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  }
  std::_Exit(1);
}

}  // namespace

void EndWithOneLineWhenTheServerGoes() {
  // A write to a server that has gone would end the program by SIGPIPE, silently and with no status of
  // its own: ignored, the write fails instead, and the connection's loss is noticed as below.
  std::signal(SIGPIPE, SIG_IGN);
  g_qtHandler = qInstallMessageHandler(NoteQtsReport);
  XSetIOErrorHandler(OnLostServer);
}

}  // namespace zumbelo::platform::qt
