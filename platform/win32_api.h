// The handful of system calls the program makes, with the same names and arguments as on Windows. Each
// backend provides them: the Win32 backend passes them through, the others give the same results.
#pragma once

// <windows.h> defines these constant names as macros, which would rewrite the declarations below.
#ifdef SPI_SETDRAGFULLWINDOWS
#error "<windows.h> came before platform/win32_api.h: include platform/win32/windows_headers.h instead"
#endif

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace zumbelo::platform {

namespace win32_api {
inline constexpr std::uint32_t SPI_SETDRAGFULLWINDOWS = 0x0025;
inline constexpr std::uint32_t SPI_GETDRAGFULLWINDOWS = 0x0026;
inline constexpr std::uint32_t SPIF_UPDATEINIFILE = 0x0001;
inline constexpr std::uint32_t SPIF_SENDCHANGE = 0x0002;
inline constexpr std::int32_t SM_CYCAPTION = 4;
inline constexpr std::int32_t SM_CYFULLSCREEN = 17;
inline constexpr NativeHandle HWND_TOPMOST = static_cast<NativeHandle>(-1);
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr std::uintptr_t HTCAPTION = 2;
inline constexpr std::uint32_t RDH_RECTANGLES = 1;
}  // namespace win32_api

struct XForm {
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

// A rectangle in pixels; right and bottom are exclusive.
struct Rect32 {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Rect32&, const Rect32&) = default;
};

// The header of region data as ExtCreateRegion reads it; the rectangles follow it directly.
struct RgnDataHeader {
  std::uint32_t dwSize = 0;
  std::uint32_t iType = 0;
  std::uint32_t nCount = 0;
  std::uint32_t nRgnSize = 0;
  Rect32 rcBound;
};
static_assert(sizeof(RgnDataHeader) == 32);

class Win32Api {
 public:
  virtual ~Win32Api() = default;

  // Only the drag-full-windows actions are supported; pvParam receives (get) or is ignored (set).
  virtual std::int32_t SystemParametersInfoA(std::uint32_t uiAction, std::uint32_t uiParam,
                                             std::int32_t* pvParam, std::uint32_t fWinIni) = 0;
  // SM_CYFULLSCREEN and SM_CYCAPTION only, in pixels, both above 0: their sum is the bottom of the area
  // the panels leave free on the charm's screen (the floor line). Any other index gives 0.
  virtual std::int32_t GetSystemMetrics(std::int32_t nIndex) = 0;
  // Only the topmost-in-place form (HWND_TOPMOST, SWP_NOMOVE | SWP_NOSIZE, with or without
  // SWP_SHOWWINDOW) is supported: the window is kept above every other window, and shown at once with
  // SWP_SHOWWINDOW. Any other form may give 0.
  virtual std::int32_t SetWindowPos(NativeHandle hWnd, NativeHandle hWndInsertAfter, std::int32_t X,
                                    std::int32_t Y, std::int32_t cx, std::int32_t cy,
                                    std::uint32_t uFlags) = 0;
  virtual std::int32_t ReleaseCapture() = 0;
  // Only WM_NCLBUTTONDOWN with HTCAPTION is supported: the system's move loop, which returns when the
  // button is released.
  virtual std::intptr_t SendMessageA(NativeHandle hWnd, std::uint32_t Msg, std::uintptr_t wParam,
                                     std::intptr_t lParam) = 0;
  // Reads nCount bytes of region data at lpData (a RgnDataHeader and its rectangles). Gives 0 when the
  // data does not describe a region.
  virtual RegionHandle ExtCreateRegion(const XForm* lpx, std::uint32_t nCount, const std::byte* lpData) = 0;
  // Gives the window the region. The region belongs to the system afterwards, also when the call fails.
  // No region (0) takes the outline away, as on Windows: the whole window shows, and the call succeeds.
  virtual std::int32_t SetWindowRgn(NativeHandle hWnd, RegionHandle hRgn, std::int32_t bRedraw) = 0;
  virtual std::uint32_t GetTickCount() = 0;
  // Blocks the UI thread: no event, timer ticks included, is delivered while it sleeps (what falls due
  // comes at the next pump), and what the program moved or drew before it is on the screen meanwhile.
  // The sleeps of one handler keep the cadence they ask for: a sleep ends dwMilliseconds after the
  // previous one was meant to end, or after the pump (doEvents) just before it, as long as the program
  // has read no clock (GetTickCount) and has not gone back to the event loop since; otherwise after its
  // call. It makes up for its own length at most, never hurrying. One implementation serves both real
  // backends (platform/common/sleep_cadence.h).
  virtual void Sleep(std::uint32_t dwMilliseconds) = 0;
};

}  // namespace zumbelo::platform
