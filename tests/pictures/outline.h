// Reading the six outlines pixel by pixel, for checks against their pictures.
#pragma once

#include <array>
#include <cstdint>

#include "shapes/rgn_data.h"

namespace zumbelo::test {

// The record of shape `index` as its fill procedure writes it. The record starts out full of junk so
// that anything the procedure forgets to write shows up.
inline RgnShape FilledShape(int index) {
  using Fill = void (*)(RgnShape&);
  static constexpr std::array<Fill, kShapeCount> kFills{
      FillRgnPaperSlip, FillRgnSmallHeart, FillRgnHeart, FillRgnStar, FillRgnSmallStar, FillRgnCharmTablet};
  RgnShape shape;
  shape.dwSize = shape.iType = shape.nCount = shape.nRgnSize = 0xDEADBEEF;
  shape.rcBound = {-7, -7, -7, -7};
  shape.Buffer.fill({7, 7, 7, 7});
  kFills.at(static_cast<std::size_t>(index))(shape);
  return shape;
}

// Whether pixel (x, y) lies in the union of the outline's rectangles.
inline bool Covers(const RgnShape& shape, int x, int y) {
  for (std::uint32_t i = 0; i < shape.nCount && i < shape.Buffer.size(); ++i) {
    const Rect32& r = shape.Buffer[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

// A pixel of the outline with a left, right, upper or lower neighbour outside it.
inline bool OnEdge(const RgnShape& shape, int x, int y) {
  return Covers(shape, x, y) && (!Covers(shape, x - 1, y) || !Covers(shape, x + 1, y) ||
                                 !Covers(shape, x, y - 1) || !Covers(shape, x, y + 1));
}

}  // namespace zumbelo::test
