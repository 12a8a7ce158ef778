// The program's side of the X server, on the connection Qt opened (one connection, so that its menus
// and these windows share one order of requests and one pointer grab). Everything here is a plain
// request unless its name says it waits for an answer; off X (no connection) every call does nothing.
//
// Implemented:
// - the atoms the backend uses, interned together in one round trip at the start
// - the root visual's pixel layout, and a 32-bit ARGB visual for windows with a see-through outside
// - the desktop's behaviour (desktop_behaviour.h), judged once at the start from what the window
//   manager and compositor publish, in two round trips that also read i3's socket; _NET_SUPPORTED
//   followed as it changes
// - _NET_WM_STATE written on an unmapped window (SKIP_TASKBAR, SKIP_PAGER, STICKY, ABOVE for topmost
//   ones) with _NET_WM_DESKTOP for every workspace; ABOVE asked of the window manager for a mapped one
// - the root window's children and properties listened to, added to what Qt listens for
// - withdrawing a window as ICCCM asks: unmapped, and the window manager told so
// - answers that wait (a drag, a dialog's first show): the frame a window manager will draw around a
//   window and the actions it will offer, the left button's state, whether another client holds the
//   pointer, a window's place on the root window; the window manager's move (_NET_WM_MOVERESIZE)
//   started from the press's place
// - a dialog typed as a toolbar for a manager that would offer a minimise its Motif hints rule out
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/desktop_behaviour.h"
#include "platform/x11/pixel_format.h"

struct xcb_connection_t;

namespace zumbelo::platform::x11 {

using WindowId = std::uint32_t;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// What a window manager makes of an unmapped window before it is shown.
struct FrameAnswer {
  Margins frame;
  bool offersMinimise = false;
};

enum class Atom : std::uint8_t {
  NetWmState,
  NetWmStateSkipTaskbar,
  NetWmStateSkipPager,
  NetWmStateAbove,
  NetWmStateSticky,
  NetWmDesktop,
  NetClientList,
  NetWmStrut,
  NetWmStrutPartial,
  I3SocketPath,
  NetSupportingWmCheck,
  NetSupported,
  NetWorkArea,
  NetWmCmS0,
  NetWmName,
  Utf8String,
  NetWmWindowType,
  NetWmWindowTypeToolbar,
  NetWmWindowTypeDialog,
  NetWmWindowTypeUtility,
  NetFrameExtents,
  NetRequestFrameExtents,
  NetWmMoveResize,
  NetWmAllowedActions,
  NetWmActionMinimize,
  NetWmIcon,
  NetWmPid,
  NetWmUserTime,
  WmProtocols,
  WmDeleteWindow,
  WmWindowRole,
  MotifWmHints,
  Count
};

class Connection {
 public:
  // null: off X; the screen is the display's default one, the one its name chose
  explicit Connection(xcb_connection_t* connection, int screenNumber = 0);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool active() const { return connection_ != nullptr; }
  xcb_connection_t* raw() const { return connection_; }
  WindowId root() const { return root_; }
  // The root window's size as the server gave it when the connection was made.
  const Rect& rootArea() const { return rootArea_; }
  // Whether this connection made the window: the program's own, its Qt windows' included.
  bool ownWindow(WindowId window) const { return idMask_ != 0 && (window & ~idMask_) == idBase_; }
  std::uint32_t atom(Atom a) const { return atoms_[static_cast<std::size_t>(a)]; }
  const DesktopBehaviour& behaviour() const { return behaviour_; }
  // The manager did not keep a window as asked (desktop_behaviour.h): from now on the program places
  // its borderless windows itself.
  void placeWindowsOurselves() { behaviour_.placeWindowsOurselves = true; }
  // The root visual's format; nothing where it is not true colour (a window then shows its
  // background colour alone).
  const std::optional<PixelFormat>& rootFormat() const { return rootFormat_; }
  // A 32-bit visual with an alpha channel, and a colormap for it; nothing where the server has none.
  const std::optional<PixelFormat>& argbFormat() const { return argbFormat_; }
  std::uint32_t argbColormap() const { return argbColormap_; }
  // The crosshair pointer from the server's cursor font, made at its first use.
  std::uint32_t crosshairCursor();

  // Keeps the window out of taskbars and pagers and on every workspace, above the others when asked.
  // Window managers drop the state on unmap: write it before every map.
  void writeWindowState(WindowId window, bool above) const;
  // Asks the window manager to keep a mapped window above the others.
  void requestAbove(WindowId window) const;
  void withdraw(WindowId window) const;
  // Types an unmapped dialog so that a manager that reads its buttons from the window type alone, and
  // not from the Motif hints, draws no minimise and maximise buttons.
  void typeAsToolbar(WindowId window) const;
  // Whether the window manager lists the feature in _NET_SUPPORTED; asked again only after it changed.
  bool supports(Atom feature) const;
  // The event router's: a property of the root window changed.
  void rootPropertyChanged(std::uint32_t property);

  // Waits for answers.
  // What the manager did with the mapped window; nothing for a window gone.
  std::optional<ManagedWindowFacts> whatTheManagerDid(WindowId window, bool askedAbove) const;
  // The frame and actions, for an unmapped window; nothing where no manager answers.
  std::optional<FrameAnswer> askFrame(WindowId window) const;
  std::optional<bool> leftButtonDown() const;
  std::optional<bool> pointerGrabbedElsewhere() const;
  std::optional<Point> rootPosition(WindowId window) const;
  // Hands the window to the window manager's move, started from `pointer` (the press's place on the
  // root window); false where the window manager offers no such move.
  bool startWindowManagerMove(WindowId window, Point pointer) const;
  // Ends that move: for a window manager that took the pointer only after the button came up, and would
  // otherwise hold the pointer and keyboard until the next left press anywhere.
  void cancelWindowManagerMove(WindowId window) const;
  // Takes the pointer for a move the program runs itself; false when another client holds it.
  bool grabPointer(WindowId window) const;
  void ungrabPointer() const;

  // The socket of the i3 session on this display (I3_SOCKET_PATH), as the window manager published it
  // at the start; empty where there is none, or where it names no absolute path.
  const std::string& i3SocketPath() const { return i3Socket_; }
  // From here on the root window's children coming, going and moving, and its property changes, reach
  // the connection too. True when Qt had not asked for the children's notices: then they are the
  // program's alone. Later calls answer the same.
  bool listenToRoot();

  void flush() const;

 private:
  // The facts of desktop_behaviour.h; also keeps _NET_SUPPORTED.
  DesktopFacts readDesktop();

  xcb_connection_t* connection_ = nullptr;
  WindowId root_ = 0;
  Rect rootArea_;
  std::uint32_t idBase_ = 0;
  std::uint32_t idMask_ = 0;
  std::uint32_t atoms_[static_cast<std::size_t>(Atom::Count)] = {};
  mutable std::vector<std::uint32_t> supported_;
  mutable bool supportedChanged_ = false;
  bool managerPresent_ = false;
  std::string i3Socket_;
  std::optional<bool> rootChildrenOurs_;
  std::uint32_t rootMask_ = 0;  // what this client hears of the root window
  DesktopBehaviour behaviour_;
  std::optional<PixelFormat> rootFormat_;
  std::optional<PixelFormat> argbFormat_;
  std::uint32_t argbColormap_ = 0;
  std::uint32_t crosshair_ = 0;
};

}  // namespace zumbelo::platform::x11
