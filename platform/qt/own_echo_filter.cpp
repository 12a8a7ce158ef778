#include "platform/qt/own_echo_filter.h"

namespace zumbelo::platform::qt {

bool IsOwnEcho(const xcb_generic_event_t& event, std::uint32_t stateAtom, const OwnWindows& windows) {
  // A notice sent by a client (a window manager's) is not the server's echo: Qt hears of it.
  switch (event.response_type) {
    case XCB_CONFIGURE_NOTIFY: {
      const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      // The window's own notice, about a top-level window (its coordinates are then the root window's).
      if (configure.event != configure.window || configure.border_width != 0) return false;
      const QRect reported(configure.x, configure.y, configure.width, configure.height);
      return windows.isOwnGeometry(configure.window, reported);
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      return stateAtom != 0 && property.atom == stateAtom && windows.isUnmanaged(property.window);
    }
    default:
      return false;
  }
}

OwnEchoFilter::OwnEchoFilter(const X11Session& x11, OwnWindows windows)
    : XEventFilter(x11), windows_(std::move(windows)) {}

bool OwnEchoFilter::filter(const xcb_generic_event_t& event) {
  return IsOwnEcho(event, x11().netWmStateAtom(), windows_);
}

}  // namespace zumbelo::platform::qt
