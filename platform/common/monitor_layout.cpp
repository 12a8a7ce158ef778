/*
 * Answers placement questions about a monitor layout: which screen to use, whether a window fits
 * on one, and where a point or window goes when the layout no longer covers it. The functions keep
 * no state and work only on the values passed in.
 */
#include "platform/common/monitor_layout.h"

#include <algorithm>
#include <cstdint>

namespace zumbelo::platform {

namespace {
constexpr int kBaseDpi = 96;
}

std::optional<std::size_t> MonitorAt(const std::vector<Monitor>& layout, PixelPoint point) {
  for (std::size_t i = 0; i < layout.size(); ++i)
    if (layout[i].bounds.contains(point)) return i;
  return std::nullopt;
}

// The monitor under the charm wins, then the first primary one, then index 0. An empty layout also
// yields index 0, so the index needs a check before use; with a primaryDpi of 0 its DPI is 96.
ScreenChoice ChooseScreen(const std::vector<Monitor>& layout, std::optional<PixelPoint> charmCentre,
                          int primaryDpi) {
  const int fallbackDpi = primaryDpi > 0 ? primaryDpi : kBaseDpi;
  if (layout.empty()) return {0, fallbackDpi};
  std::optional<std::size_t> chosen;
  if (charmCentre) chosen = MonitorAt(layout, *charmCentre);
  for (std::size_t i = 0; !chosen && i < layout.size(); ++i)
    if (layout[i].primary) chosen = i;
  const std::size_t index = chosen.value_or(0);
  const int dpi = layout[index].dpi;
  return {index, dpi > 0 ? dpi : fallbackDpi};
}

// A window straddling two monitors fails, since a single one must contain it all.
bool WhollyOnAMonitor(const std::vector<Monitor>& layout, const PixelRect& window) {
  return std::any_of(layout.begin(), layout.end(),
                     [&](const Monitor& m) { return m.bounds.contains(window); });
}

namespace {

// The last pixel inside is right - 1: x = 2500 in an area from 0 to 1920 becomes 1919. The inner
// max keeps the bounds ordered for an empty area, as std::clamp requires.
PixelPoint ClampedInto(const PixelRect& area, PixelPoint p) {
  return {std::clamp(p.x, area.left, std::max(area.left, area.right - 1)),
          std::clamp(p.y, area.top, std::max(area.top, area.bottom - 1))};
}

std::int64_t SquaredDistance(PixelPoint a, PixelPoint b) {
  const std::int64_t dx = a.x - b.x;
  const std::int64_t dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Between `low` and `high`, or at `low` where the span is too small for it.
int Within(int v, int low, int high) {
  return std::max(low, std::min(v, high));
}

}  // namespace

// Ties keep the earlier monitor. An empty layout gives 0, so FollowLayout rules that out first.
std::size_t NearestMonitor(const std::vector<Monitor>& layout, PixelPoint point) {
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < layout.size(); ++i) {
    if (SquaredDistance(point, ClampedInto(layout[i].bounds, point)) <
        SquaredDistance(point, ClampedInto(layout[nearest].bounds, point)))
      nearest = i;
  }
  return nearest;
}

std::optional<PixelPoint> FollowLayout(const std::vector<Monitor>& layout,
                                       std::optional<PixelPoint> reference) {
  if (!reference || layout.empty() || MonitorAt(layout, *reference)) return reference;
  return ClampedInto(layout[NearestMonitor(layout, *reference)].bounds, *reference);
}

// With a work area from 0 to 1040, aboveFloor 200 and height 100, top becomes 740. A window larger
// than the area is aligned to its left or top edge.
PixelPoint PlaceBackOn(const Monitor& target, const PixelRect& window, int aboveFloor) {
  const PixelRect& area = target.work;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  const int top = area.bottom - aboveFloor - height;
  return {Within(window.left, area.left, area.right - width), Within(top, area.top, area.bottom - height)};
}

}  // namespace zumbelo::platform
