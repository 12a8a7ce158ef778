// Which object a window's messages go to: the one passed as the window's creation parameter.
#pragma once

#include "platform/win32/windows_headers.h"

namespace zumbelo::platform::win32 {

// Kept in the window's user data from WM_NCCREATE on, the first message a window gets; nullptr before
// that and once the owner has cleared it.
template <typename Owner>
Owner* MessageOwner(HWND hwnd, UINT msg, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace zumbelo::platform::win32
