// The monitors of the desktop as Windows reports them to a program aware of each monitor's DPI: bounds
// and work areas in device pixels of the virtual desktop, and each monitor's own DPI.
//
// Implemented:
// - EnumDisplayMonitors + GetMonitorInfoW for bounds, work area and the primary flag
// - GetDpiForMonitor (shcore.dll, Windows 8.1 on), loaded when the program starts, so the exe still
//   starts where it is missing; there every monitor reports 0 and the scene takes the system's DPI
// - the system's DPI (the primary monitor's when the user signed in) from the screen's device context
#pragma once

#include <vector>

#include "platform/common/monitor_layout.h"
#include "platform/win32/windows_headers.h"

namespace zumbelo::platform::win32 {

inline PixelRect ToPixelRect(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

class MonitorQuery {
 public:
  MonitorQuery();
  ~MonitorQuery();
  MonitorQuery(const MonitorQuery&) = delete;
  MonitorQuery& operator=(const MonitorQuery&) = delete;

  // Never empty: with no monitor reported, the primary screen from the system metrics.
  std::vector<Monitor> layout() const;
  // The DPI system metrics are measured at (GetSystemMetrics answers at this scale).
  static int systemDpi();

 private:
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  int monitorDpi(HMONITOR monitor) const;

  HMODULE shcore_ = nullptr;
  GetDpiForMonitorFn getDpiForMonitor_ = nullptr;
};

}  // namespace zumbelo::platform::win32
