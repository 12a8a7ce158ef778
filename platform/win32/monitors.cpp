/*
 * Gathers the desktop's monitors in two steps: a callback collects handles with their rectangles,
 * then layout() turns them into Monitor entries, asking each handle for its DPI. The DPI function
 * is looked up once, in the constructor, and its library stays loaded until the destructor, which
 * keeps the pointer valid. A DPI of 0 means "not known" and is left to the caller to replace.
 */
#include "platform/win32/monitors.h"

#include <utility>

namespace zumbelo::platform::win32 {

namespace {
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the scale the user chose for the monitor

using Found = std::vector<std::pair<HMONITOR, MONITORINFO>>;

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A monitor that gives no details is skipped; returning TRUE regardless lets the enumeration
  // reach the rest.
  if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<Found*>(data)->emplace_back(monitor, info);
  return TRUE;
}
}  // namespace

MonitorQuery::MonitorQuery() : shcore_(LoadLibraryW(L"shcore.dll")) {
  if (shcore_ == nullptr) return;
  // Through void(*)(): GetProcAddress's type says nothing of the function's.
  getDpiForMonitor_ = reinterpret_cast<GetDpiForMonitorFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(shcore_, "GetDpiForMonitor")));
}

MonitorQuery::~MonitorQuery() {
  if (shcore_ != nullptr) FreeLibrary(shcore_);
}

int MonitorQuery::systemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi;
}

int MonitorQuery::monitorDpi(HMONITOR monitor) const {
  UINT x = 0;
  UINT y = 0;
  if (getDpiForMonitor_ == nullptr || getDpiForMonitor_(monitor, kEffectiveDpi, &x, &y) != S_OK) return 0;
  return static_cast<int>(y);
}

std::vector<Monitor> MonitorQuery::layout() const {
  Found found;
  // The callback runs before this call returns, so it may write to the local list.
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&found));
  std::vector<Monitor> monitors;
  for (const auto& [handle, info] : found) {
    monitors.push_back({ToPixelRect(info.rcMonitor), ToPixelRect(info.rcWork), monitorDpi(handle),
                        (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  if (monitors.empty()) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // There is no handle to ask here, hence DPI 0.
    monitors.push_back({{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)},
                        ToPixelRect(work),
                        0,
                        true});
  }
  return monitors;
}

}  // namespace zumbelo::platform::win32
