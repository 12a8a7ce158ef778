// The system calls of Win32Platform: Windows' own, passed straight through. Only pixels are converted,
// between the device pixels Windows counts and the logical ones the program counts (scale.h).
#include <cmath>
#include <optional>
#include <vector>

#include "platform/common/region_data.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_window.h"

namespace zumbelo::platform::win32 {

namespace {

HWND ToHwnd(NativeHandle handle) {
  return reinterpret_cast<HWND>(handle);
}

std::optional<std::vector<RECT>> RegionRects(HRGN region) {
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return std::nullopt;
  std::vector<std::byte> data(size);
  if (GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) == 0) return std::nullopt;
  const auto* header = reinterpret_cast<const RGNDATAHEADER*>(data.data());
  const auto* rects = reinterpret_cast<const RECT*>(data.data() + header->dwSize);
  return std::vector<RECT>(rects, rects + header->nCount);
}
}  // namespace

std::int32_t Win32Platform::SystemParametersInfoA(std::uint32_t uiAction, std::uint32_t uiParam,
                                                  std::int32_t* pvParam, std::uint32_t fWinIni) {
  return ::SystemParametersInfoA(uiAction, uiParam, pvParam, fWinIni);
}

std::int32_t Win32Platform::GetSystemMetrics(std::int32_t nIndex) {
  // Windows answers at the system's DPI and of the primary monitor alone.
  const Scale system{MonitorQuery::systemDpi() > 0 ? MonitorQuery::systemDpi() : kBaseDpi};
  const auto logical = [](const Scale& s, int device) {
    return static_cast<std::int32_t>(std::nearbyint(s.logical(device)));
  };
  if (nIndex != SM_CYFULLSCREEN) return logical(system, ::GetSystemMetrics(nIndex));
  // What the metric means, a maximised window's client height, taken from the charm's monitor: the
  // floor then lies on its work area's bottom edge, also where a system answers the metric otherwise.
  return logical(scale_, screen_.work.bottom - screen_.bounds.top) -
         logical(system, ::GetSystemMetrics(SM_CYCAPTION));
}

std::int32_t Win32Platform::SetWindowPos(NativeHandle hWnd, NativeHandle hWndInsertAfter, std::int32_t X,
                                         std::int32_t Y, std::int32_t cx, std::int32_t cy,
                                         std::uint32_t uFlags) {
  // The window goes where the program last put it first (SetTopmost shows it).
  if (Win32Window* window = findWindow(ToHwnd(hWnd))) window->sendPending();
  return ::SetWindowPos(ToHwnd(hWnd), ToHwnd(hWndInsertAfter), X, Y, cx, cy, uFlags);
}

std::int32_t Win32Platform::ReleaseCapture() {
  return ::ReleaseCapture();
}

std::intptr_t Win32Platform::SendMessageA(NativeHandle hWnd, std::uint32_t Msg, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
  const HWND hwnd = ToHwnd(hWnd);
  // A click quicker than the pump before the drag: its release has been read already, and a move loop
  // started now would follow the pointer until the next click, which would then open no menu. The
  // button's state as of the messages read so far says so (GetKeyState, logical buttons).
  if (Msg == WM_NCLBUTTONDOWN && wParam == HTCAPTION && (GetKeyState(VK_LBUTTON) & 0x8000) == 0) return 0;
  // The move starts from where the program put the window.
  if (Win32Window* moved = findWindow(hwnd)) moved->sendPending();
  RECT before{};
  GetWindowRect(hwnd, &before);
  const Monitor screenBefore = screen_;
  const Scale scaleBefore = scale_;
  inSystemMove_ = true;
  const std::intptr_t result = ::SendMessageA(hwnd, Msg, wParam, lParam);
  inSystemMove_ = false;
  // The system's move loop has run: tell the window how far, in the program's pixels.
  Win32Window* window = findWindow(hwnd);
  RECT after{};
  if (window == nullptr || !GetWindowRect(hwnd, &after)) return result;
  const PixelPoint centre = ToPixelRect(after).centre();
  if (MonitorAt(monitors_.layout(), centre)) charmCentre_ = centre;
  const bool newScreen = chooseScreen();
  if (!newScreen && after.left == before.left && after.top == before.top) return result;
  const auto [dx, dy] = heardMove(before, after, screenBefore, scaleBefore);
  window->movedBySystem(dx, dy);
  if (newScreen) rescaleWindows();
  // The core may destroy the window while it hears of the move: nothing of it is touched afterwards.
  window->events().onMovedBySystem(dx, dy);
  return result;
}

RegionHandle Win32Platform::ExtCreateRegion(const XForm* lpx, std::uint32_t nCount, const std::byte* lpData) {
  // Wine takes data cut short or of another kind: refused here, the same way as on every backend.
  if (!ParseRegionData(nCount, lpData)) return 0;
  return reinterpret_cast<RegionHandle>(::ExtCreateRegion(reinterpret_cast<const XFORM*>(lpx), nCount,
                                                          reinterpret_cast<const RGNDATA*>(lpData)));
}

std::int32_t Win32Platform::SetWindowRgn(NativeHandle hWnd, RegionHandle hRgn, std::int32_t bRedraw) {
  const HWND hwnd = ToHwnd(hWnd);
  const HRGN region = reinterpret_cast<HRGN>(hRgn);
  Win32Window* window = findWindow(hwnd);
  std::optional<std::vector<RECT>> rects;
  if (window != nullptr && region != nullptr) rects = RegionRects(region);
  // Kept so that a change of scale can cut the window anew.
  if (rects) window->rememberOutline(*rects);
  if (scale_.dpi == kBaseDpi || !rects) return ::SetWindowRgn(hwnd, region, bRedraw);
  // Each logical pixel of the outline becomes scale x scale device pixels, as the picture's do.
  DeleteObject(region);  // the system's from here on, whether the call works or not
  return window->applyOutline() ? 1 : 0;
}

std::uint32_t Win32Platform::GetTickCount() {
  sleepCadence_.restart();  // the program measures its own time from here
  return ::GetTickCount();
}

void Win32Platform::Sleep(std::uint32_t dwMilliseconds) {
  // What the program moved or drew before sleeping is on the screen while it sleeps.
  sleepCadence_.sleep(dwMilliseconds, [this] {
    sendPendingWindows();
    for (const auto& [hwnd, window] : windows_) UpdateWindow(hwnd);
  });
}

}  // namespace zumbelo::platform::win32
