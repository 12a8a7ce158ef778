#include "platform/qt/x_connection_loss.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace zumbelo::platform::qt {

namespace {
extern "C" int OnLostServer(Display*) {
  std::_Exit(1);
}
}  // namespace

void EndQuietlyWhenXlibLosesTheServer() {
  XSetIOErrorHandler(OnLostServer);
}

}  // namespace zumbelo::platform::qt
