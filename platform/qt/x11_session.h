// The few things the backend asks of the X server directly, where Qt has no call for them. On any other
// Qt platform (offscreen in tests) every call answers that it cannot.
//
// Implemented:
// - _NET_WM_STATE written on an unmapped window: SKIP_TASKBAR and SKIP_PAGER, ABOVE for topmost ones;
//   ABOVE asked of the window manager for a mapped one
// - the left button's state and whether another client holds the pointer grab (the window manager's move)
// - a window's position on the root window, and flushing requests before the program sleeps or ends
// - a dialog without minimise and maximise buttons also under openbox, which reads them from the
//   window type alone (it ignores the Motif hints Qt writes for that)
// - withdrawing a window as ICCCM asks: unmapped, and the window manager told so
#pragma once

#include <QPoint>
#include <QWindow>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace zumbelo::platform::qt {

class X11Session {
 public:
  X11Session();  // attaches to the application's X connection when it has one

  bool active() const { return connection_ != nullptr; }

  // Keeps the window out of taskbars and pagers; Qt::Tool alone does not. Qt merges its own states into
  // the property at map time, and window managers drop it on unmap, so write it before every map.
  void writeWindowState(WId window, bool above) const;
  // Asks the window manager to keep a mapped window above the others. Qt's own flag for this would
  // make Qt recreate the native window under a new id at the next show.
  void requestAbove(WId window) const;
  // On window managers that draw minimise and maximise buttons from the window type alone (openbox),
  // types an unmapped dialog so that they draw neither; others go by the Motif hints and keep Qt's type.
  void dropMinimiseAndMaximise(WId window) const;

  // Unmaps the window and tells the window manager, which then takes its frame down too.
  void withdraw(WId window) const;

  std::optional<bool> leftButtonDown() const;
  // True while another client (the window manager moving a window) has grabbed the pointer.
  std::optional<bool> pointerGrabbedElsewhere() const;
  // The window's top-left corner on the root window, in device pixels.
  std::optional<QPoint> rootPosition(WId window) const;

  void flush() const;

 private:
  std::uint32_t atom(const char* name) const;
  bool windowManagerIsOpenbox() const;

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint32_t netWmState_ = 0;
  std::uint32_t skipTaskbar_ = 0;
  std::uint32_t skipPager_ = 0;
  std::uint32_t above_ = 0;
};

}  // namespace zumbelo::platform::qt
