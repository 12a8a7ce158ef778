#include "platform/qt/stray_map_guard.h"

namespace zumbelo::platform::qt {

StrayMapGuard::StrayMapGuard(const X11Session& x11, std::function<bool(WId)> shouldBeHidden)
    : XEventFilter(x11), shouldBeHidden_(std::move(shouldBeHidden)) {}

bool StrayMapGuard::filter(const xcb_generic_event_t& event) {
  constexpr std::uint8_t kSentByClient = 0x80;
  if ((event.response_type & ~kSentByClient) != XCB_MAP_NOTIFY) return false;
  const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
  // The window's own notice (not a parent's about its child), about a window meant to be hidden.
  if (map.event != map.window || !shouldBeHidden_(map.window)) return false;
  x11().withdraw(map.window);
  return true;  // Qt holds the window unmapped, as it now is again
}

}  // namespace zumbelo::platform::qt
