// The X events of the program's own windows, and those of the desktop it follows, handed to
// platform/x11 as Qt reads them from its connection and before Qt looks at them: no second connection,
// and no event handled twice.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

#include "platform/x11/connection.h"

namespace zumbelo::platform::qt {

class X11EventFilter final : public QAbstractNativeEventFilter {
 public:
  // `dispatch` takes an xcb_generic_event_t and says whether it was the program's alone. Installed only
  // where there is an X connection.
  X11EventFilter(const x11::Connection& connection, std::function<bool(const void*)> dispatch);
  ~X11EventFilter() override;
  X11EventFilter(const X11EventFilter&) = delete;
  X11EventFilter& operator=(const X11EventFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  bool installed_ = false;
  std::function<bool(const void*)> dispatch_;
};

}  // namespace zumbelo::platform::qt
