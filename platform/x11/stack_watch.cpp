/*
 * Reads the root's notices for other clients' managed windows coming above the program's own, and
 * answers with raiseTopmost_, within a limit. start() must come first: it asks for those notices,
 * and observe() ignores everything until then.
 */
#include "platform/x11/stack_watch.h"

#include <xcb/xcb.h>

#include "platform/x11/xcb_event.h"

namespace zumbelo::platform::x11 {

namespace {

constexpr auto kRaiseWindow = std::chrono::seconds(1);
constexpr int kRaisesAWindow = 10;

}  // namespace

void StackWatch::start() {
  if (started_ || !connection_.active()) return;
  started_ = true;
  connection_.listenToRoot();
}

void StackWatch::observe(const void* message) {
  if (!started_) return;
  const auto& event = *static_cast<const xcb_generic_event_t*>(message);
  const WindowId root = connection_.root();
  switch (KindOf(event)) {
    case XCB_MAP_NOTIFY: {
      const auto& map = As<xcb_map_notify_event_t>(event);
      if (map.event == root && !map.override_redirect && !connection_.ownWindow(map.window)) covered();
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& configure = As<xcb_configure_notify_event_t>(event);
      // above_sibling names the window directly beneath the restacked one, so only a window that
      // landed right on top of one of the program's counts.
      if (configure.event == root && configure.window != root && !configure.override_redirect &&
          !connection_.ownWindow(configure.window) && connection_.ownWindow(configure.above_sibling))
        covered();
      return;
    }
    default:
      return;
  }
}

void StackWatch::covered() {
  const Clock::time_point now = Clock::now();
  if (now - windowStart_ > kRaiseWindow) {
    windowStart_ = now;
    raisesInWindow_ = 0;
  }
  // The 11th call within the period is dropped, not put off; counting restarts with the first call
  // more than a second after the period began.
  if (++raisesInWindow_ > kRaisesAWindow) return;
  raiseTopmost_();
}

}  // namespace zumbelo::platform::x11
