// "The screen" on a desktop of several monitors is the one that holds the charm, and the whole scene is
// drawn at that monitor's scale, so it stays uniform whichever monitors its windows overlap. The charm
// changes monitor by the user's drag, or when its monitor goes: the reference is the centre of the window
// the user last moved onto a monitor, brought onto the nearest one when the monitors change. Pixels here
// are the desktop's device pixels. The one copy of these rules, for every backend.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace zumbelo::platform {

struct PixelPoint {
  int x = 0;
  int y = 0;
};

// Right and bottom are exclusive, as Windows counts.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool contains(PixelPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool contains(const PixelRect& r) const {
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  }
  PixelPoint centre() const { return {left + (right - left) / 2, top + (bottom - top) / 2}; }
};

struct Monitor {
  PixelRect bounds;
  PixelRect work;  // the part that the taskbar and other bars leave free
  int dpi = 0;     // 0: the system could not tell
  bool primary = false;
};

struct ScreenChoice {
  std::size_t monitor = 0;  // an index into the layout
  int dpi = 96;
};

// The monitor that holds the point, if any does (a point in a gap between monitors is on none).
std::optional<std::size_t> MonitorAt(const std::vector<Monitor>& layout, PixelPoint point);

// The screen of every rule: the monitor that holds `charmCentre`, else the primary (also before the
// user ever moved the charm); its scale is its own DPI, else `primaryDpi`, else 96. The layout is never
// empty: a backend that finds no monitor describes the primary screen as one.
ScreenChoice ChooseScreen(const std::vector<Monitor>& layout, std::optional<PixelPoint> charmCentre,
                          int primaryDpi);

// Whether some monitor shows the whole window.
bool WhollyOnAMonitor(const std::vector<Monitor>& layout, const PixelRect& window);

// The monitor nearest to the point (the one that holds it, if any does). The layout is not empty.
std::size_t NearestMonitor(const std::vector<Monitor>& layout, PixelPoint point);

// The reference after the monitors changed: where it was while a monitor still holds it, else the
// nearest point of the nearest monitor.
std::optional<PixelPoint> FollowLayout(const std::vector<Monitor>& layout,
                                       std::optional<PixelPoint> reference);

// Where a window that is no longer wholly on a monitor goes on `target`: its top-left corner, with the
// window as far left or right as it was within the monitor's work area, and its bottom `aboveFloor`
// pixels above the floor (the work area's bottom edge), kept within the work area.
PixelPoint PlaceBackOn(const Monitor& target, const PixelRect& window, int aboveFloor);

}  // namespace zumbelo::platform
