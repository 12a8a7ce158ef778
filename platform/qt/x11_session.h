// The few things the backend asks of the X server directly, where Qt has no call for them. On any other
// Qt platform (offscreen in tests) every call answers that it cannot.
//
// Implemented:
// - _NET_WM_STATE written on an unmapped window: SKIP_TASKBAR and SKIP_PAGER, ABOVE for topmost ones;
//   ABOVE asked of the window manager for a mapped one
// - the window manager's move of a window, started from the press's place (_NET_WM_MOVERESIZE)
// - the left button's state and whether another client holds the pointer grab (the window manager's move)
// - a window's position on the root window, and flushing requests before the program sleeps or ends
// - the frame a window manager will draw around an unmapped window, so a dialog can be centred frame and all
// - a dialog without minimise and maximise buttons also under openbox, which reads them from the
//   window type alone (it ignores the Motif hints Qt writes for that)
// - withdrawing a window as ICCCM asks: unmapped, and the window manager told so
// - what the window manager and compositor do to borderless windows (compositor_behaviour.h), read once
//   at the start: whether the program places them itself, whether their outside is transparent pixels,
//   and the free area of a session that publishes no work area to X (session_free_area.h)
// - a window's X background set to a picture of it, so that it is painted from its first frame
#pragma once

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/qt/compositor_behaviour.h"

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
  // The frame the window manager will put around an unmapped window (left, top, right, bottom), asked
  // for with _NET_REQUEST_FRAME_EXTENTS; empty when the window manager does not say within a moment.
  std::optional<QMargins> frameExtents(WId window) const;

  // Unmaps the window and tells the window manager, which then takes its frame down too.
  void withdraw(WId window) const;

  std::optional<bool> leftButtonDown() const;
  // Hands the window to the window manager's move, started from `pointer` (device pixels on the root
  // window: where the press was); false where the window manager offers no such move. Qt's own call
  // starts from the window's position as Qt last heard it, which lags behind the window manager's
  // reparenting on a busy desktop.
  bool startWindowManagerMove(WId window, QPoint pointer) const;
  // True while another client (the window manager moving a window) has grabbed the pointer.
  std::optional<bool> pointerGrabbedElsewhere() const;
  // The window's top-left corner on the root window, in device pixels.
  std::optional<QPoint> rootPosition(WId window) const;

  // Makes the image the window's X background, which the server paints the moment the window is
  // mapped, before the program has had the expose event; only where the image's layout is the
  // server's own (32-bit true colour in the client's byte order; premultiplied ARGB for a window of
  // depth 32), else nothing changes. True when the window now has the image as its background.
  bool setBackgroundImage(WId window, const QImage& image) const;

  // True under a window manager that places, sizes and stacks the windows it manages as it likes (weston's
  // and sway's XWayland): there the program's borderless windows go unmanaged, where X places them.
  bool windowManagerIgnoresPlacement() const { return behaviour_.placeWindowsOurselves; }
  // True under a compositor, which may show a window's pixels outside its X shape: borderless windows
  // are transparent there.
  bool transparentOutside() const { return behaviour_.transparentOutside; }
  // The part of `screen` the session's panels leave free, where X is not told it (sway's bar).
  std::optional<QRect> sessionFreeArea(const QRect& screen) const;

  // _NET_WM_STATE, or 0 off X.
  std::uint32_t netWmStateAtom() const { return netWmState_; }

  void flush() const;

 private:
  // The atom of that name, interned at most once per session.
  std::uint32_t atom(const char* name) const;
  // Interns the names all together: one round trip to the server, not one each.
  void internAtoms(std::span<const char* const> names) const;
  std::string windowManagerName() const;
  bool windowManagerIsOpenbox() const;

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  CompositorBehaviour behaviour_;  // read once, at the start
  std::vector<QRect> sessionFreeAreas_;
  std::uint32_t netWmState_ = 0;
  std::uint32_t skipTaskbar_ = 0;
  std::uint32_t skipPager_ = 0;
  std::uint32_t above_ = 0;
  std::uint8_t rgb32Depth_ = 0;  // the depth whose pixels QImage::Format_RGB32 holds; 0: none
  mutable std::map<std::string, std::uint32_t, std::less<>> atoms_;
};

}  // namespace zumbelo::platform::qt
