// Which platform plugin Qt runs on, settled before Qt starts.
//
// - native Wayland (Qt's wayland plugin, the scene's windows as layer surfaces) in a Wayland session
//   whose compositor offers layer-shell (zwlr_layer_shell_v1: KDE Plasma 6's KWin, sway and the other
//   wlroots compositors), in a build with LayerShellQt; no X connection at all then
// - X11 (xcb) everywhere else, also on a Wayland session without layer-shell (GNOME Shell), where
//   XWayland serves it: there the program places its windows at absolute positions and shapes them,
//   which Wayland leaves to the compositor
// - `-platform xcb` or QT_QPA_PLATFORM=xcb forces X11; `-platform wayland` or QT_QPA_PLATFORM=wayland
//   forces Wayland where it can be had (else X11, said once on stderr); any other plugin asked for is
//   replaced by the choice, said once on stderr
// - on X11 with several monitors, their free areas from the window manager's work area
#pragma once

#include <optional>
#include <string>

namespace zumbelo::platform::qt {

enum class DisplayServer { X11, Wayland };

// What the session offers, as far as the choice needs it.
struct SessionOffer {
  bool builtWithLayerShell = false;
  // A Wayland compositor could be reached (WAYLAND_DISPLAY) and offers layer-shell.
  bool waylandLayerShell = false;
  // What -platform or QT_QPA_PLATFORM asked for, the command line first; none when nothing was.
  std::optional<std::string> asked;
};

struct PlatformDecision {
  DisplayServer server = DisplayServer::X11;
  std::optional<std::string> note;  // a line for stderr: what was asked for and not done
};

// The rule, plain logic.
PlatformDecision DecidePlatform(const SessionOffer& offer);

// Decides from the command line, the environment and the compositor (asked once over the Wayland
// socket), says the decision's note on stderr, and sets QT_QPA_PLATFORM and any -platform argument for
// the application to come. Call before creating QApplication.
DisplayServer ChoosePlatform(int argc, char** argv);

// Whether the Wayland compositor of WAYLAND_DISPLAY (or the default socket) offers layer-shell; false
// where none answers, or in a build without LayerShellQt.
bool CompositorOffersLayerShell();

}  // namespace zumbelo::platform::qt
