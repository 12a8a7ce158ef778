// Keeps hidden windows hidden whatever the window manager does.
//
// Implemented:
// - a window shown and hidden at once (the beans at load) may be mapped by the window manager only after
//   the program hid it: icewm then leaves its frame up, weston's XWayland the window itself, as a stray
//   picture over the desktop that swallows presses. A map the X server reports for a window the program
//   holds hidden is answered by withdrawing it again, now that the window manager knows it.
#pragma once

#include <functional>

#include "platform/qt/x_event_filter.h"

namespace zumbelo::platform::qt {

class StrayMapGuard final : public XEventFilter {
 public:
  // shouldBeHidden tells whether an X window is one of the program's, held hidden.
  StrayMapGuard(const X11Session& x11, std::function<bool(WId)> shouldBeHidden);

 private:
  bool filter(const xcb_generic_event_t& event) override;

  std::function<bool(WId)> shouldBeHidden_;
};

}  // namespace zumbelo::platform::qt
