/*
 * Turns strut property values into bands measured from the root's edges, then cuts them from one
 * monitor's rectangle. PlainStrut gives its bands the full length of the root's edges and hands
 * them to PartialStrut, so both forms pass the same checks.
 */
#include "platform/x11/struts.h"

#include <algorithm>

namespace zumbelo::platform::x11 {

namespace {

int Clamped(std::uint32_t v) {
  // The cap of 1048576 keeps the value positive as an int and the later sums with the root's size
  // far from overflow.
  return static_cast<int>(std::min<std::uint32_t>(v, 1u << 20));
}

bool Spans(int start, int end, int from, int to) {  // [start, end] meets [from, to)
  // A band from 0 to 1919 meets a monitor covering 0 to 1920, but not its neighbour starting at
  // 1920.
  return start <= end && start < to && end >= from;
}

}  // namespace

std::optional<Strut> PartialStrut(std::span<const std::uint32_t> value) {
  if (value.size() != 12) return std::nullopt;
  Strut s;
  // Listed in the order of the property's twelve values; the loop below relies on it.
  int* fields[] = {&s.left,        &s.right,     &s.top,       &s.bottom,  &s.leftStartY,   &s.leftEndY,
                   &s.rightStartY, &s.rightEndY, &s.topStartX, &s.topEndX, &s.bottomStartX, &s.bottomEndX};
  for (std::size_t i = 0; i < value.size(); ++i) *fields[i] = Clamped(value[i]);
  if (s.left == 0 && s.right == 0 && s.top == 0 && s.bottom == 0) return std::nullopt;
  return s;
}

std::optional<Strut> PlainStrut(std::span<const std::uint32_t> value, int rootWidth, int rootHeight) {
  if (value.size() != 4) return std::nullopt;
  const std::uint32_t partial[12] = {value[0], value[1],
                                     value[2], value[3],
                                     0,        static_cast<std::uint32_t>(rootHeight - 1),
                                     0,        static_cast<std::uint32_t>(rootHeight - 1),
                                     0,        static_cast<std::uint32_t>(rootWidth - 1),
                                     0,        static_cast<std::uint32_t>(rootWidth - 1)};
  return PartialStrut(partial);
}

Rect FreeAreaOf(const Rect& monitor, int rootWidth, int rootHeight, std::span<const Strut> struts) {
  const int right = monitor.x + monitor.width;
  const int bottom = monitor.y + monitor.height;
  int freeLeft = monitor.x, freeTop = monitor.y, freeRight = right, freeBottom = bottom;
  const auto cut = [](int& edge, int to, bool shrinksFromBelow, int opposite) {
    // A band that would swallow the whole monitor is not one a window manager would honour.
    if (shrinksFromBelow ? to >= opposite : to <= opposite) return;
    // The deepest band wins on each side: top struts of 30 and 48 leave the edge at 48.
    edge = shrinksFromBelow ? std::max(edge, to) : std::min(edge, to);
  };
  for (const Strut& s : struts) {
    if (s.left > monitor.x && Spans(s.leftStartY, s.leftEndY, monitor.y, bottom))
      cut(freeLeft, s.left, true, right);
    // Struts count from the root's edge, not the monitor's. With a root 3840 wide, a right strut
    // of 40 starts at 3800 and leaves a monitor ending at 1920 alone.
    if (s.right > 0 && rootWidth - s.right < right && Spans(s.rightStartY, s.rightEndY, monitor.y, bottom))
      cut(freeRight, rootWidth - s.right, false, monitor.x);
    if (s.top > monitor.y && Spans(s.topStartX, s.topEndX, monitor.x, right))
      cut(freeTop, s.top, true, bottom);
    if (s.bottom > 0 && rootHeight - s.bottom < bottom &&
        Spans(s.bottomStartX, s.bottomEndX, monitor.x, right))
      cut(freeBottom, rootHeight - s.bottom, false, monitor.y);
  }
  // Cuts that each leave room may cross together: on a height of 1080, 600 from the top and 600
  // from the bottom give 600 and 480, and the whole monitor is returned.
  if (freeRight <= freeLeft || freeBottom <= freeTop) return monitor;
  return {freeLeft, freeTop, freeRight - freeLeft, freeBottom - freeTop};
}

}  // namespace zumbelo::platform::x11
