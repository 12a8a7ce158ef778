// The space docks and panels reserve at the screen's edges (_NET_WM_STRUT_PARTIAL, or the older
// _NET_WM_STRUT), and what it leaves free of a monitor, as a window manager that publishes a work area
// computes it: for the desktops whose manager publishes none (bspwm, herbstluftwm, Enlightenment).
//
// Implemented, plain logic:
// - a strut read from either property's cardinals; a plain strut spans its whole edge
// - a monitor's free area: each strut cuts the monitor from the edge of the root window it hangs on,
//   where its span along that edge meets the monitor and its band reaches into it; a cut that would
//   leave nothing of the monitor is ignored
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/x11/connection.h"  // Rect

namespace zumbelo::platform::x11 {

// Widths of the bands reserved along each edge of the root window, and the span of each band along its
// edge (first and last pixel), in root pixels.
struct Strut {
  int left = 0, right = 0, top = 0, bottom = 0;
  int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
  int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
  friend bool operator==(const Strut&, const Strut&) = default;
};

// _NET_WM_STRUT_PARTIAL's twelve cardinals; nothing from a value of another length or with no band.
std::optional<Strut> PartialStrut(std::span<const std::uint32_t> value);
// _NET_WM_STRUT's four, each band along its whole edge of a root window of that size.
std::optional<Strut> PlainStrut(std::span<const std::uint32_t> value, int rootWidth, int rootHeight);

// What the struts leave free of the monitor, all in root pixels.
Rect FreeAreaOf(const Rect& monitor, int rootWidth, int rootHeight, std::span<const Strut> struts);

}  // namespace zumbelo::platform::x11
