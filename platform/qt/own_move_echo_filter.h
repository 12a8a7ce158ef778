// Spares Qt the server's echo of the program's own moves of windows no window manager handles.
//
// Implemented:
// - Qt answers every ConfigureNotify of a top-level window with five round trips to the X server (its
//   position asked again, then its frame looked up through the window tree), each a hand-off between
//   the UI thread and Qt's X event thread. A window that bypasses the window manager is only ever where
//   the program put it, and Qt already holds that geometry since the move was requested: a notice that
//   reports exactly that geometry tells Qt nothing and is dropped. Any other notice (one sent by a client,
//   one with another size or place) reaches Qt as before.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QRect>
#include <functional>

#include "platform/qt/x11_session.h"

namespace zumbelo::platform::qt {

class OwnMoveEchoFilter final : public QAbstractNativeEventFilter {
 public:
  // isOwnGeometry tells whether an X window is one of the program's unmanaged windows and the rectangle
  // (in device pixels, on the root window) is where the program has put it.
  OwnMoveEchoFilter(const X11Session& x11, std::function<bool(WId, const QRect&)> isOwnGeometry);
  ~OwnMoveEchoFilter() override;
  OwnMoveEchoFilter(const OwnMoveEchoFilter&) = delete;
  OwnMoveEchoFilter& operator=(const OwnMoveEchoFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  const X11Session& x11_;
  std::function<bool(WId, const QRect&)> isOwnGeometry_;
};

}  // namespace zumbelo::platform::qt
