/*
 * Finds the monitor under a point and picks the screen and scale to draw at, falling back from the
 * charm's monitor to the first primary one and then to the first listed.
 */
#include "platform/common/monitor_layout.h"

namespace zumbelo::platform {

namespace {
constexpr int kBaseDpi = 96;
}

std::optional<std::size_t> MonitorAt(const std::vector<Monitor>& layout, PixelPoint point) {
  // Where bounds overlap, the first monitor in the layout wins.
  for (std::size_t i = 0; i < layout.size(); ++i)
    if (layout[i].bounds.contains(point)) return i;
  return std::nullopt;
}

ScreenChoice ChooseScreen(const std::vector<Monitor>& layout, std::optional<PixelPoint> charmCentre,
                          int primaryDpi) {
  const int fallbackDpi = primaryDpi > 0 ? primaryDpi : kBaseDpi;
  // Index 0 names no entry here, so only the DPI of this answer can be used.
  if (layout.empty()) return {0, fallbackDpi};
  std::optional<std::size_t> chosen;
  if (charmCentre) chosen = MonitorAt(layout, *charmCentre);
  for (std::size_t i = 0; !chosen && i < layout.size(); ++i)
    if (layout[i].primary) chosen = i;
  const std::size_t index = chosen.value_or(0);
  const int dpi = layout[index].dpi;
  return {index, dpi > 0 ? dpi : fallbackDpi};
}

}  // namespace zumbelo::platform
