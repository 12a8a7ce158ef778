#include "platform/x11/desktop_behaviour.h"

namespace zumbelo::platform::x11 {

DesktopBehaviour BehaviourOfWindowManager(std::string_view name) {
  // weston's XWayland puts managed windows top-left, drops their states and shows them unshaped.
  if (name == "Weston WM") return {.ignoresPlacement = true, .ignoresShape = true};
  return {};
}

}  // namespace zumbelo::platform::x11
