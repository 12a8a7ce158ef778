// The free area of each monitor where X is told no work area. A session with i3's IPC (sway's, through
// SWAYSOCK; i3's own, through the root window's I3_SOCKET_PATH) gives each visible workspace's
// rectangle: the output less its bars, which under sway X clients cannot see otherwise. Without one,
// the docks' struts say it (x11/dock_watch.h).
//
// Implemented:
// - the workspaces asked for over the session's socket (GET_WORKSPACES), with a bounded wait: a session
//   that does not answer within half a second gives no area; asked at the first question and again
//   after the X desktop's docks changed
// - a socket named by the root window is taken only if it is a socket of this user's, and is only
//   connected to: another client could have written any path there
// - the answer's parsing, plain logic: the visible workspaces' rectangles
// - the area for a screen: the visible workspace's rectangle inside that screen's geometry, else what
//   the docks leave of it
// Not seen: a sway bar added, moved or resized after the start; KDE's and GNOME's sessions publish a
//   work area to X themselves.
#pragma once

#include <QByteArray>
#include <QRect>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/dock_watch.h"

namespace zumbelo::platform::qt {

// The visible workspaces' rectangles in a GET_WORKSPACES answer (JSON); none from anything else.
std::vector<QRect> VisibleWorkspaceAreas(const QByteArray& answer);

// The area among `areas` that lies inside `screen`, if one does.
std::optional<QRect> FreeAreaOf(const QRect& screen, const std::vector<QRect>& areas);

// Asks the session at the socket's path; an empty path (no such session) asks nothing.
std::vector<QRect> AskSessionFreeAreas(const std::string& socketPath);

// Whether the path names a socket that belongs to this process's user (and is not a link to one).
bool IsOwnSocket(const std::string& path);

// The free area where X publishes none, in X's pixels.
class SessionFreeArea {
 public:
  // `socketPath`: the session's, empty where it has none.
  SessionFreeArea(std::string socketPath, x11::DockWatch& docks);
  std::optional<QRect> of(const QRect& monitor);

 private:
  std::string socket_;
  x11::DockWatch& docks_;
  std::optional<unsigned> askedAt_;  // the docks' count of changes at the last ask
  std::vector<QRect> answer_;
};

}  // namespace zumbelo::platform::qt
