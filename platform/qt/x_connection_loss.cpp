#include "platform/qt/x_connection_loss.h"

#include <QString>
#include <QtGlobal>
#include <atomic>

#include "platform/x11/connection_loss.h"

namespace zumbelo::platform::qt {

namespace {

// What the handlers share; Qt and Xlib call them without an object.
QtMessageHandler g_qtHandler = nullptr;
std::atomic<bool> g_qtReported{false};

void NoteQtsReport(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("The X11 connection broke"))) g_qtReported = true;
  g_qtHandler(type, context, message);
}

}  // namespace

void EndWithOneLineWhenTheServerGoes() {
  g_qtHandler = qInstallMessageHandler(NoteQtsReport);
  x11::EndWithOneLineWhenTheServerGoes([] { return g_qtReported.load(); });
}

}  // namespace zumbelo::platform::qt
