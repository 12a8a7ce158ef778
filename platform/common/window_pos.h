// Which SetWindowPos calls a backend without Windows' z-order carries out: the topmost placement that
// keeps the window's position and size, the one call the program makes.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace zumbelo::platform {

bool IsTopmostInPlace(NativeHandle hWndInsertAfter, std::uint32_t uFlags);
bool ShowsWindow(std::uint32_t uFlags);

}  // namespace zumbelo::platform
