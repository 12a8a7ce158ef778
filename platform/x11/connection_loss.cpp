#include "platform/x11/connection_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace zumbelo::platform::x11 {

namespace {

// Xlib calls its handler without an object.
bool (*g_alreadySaid)() = nullptr;

extern "C" int OnLostServer(Display*) {
  if (g_alreadySaid == nullptr || !g_alreadySaid()) {
    constexpr char kLine[] = "The X11 connection was lost: the X server went away.\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  }
  std::_Exit(1);
}

}  // namespace

void EndWithOneLineWhenTheServerGoes(bool (*alreadySaid)()) {
  // A write to a server that has gone would end the program by SIGPIPE, silently and with no status of
  // its own: ignored, the write fails instead, and the connection's loss is noticed as below.
  std::signal(SIGPIPE, SIG_IGN);
  g_alreadySaid = alreadySaid;
  XSetIOErrorHandler(OnLostServer);
}

}  // namespace zumbelo::platform::x11
