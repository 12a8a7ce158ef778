// Spares Qt the server's echo of what the program itself did to windows no window manager handles.
//
// Implemented:
// - Qt answers every ConfigureNotify of a top-level window with five round trips to the X server (its
//   position asked again, then its frame looked up through the window tree), each a hand-off between
//   the UI thread and Qt's X event thread. A window that bypasses the window manager is only ever where
//   the program put it, and Qt already holds that geometry since the move was requested: a notice that
//   reports exactly that geometry tells Qt nothing and is dropped. Any other notice (one sent by a client,
//   one with another size or place) reaches Qt as before.
// - Qt reads a window's _NET_WM_STATE back, one round trip, whenever the property changes, to learn
//   whether the window manager minimised or maximised it. No window manager changes the state of a
//   window it does not handle: the change is the program's own write (Qt's and the backend's, two for
//   every show) and is dropped. A burst of sparks shown at once would otherwise wait for twenty round
//   trips before its first frame.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>

#include "platform/qt/x_event_filter.h"

namespace zumbelo::platform::qt {

// The program's windows as the filter asks about them.
struct OwnWindows {
  // Whether the X window is one of the program's windows that no window manager handles.
  std::function<bool(WId)> isUnmanaged;
  // Whether it is such a window and the rectangle (device pixels, on the root window) is where the
  // program has put it.
  std::function<bool(WId, const QRect&)> isOwnGeometry;
};

// Whether the event only echoes the program's own request; `stateAtom` is _NET_WM_STATE.
bool IsOwnEcho(const xcb_generic_event_t& event, std::uint32_t stateAtom, const OwnWindows& windows);

class OwnEchoFilter final : public XEventFilter {
 public:
  OwnEchoFilter(const X11Session& x11, OwnWindows windows);

 private:
  bool filter(const xcb_generic_event_t& event) override;

  OwnWindows windows_;
};

}  // namespace zumbelo::platform::qt
