// The system's move loop for a borderless window: the window follows the mouse until the left button
// is released, and only then does the loop return.
//
// Implemented:
// - where the window manager offers it, its own move, started from the press's place
//   (_NET_WM_MOVERESIZE): it moves the whole window live; the loop waits, in a nested event loop, for
//   the button to come up and for the window manager to let go of the pointer, checking every 10 ms, or
//   for the next press: a compositor that runs the move on its own side (GNOME Shell's) keeps the
//   release from XWayland, whose button stays down; that press is held (events.h) and heard once the
//   move is over. The window's place is read once the server reports it still for three polls in a
//   row (a second at most)
// - a release that reaches the window instead (the window manager, busy, took the pointer after the
//   button came up) or a move still held a second after it ends the manager's move
//   (_NET_WM_MOVERESIZE_CANCEL): it would hold the pointer and keyboard until the next left press
// - where it does not (no window manager, one without the move, or a window it does not manage), the
//   loop takes the pointer and moves the window itself every 10 ms to keep the pointer's offset, until
//   the release: the same result
// - where the window was and went is read from the X server before and after, so it is what the window
//   really did
#pragma once

#include <QPoint>
#include <functional>
#include <optional>

#include "platform/x11/connection.h"
#include "platform/x11/events.h"

namespace zumbelo::platform::qt {

class QtWindow;

// How often a move looks at the pointer and the window.
inline constexpr int kPollMs = 10;

// Calls `step` at once, then every kPollMs in a nested event loop, until it gives false.
void PollUntilDone(const std::function<bool()>& step);

struct SystemMove {
  QPoint from;  // the window's top-left corner before and after, logical pixels of the virtual desktop
  QPoint to;
  QPoint toNative;  // where it went, in X's pixels
  QPoint distance() const { return to - from; }
};

// Runs the move. The pointer's offset to the window is kept as it was at the press (`pressedAt`,
// logical pixels of the virtual desktop; where the pointer is now when that is unknown), however far it
// went before the move began. A button that is already up moves nothing, and a window destroyed during
// the move went nowhere the program could still ask about: both give no move.
std::optional<SystemMove> RunMoveLoop(QtWindow& window, const x11::Connection& x11, x11::EventRouter& router,
                                      std::optional<QPoint> pressedAt = std::nullopt);

}  // namespace zumbelo::platform::qt
