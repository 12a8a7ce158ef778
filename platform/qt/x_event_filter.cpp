/*
 * Hooks a subclass's filter() into the application's native events from construction to
 * destruction, when the session is active.
 */
#include "platform/qt/x_event_filter.h"

#include <QCoreApplication>

namespace zumbelo::platform::qt {

XEventFilter::XEventFilter(const X11Session& x11) : x11_(x11) {
  if (x11_.active()) QCoreApplication::instance()->installNativeEventFilter(this);
}

XEventFilter::~XEventFilter() {
  if (x11_.active()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // The type is tested first: the cast holds only for XCB events.
  return eventType == "xcb_generic_event_t" && filter(*static_cast<const xcb_generic_event_t*>(message));
}

}  // namespace zumbelo::platform::qt
