/*
 * Sorts X events by the window they were reported to: the window is looked up in the router's
 * table, its WindowInput hears what concerns it, and the result says whether the event is used up.
 * While a hold is on, presses and the releases behind them go into a queue, which
 * endHoldingPresses plays back in order. The table keeps plain pointers it does not own, so a
 * window must be forgotten before its WindowInput is destroyed.
 */
#include "platform/x11/events.h"

#include <xcb/xcb.h>

#include <utility>

#include "platform/x11/xcb_event.h"

namespace zumbelo::platform::x11 {

WindowInput* EventRouter::find(WindowId window) const {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second;
}

void EventRouter::endHoldingPresses() {
  // Cleared before the replay, so a hold that a handler starts meanwhile stays on afterwards; what
  // was already taken from the queue is still delivered.
  holding_ = false;
  // A handler may forget windows, or hold again: the list is taken first and each window looked up anew.
  for (const HeldButton& held : std::exchange(held_, {})) {
    WindowInput* input = find(held.window);
    if (input == nullptr) continue;
    if (held.press) {
      input->onButtonPress(held.button, held.root);
    } else {
      input->onButtonRelease(held.button);
    }
  }
}

bool EventRouter::dispatch(const void* raw) {
  const auto& event = *static_cast<const xcb_generic_event_t*>(raw);
  switch (KindOf(event)) {
    case XCB_BUTTON_PRESS: {
      const auto& press = As<xcb_button_press_event_t>(event);
      WindowInput* input = find(press.event);
      if (input == nullptr) return false;
      if (holding_) {
        held_.push_back({press.event, true, press.detail, {press.root_x, press.root_y}});
      } else {
        input->onButtonPress(press.detail, {press.root_x, press.root_y});
      }
      return true;
    }
    case XCB_BUTTON_RELEASE: {
      const auto& release = As<xcb_button_release_event_t>(event);
      WindowInput* input = find(release.event);
      if (input == nullptr) return false;
      // Counted even when the release is queued below, so releases() moves as the button goes up
      // and not when the handler hears of it.
      ++releases_;
      // A release waits only behind a queued press. If button 1 is down when the hold starts, its
      // release finds the queue empty and is heard at once; a press and release after that both
      // wait and replay in that order.
      if (holding_ && !held_.empty()) {
        held_.push_back({release.event, false, release.detail, {release.root_x, release.root_y}});
      } else {
        input->onButtonRelease(release.detail);
      }
      return true;
    }
    case XCB_MOTION_NOTIFY:
      return find(As<xcb_motion_notify_event_t>(event).event) != nullptr;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      // Enter and leave notices share one layout in xcb, as focus in and out do below, so one cast
      // serves both.
      return find(As<xcb_enter_notify_event_t>(event).event) != nullptr;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
      return find(As<xcb_focus_in_event_t>(event).event) != nullptr;
    case XCB_EXPOSE:
      return find(As<xcb_expose_event_t>(event).window) != nullptr;
    case XCB_UNMAP_NOTIFY: {
      const auto& unmap = As<xcb_unmap_notify_event_t>(event);
      WindowInput* input = find(unmap.event);
      if (input == nullptr) return false;
      // The window's own notice from the server, not one a client sent (the program's withdraw).
      if (unmap.window == unmap.event && !SentByClient(event)) input->onUnmapped();
      return true;
    }
    case XCB_MAP_NOTIFY: {
      const auto& map = As<xcb_map_notify_event_t>(event);
      WindowInput* input = find(map.event);
      if (input == nullptr) return false;
      // `event` is the window the notice was reported to and `window` the one it is about; they
      // differ when a parent hears of its child, which is no news of the parent itself.
      if (map.window == map.event && !SentByClient(event)) input->onManagerActed();
      return true;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto& reparent = As<xcb_reparent_notify_event_t>(event);
      WindowInput* input = find(reparent.event);
      if (input == nullptr) return false;
      if (reparent.window == reparent.event) input->onManagerActed();
      return true;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& configure = As<xcb_configure_notify_event_t>(event);
      WindowInput* input = find(configure.event);
      if (input == nullptr) return false;
      // Only a border other than 0 counts as the manager's doing; a plain move or resize is taken
      // without telling the handler.
      if (configure.window == configure.event && configure.border_width != 0) input->onManagerActed();
      return true;
    }
    case XCB_DESTROY_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
      // Each of these keeps the receiving window in the same place.
      return find(As<xcb_map_notify_event_t>(event).event) != nullptr;
    case XCB_PROPERTY_NOTIFY: {
      const auto& property = As<xcb_property_notify_event_t>(event);
      // Done before the lookup, because the root is normally not in the table and the function
      // then returns false, which lets others see the notice too.
      if (property.window == connection_.root()) connection_.rootPropertyChanged(property.atom);
      WindowInput* input = find(property.window);
      if (input == nullptr) return false;
      if (property.atom == connection_.atom(Atom::NetWmState) ||
          property.atom == connection_.atom(Atom::NetFrameExtents))
        input->onManagerActed();
      return true;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto& message = As<xcb_client_message_event_t>(event);
      WindowInput* input = find(message.window);
      if (input == nullptr) return false;
      // data32 holds meaningful values only in a message of format 32, so the format is tested
      // first. Other messages to the window are taken without the handler hearing of them.
      if (message.format == 32 && message.type == connection_.atom(Atom::WmProtocols) &&
          message.data.data32[0] == connection_.atom(Atom::WmDeleteWindow)) {
        input->onCloseRequest();
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zumbelo::platform::x11
