#include "platform/qt/x11_event_filter.h"

#include <QCoreApplication>

namespace zumbelo::platform::qt {

X11EventFilter::X11EventFilter(const x11::Connection& connection, x11::EventRouter& router,
                               x11::DockWatch& docks)
    : installed_(connection.active()), router_(router), docks_(docks) {
  if (installed_) QCoreApplication::instance()->installNativeEventFilter(this);
}

X11EventFilter::~X11EventFilter() {
  if (installed_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11EventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  return eventType == "xcb_generic_event_t" && (docks_.observe(message) || router_.dispatch(message));
}

}  // namespace zumbelo::platform::qt
