/*
 * Sits in the application's native event stream from construction to destruction; where installed,
 * the application object must outlive it.
 */
#include "platform/qt/x11_event_filter.h"

#include <QCoreApplication>
#include <utility>

namespace zumbelo::platform::qt {

X11EventFilter::X11EventFilter(const x11::Connection& connection, std::function<bool(const void*)> dispatch)
    : installed_(connection.active()), dispatch_(std::move(dispatch)) {
  if (installed_) QCoreApplication::instance()->installNativeEventFilter(this);
}

X11EventFilter::~X11EventFilter() {
  if (installed_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11EventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // The type is tested first, since message is an XCB event only then.
  return eventType == "xcb_generic_event_t" && dispatch_(message);
}

}  // namespace zumbelo::platform::qt
