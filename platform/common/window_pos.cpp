/*
 * Reads the arguments of a SetWindowPos call to tell what it asks for.
 */
#include "platform/common/window_pos.h"

#include "platform/win32_api.h"

namespace zumbelo::platform {

bool IsTopmostInPlace(NativeHandle hWndInsertAfter, std::uint32_t uFlags) {
  constexpr std::uint32_t kKeepPlace = win32_api::SWP_NOMOVE | win32_api::SWP_NOSIZE;
  // Compared with the whole mask, since a test for nonzero would also pass with just one of the
  // two flags.
  return hWndInsertAfter == win32_api::HWND_TOPMOST && (uFlags & kKeepPlace) == kKeepPlace;
}

bool ShowsWindow(std::uint32_t uFlags) {
  return (uFlags & win32_api::SWP_SHOWWINDOW) != 0;
}

}  // namespace zumbelo::platform
