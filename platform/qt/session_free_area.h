// The free area of each output as a Wayland session says it, for sessions whose XWayland publishes no
// work area. sway (and the i3-compatible IPC it speaks, through SWAYSOCK) gives each visible
// workspace's rectangle: the output less the exclusive zones of its bars and panels, which X clients
// cannot see otherwise.
//
// Implemented:
// - the workspaces asked for once over the session's socket (GET_WORKSPACES), with a bounded wait: a
//   session that does not answer within half a second gives no area
// - the answer's parsing, plain logic: the visible workspaces' rectangles
// - the area for a screen: the visible workspace's rectangle inside that screen's geometry
// Not seen: a bar added, moved or resized after the start; sessions without such a socket (KDE's and
//   GNOME's publish a work area to X themselves).
#pragma once

#include <QByteArray>
#include <QRect>
#include <optional>
#include <string>
#include <vector>

namespace zumbelo::platform::qt {

// The visible workspaces' rectangles in a GET_WORKSPACES answer (JSON); none from anything else.
std::vector<QRect> VisibleWorkspaceAreas(const QByteArray& answer);

// The area among `areas` that lies inside `screen`, if one does.
std::optional<QRect> FreeAreaOf(const QRect& screen, const std::vector<QRect>& areas);

// Asks the session at the socket's path; an empty path (no such session) asks nothing.
std::vector<QRect> AskSessionFreeAreas(const std::string& socketPath);

}  // namespace zumbelo::platform::qt
