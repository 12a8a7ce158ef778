#include "platform/qt/own_move_echo_filter.h"

#include <xcb/xcb.h>

#include <QCoreApplication>

namespace zumbelo::platform::qt {

OwnMoveEchoFilter::OwnMoveEchoFilter(const X11Session& x11,
                                     std::function<bool(WId, const QRect&)> isOwnGeometry)
    : x11_(x11), isOwnGeometry_(std::move(isOwnGeometry)) {
  if (x11_.active()) QCoreApplication::instance()->installNativeEventFilter(this);
}

OwnMoveEchoFilter::~OwnMoveEchoFilter() {
  if (x11_.active()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool OwnMoveEchoFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // A notice sent by a client (a window manager's) is not the server's echo: Qt hears of it.
  if (event->response_type != XCB_CONFIGURE_NOTIFY) return false;
  const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
  // The window's own notice, about a top-level window (its coordinates are then the root window's).
  if (configure->event != configure->window || configure->border_width != 0) return false;
  const QRect reported(configure->x, configure->y, configure->width, configure->height);
  return isOwnGeometry_(configure->window, reported);
}

}  // namespace zumbelo::platform::qt
