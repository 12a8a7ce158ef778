// One borderless window of the program, owned through xcb as the Windows backend owns its windows
// through the Windows API: made once, shown and hidden, moved by one ConfigureWindow, never seen by Qt.
//
// Implemented:
// - made at once with its names (WM_CLASS, WM_WINDOW_ROLE, _NET_WM_NAME), the program's icon
//   (_NET_WM_ICON), WM_DELETE_WINDOW, no decorations (Motif hints), the utility type, and the place and
//   fixed size it asks for (WM_NORMAL_HINTS); shown without taking the focus (_NET_WM_USER_TIME 0)
// - override-redirect where asked (the draw's windows, all of them where the program places windows
//   itself): placed and stacked by the program alone, raised as it is shown
// - a window that takes no input has an empty input shape: presses go to what lies below
// - its picture is a server-side background pixmap: the server paints it at every expose, from the
//   first frame, with no paint of the program's
// - its outline is the X bounding shape (the Shape extension); with a see-through outside (a 32-bit
//   ARGB visual with its own colormap) its pixels outside the outline are also fully transparent, for
//   compositors that show X windows unshaped
// - geometry changes are held until the caller sends them, then go as one request with only what
//   changed; hiding a managed window withdraws it
// - an unmanaged window shown wholly off the screen is mapped once it first comes onto it: a compositor
//   (weston 14) may never show a see-through window that was mapped where no output shows it
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/x11/connection.h"

namespace zumbelo::platform::x11 {

struct WindowOptions {
  std::string instance = "zumbelo";  // WM_CLASS: the instance name and the class name
  std::string className = "Zumbelo";
  std::string role;   // WM_WINDOW_ROLE: the program's name for the window
  std::string title;  // _NET_WM_NAME and WM_NAME
  bool overrideRedirect = false;
  bool takesInput = true;
  // Asks for a 32-bit ARGB visual; where the server has none, the window is opaque.
  bool transparentOutside = false;
  bool crosshairCursor = false;
  std::span<const std::uint32_t> icon;  // the _NET_WM_ICON value: width, height, ARGB pixels, repeated
};

// The icon as _NET_WM_ICON lists it, at each of platform/common's kIconSizes: width, height, ARGB pixels.
std::vector<std::uint32_t> IconProperty(const Picture& icon);

class Window {
 public:
  Window(Connection& connection, const WindowOptions& options, Rect geometry);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowId id() const { return id_; }
  bool overrideRedirect() const { return overrideRedirect_; }
  // True when the window has an alpha channel: its pictures are premultiplied ARGB.
  bool transparentOutside() const { return transparentOutside_; }
  // Where the window is to be: what it was last given, sent or not.
  const Rect& geometry() const { return geometry_; }
  // Shown, as the program asked; on the server it may wait to come onto the screen.
  bool mapped() const { return mapped_; }

  // Takes a place and size, which go to the server with sendGeometry (or the next map) in one
  // ConfigureWindow for all that changed since the last one: the caller sends it once a frame. True when
  // the window now waits to be sent and did not before.
  bool setGeometry(const Rect& geometry);
  bool geometryWaiting() const { return !(geometry_ == sent_); }
  void sendGeometry();
  // Someone else (the window manager's move) put the window there: the next change is sent from it.
  void movedBySystem(Point at) { geometry_.x = sent_.x = at.x, geometry_.y = sent_.y = at.y; }
  // A managed window gets its states first (above: _NET_WM_STATE_ABOVE); an unmanaged one is raised.
  void map(bool above);
  void unmap();
  void raise() const;
  // Maps again a managed window that someone else unmapped (the window manager minimising it).
  void mapAgain() const;

  // The window cut to the rectangles (window pixels); none hides all of it.
  void setOutline(std::span<const Rect> rects) const;
  void clearOutline() const;
  // Makes the pixels (0xAARRGGBB, premultiplied where the outside is transparent; `stride` pixels a
  // row) the window's background.
  void setPicture(const std::uint32_t* pixels, int width, int height, int stride) const;

 private:
  void writeSizeHints() const;
  // Maps a shown unmanaged window that waits off the screen once any of it is on it.
  void mapOnceOnScreen();

  Connection& connection_;
  WindowId id_ = 0;
  bool overrideRedirect_ = false;
  std::uint32_t eventMask_ = 0;
  bool transparentOutside_ = false;
  std::uint8_t depth_ = 0;
  std::optional<PixelFormat> format_;  // none: the window shows its background colour alone
  Rect geometry_;
  Rect sent_;  // what the server was last told
  bool mapped_ = false;
  bool mapSent_ = false;  // the server has it mapped
};

}  // namespace zumbelo::platform::x11
