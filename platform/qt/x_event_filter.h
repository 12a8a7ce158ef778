// A filter of the X events Qt reads from the program's connection, in place for as long as it lives.
// Off X (Qt's offscreen platform in tests) it is never installed.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>

#include "platform/qt/x11_session.h"

namespace zumbelo::platform::qt {

class XEventFilter : public QAbstractNativeEventFilter {
 public:
  explicit XEventFilter(const X11Session& x11);
  ~XEventFilter() override;
  XEventFilter(const XEventFilter&) = delete;
  XEventFilter& operator=(const XEventFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) final;

 protected:
  const X11Session& x11() const { return x11_; }
  // True keeps the event from Qt.
  virtual bool filter(const xcb_generic_event_t& event) = 0;

 private:
  const X11Session& x11_;
};

}  // namespace zumbelo::platform::qt
