// The X events of the program's own windows, handed to platform/x11/events.h as Qt reads them from its
// connection and before Qt looks at them: no second connection, and no event handled twice. The docks'
// watch (platform/x11/dock_watch.h) looks at each first.
#pragma once

#include <QAbstractNativeEventFilter>

#include "platform/x11/dock_watch.h"
#include "platform/x11/events.h"

namespace zumbelo::platform::qt {

class X11EventFilter final : public QAbstractNativeEventFilter {
 public:
  // Installed only where there is an X connection.
  X11EventFilter(const x11::Connection& connection, x11::EventRouter& router, x11::DockWatch& docks);
  ~X11EventFilter() override;
  X11EventFilter(const X11EventFilter&) = delete;
  X11EventFilter& operator=(const X11EventFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  bool installed_ = false;
  x11::EventRouter& router_;
  x11::DockWatch& docks_;
};

}  // namespace zumbelo::platform::qt
