// What the desktop's window manager and compositor do to the program's borderless windows, judged from
// what they publish at the start rather than from their names, and what the program does about each.
//
// Implemented (the facts are read by connection.h, in the round trips it makes at the start anyway):
// - the facts: whether a manager is there (_NET_SUPPORTING_WM_CHECK naming a window that names itself),
//   whether it can keep a window above the others (_NET_WM_STATE_ABOVE among _NET_SUPPORTED), whether a
//   compositor draws the screen (an owner of _NET_WM_CM_S0), whether a work area is published
//   (_NET_WORKAREA)
// - the judgement, plain logic: a manager that cannot keep a window above the others also places, sizes
//   and restacks managed windows as it likes (weston's and wlroots' XWayland managers, sway's): the
//   program places, moves and stacks those windows itself, override-redirect; under a compositor the
//   outside of an outline is transparent pixels as well as the X shape, since a compositor draws X
//   windows from their pixels and may leave the shape out (sway's), or lose it after a move
//   (kwin_wayland's); with no work area published the free area comes from the session itself where it
//   says one, else from the docks' struts
// - what the manager did with the first window it was asked to keep above the others, undecorated:
//   a manager that lists _NET_WM_STATE_ABOVE but did not keep the window above (fvwm's), or that put
//   it in a frame, or gave it a border, larger than itself (a title bar, awesome's and bspwm's 1 px
//   borders) cannot keep it as asked either: the program takes the placing over from then on
// Not judged: whether a compositor honours the shape. X has no way to ask, and a probe window would
// show on the screen of a tiling compositor; the transparent outside is right with or without it.
#pragma once

namespace zumbelo::platform::x11 {

struct DesktopFacts {
  bool managerPresent = false;
  bool keepsWindowsAbove = false;
  bool composited = false;
  bool publishesWorkArea = false;
};

struct DesktopBehaviour {
  // Borderless windows bypass the manager (override-redirect): placed, moved and raised by the program.
  bool placeWindowsOurselves = false;
  // Borderless windows get an alpha channel, transparent outside their outline.
  bool transparentOutside = false;
  // The free area (the floor) comes from the session, not from X.
  bool freeAreaFromSession = false;
};

DesktopBehaviour JudgeBehaviour(const DesktopFacts& facts);

// A mapped managed window as its manager left it.
struct ManagedWindowFacts {
  bool askedAbove = false;
  bool keptAbove = false;               // _NET_WM_STATE_ABOVE among its states
  int width = 0, height = 0;            // the window's own size
  int outerWidth = 0, outerHeight = 0;  // its top-level's (its frame, or itself), borders included
};

// Whether the manager kept the window as it was asked: above the others when asked, and nothing of a
// frame or border around it.
bool KeptAsAsked(const ManagedWindowFacts& facts);

}  // namespace zumbelo::platform::x11
