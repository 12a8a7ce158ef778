// The one place the Win32 backend includes <windows.h> (through windows_prelude.h).
//
// <windows.h> defines the names of platform/win32_api.h's constants (SPI_*, SM_*, SWP_*, HWND_TOPMOST,
// WM_NCLBUTTONDOWN, HTCAPTION, RDH_RECTANGLES) as macros. The interface is therefore read first, its
// values are kept under other names, and once <windows.h> is in they are checked against Windows' own;
// from here on backend code spells every constant the Windows way. Windows' types (RECT, RGNDATAHEADER,
// XFORM) stay in the global namespace: the interface has its own (Rect32, RgnDataHeader, XForm), checked
// below to have the same layout, so the shape record's bytes go to ExtCreateRegion as they are.
#pragma once

#include <cstddef>

#include "platform/platform.h"

namespace zumbelo::platform::win32::interface_values {
inline constexpr auto kSetDragFullWindows = win32_api::SPI_SETDRAGFULLWINDOWS;
inline constexpr auto kGetDragFullWindows = win32_api::SPI_GETDRAGFULLWINDOWS;
inline constexpr auto kUpdateIniFile = win32_api::SPIF_UPDATEINIFILE;
inline constexpr auto kSendChange = win32_api::SPIF_SENDCHANGE;
inline constexpr auto kCyCaption = win32_api::SM_CYCAPTION;
inline constexpr auto kCyFullScreen = win32_api::SM_CYFULLSCREEN;
inline constexpr auto kTopmost = win32_api::HWND_TOPMOST;
inline constexpr auto kNoSize = win32_api::SWP_NOSIZE;
inline constexpr auto kNoMove = win32_api::SWP_NOMOVE;
inline constexpr auto kShowWindow = win32_api::SWP_SHOWWINDOW;
inline constexpr auto kNcLButtonDown = win32_api::WM_NCLBUTTONDOWN;
inline constexpr auto kHtCaption = win32_api::HTCAPTION;
inline constexpr auto kRectangles = win32_api::RDH_RECTANGLES;
}  // namespace zumbelo::platform::win32::interface_values

#include "platform/win32/windows_prelude.h"

namespace zumbelo::platform::win32::interface_values {
static_assert(kSetDragFullWindows == SPI_SETDRAGFULLWINDOWS);
static_assert(kGetDragFullWindows == SPI_GETDRAGFULLWINDOWS);
static_assert(kUpdateIniFile == SPIF_UPDATEINIFILE);
static_assert(kSendChange == SPIF_SENDCHANGE);
static_assert(kCyCaption == SM_CYCAPTION);
static_assert(kCyFullScreen == SM_CYFULLSCREEN);
static_assert(kTopmost == static_cast<NativeHandle>(-1));  // HWND_TOPMOST is a pointer: not a constant
static_assert(kNoSize == SWP_NOSIZE);
static_assert(kNoMove == SWP_NOMOVE);
static_assert(kShowWindow == SWP_SHOWWINDOW);
static_assert(kNcLButtonDown == WM_NCLBUTTONDOWN);
static_assert(kHtCaption == HTCAPTION);
static_assert(kRectangles == RDH_RECTANGLES);

static_assert(sizeof(Rect32) == sizeof(RECT));
static_assert(offsetof(Rect32, left) == offsetof(RECT, left));
static_assert(offsetof(Rect32, top) == offsetof(RECT, top));
static_assert(offsetof(Rect32, right) == offsetof(RECT, right));
static_assert(offsetof(Rect32, bottom) == offsetof(RECT, bottom));
static_assert(sizeof(RgnDataHeader) == sizeof(RGNDATAHEADER));
static_assert(offsetof(RgnDataHeader, dwSize) == offsetof(RGNDATAHEADER, dwSize));
static_assert(offsetof(RgnDataHeader, iType) == offsetof(RGNDATAHEADER, iType));
static_assert(offsetof(RgnDataHeader, nCount) == offsetof(RGNDATAHEADER, nCount));
static_assert(offsetof(RgnDataHeader, nRgnSize) == offsetof(RGNDATAHEADER, nRgnSize));
static_assert(offsetof(RgnDataHeader, rcBound) == offsetof(RGNDATAHEADER, rcBound));
static_assert(sizeof(XForm) == sizeof(XFORM));
static_assert(offsetof(XForm, eM11) == offsetof(XFORM, eM11));
static_assert(offsetof(XForm, eM12) == offsetof(XFORM, eM12));
static_assert(offsetof(XForm, eM21) == offsetof(XFORM, eM21));
static_assert(offsetof(XForm, eM22) == offsetof(XFORM, eM22));
static_assert(offsetof(XForm, eDx) == offsetof(XFORM, eDx));
static_assert(offsetof(XForm, eDy) == offsetof(XFORM, eDy));
static_assert(sizeof(NativeHandle) == sizeof(HWND));
}  // namespace zumbelo::platform::win32::interface_values
