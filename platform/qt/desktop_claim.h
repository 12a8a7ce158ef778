// What the program settles before Qt starts: which platform plugin it runs on, and whether it may run on
// this display at all.
//
// Implemented:
// - X11 always (xcb), also on a Wayland session, where XWayland serves it: the program places its
//   windows at absolute positions and shapes them, which Wayland leaves to the compositor; said once on
//   stderr when the session (QT_QPA_PLATFORM) or the command line (-platform) asked for another
// - the display is the one -display names, else DISPLAY; with several monitors, their free areas from
//   the window manager's work area
// - no X display, a screen the server lacks (":0.1" on a server of one screen), or a screen of too few
//   colours: one line on stderr and exit status 1, before Qt would abort or draw nothing
// - one instance a display: the first holds an X selection for as long as it runs; a second start finds
//   it held, says so on stderr and ends with status 0, leaving the first alone
#pragma once

#include <optional>

#include "platform/x11/desktop_dpi.h"

struct xcb_connection_t;
struct xcb_screen_t;

namespace zumbelo::platform::qt {

// Sets QT_QPA_PLATFORM, and any -platform argument, to xcb for the application to come. Call before
// creating QApplication.
void ChooseX11Platform(int argc, char** argv);

class DesktopClaim {
 public:
  // Connects to the display and takes the instance selection; prints why when it cannot.
  DesktopClaim(int argc, char** argv);
  ~DesktopClaim();  // lets the selection go
  DesktopClaim(const DesktopClaim&) = delete;
  DesktopClaim& operator=(const DesktopClaim&) = delete;

  // The status to end with at once, when the program must not start.
  std::optional<int> refusal() const { return refusal_; }
  // The DPI the desktop asks for through X (desktop_scale.h judges it).
  const x11::DesktopDpi& desktopDpi() const { return dpi_; }

 private:
  bool takeSelection(const xcb_screen_t& screen);

  xcb_connection_t* connection_ = nullptr;
  std::optional<int> refusal_;
  x11::DesktopDpi dpi_;
};

}  // namespace zumbelo::platform::qt
