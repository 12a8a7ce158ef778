// How the desktop treats the program's borderless windows, decided in one place so that it can later be
// read from what the desktop is seen to do rather than from its name.
#pragma once

#include <string_view>

namespace zumbelo::platform::x11 {

struct DesktopBehaviour {
  // The window manager places and sizes the windows it manages where it likes, whatever they ask: the
  // borderless windows then place themselves (override-redirect).
  bool ignoresPlacement = false;
  // The desktop shows X windows whole, X shape or not: borderless windows get a see-through outside.
  bool ignoresShape = false;
};

// What is known of the window manager that names itself so (_NET_WM_NAME of its check window).
DesktopBehaviour BehaviourOfWindowManager(std::string_view name);

}  // namespace zumbelo::platform::x11
