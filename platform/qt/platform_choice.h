// Which platform plugin Qt runs on, settled before Qt starts.
//
// - X11 always (xcb), also on a Wayland session, where XWayland serves it: the program places its
//   windows at absolute positions and shapes them, which Wayland leaves to the compositor; said once on
//   stderr when the session (QT_QPA_PLATFORM) or the command line (-platform) asked for another
// - the display is the one -display names, else DISPLAY; with several monitors, their free areas from
//   the window manager's work area
#pragma once

namespace zumbelo::platform::qt {

// Sets QT_QPA_PLATFORM, and any -platform argument, to xcb for the application to come. Call before
// creating QApplication.
void ChooseX11Platform(int argc, char** argv);

// The display -display names on the command line, as Qt will open it; null for DISPLAY's.
const char* DisplayOption(int argc, char** argv);

}  // namespace zumbelo::platform::qt
