// The X events of the program's own windows, taken from the connection's stream before Qt sees them:
// Qt never hears of these windows, so it never answers their events with requests of its own.
//
// Implemented:
// - button presses (with the pointer's place on the root window) and releases
// - presses held back on request, in order with the releases that follow them, and heard when the
//   hold ends (a move that ends at the next press hears that press only once it is over)
// - WM_DELETE_WINDOW, from the window manager (the close box, Alt+F4, the session's end) or a client
// - a managed window unmapped by someone else (the window manager minimising it); mapped, reparented,
//   given a border, or its states or frame extents written, as its manager does when it takes it in
// - every other event about these windows (expose, motion, crossing, focus, the rest of their
//   notices) is dropped: nothing needs them
// - the root window's property notices are passed on to the connection, and to Qt
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/x11/connection.h"

namespace zumbelo::platform::x11 {

// What a window hears. Called from inside the event stream: a handler that may run nested event loops
// or destroy the window must do so later.
class WindowInput {
 public:
  virtual ~WindowInput() = default;
  // 1 left, 2 middle, 3 right, as X numbers them.
  virtual void onButtonPress(int button, Point root) = 0;
  virtual void onButtonRelease(int button) = 0;
  virtual void onCloseRequest() = 0;
  virtual void onUnmapped() = 0;
  // The manager did something with the window that says how it keeps it (desktop_behaviour.h).
  virtual void onManagerActed() = 0;
};

class EventRouter {
 public:
  explicit EventRouter(Connection& connection) : connection_(connection) {}

  void listen(WindowId window, WindowInput& input) { windows_[window] = &input; }
  void forget(WindowId window) { windows_.erase(window); }
  // `event` is an xcb_generic_event_t as the connection delivered it. True when it was about one of the
  // windows: no one else needs it.
  bool dispatch(const void* event);
  // How many button releases the windows have had: a move ends at the next.
  unsigned releases() const { return releases_; }

  // From here the windows' button presses, and the releases after the first, are kept instead of heard.
  void startHoldingPresses() { holding_ = true; }
  bool holdsAPress() const { return !held_.empty(); }
  // Each window still listened to hears what it was kept from, in order.
  void endHoldingPresses();

 private:
  struct HeldButton {
    WindowId window;
    bool press;
    int button;
    Point root;
  };
  WindowInput* find(WindowId window) const;

  Connection& connection_;
  std::unordered_map<WindowId, WindowInput*> windows_;
  unsigned releases_ = 0;
  bool holding_ = false;
  std::vector<HeldButton> held_;
};

}  // namespace zumbelo::platform::x11
