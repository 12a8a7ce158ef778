/*
 * Resamples a picture to a square by nearest pixel, row by row, and its mask along with it. A size
 * or picture dimension of zero or less gives a result without pixels.
 */
#include "platform/common/icon_image.h"

namespace zumbelo::platform {

Picture ScaledIcon(const Picture& picture, int size) {
  Picture scaled{picture.id, size, size, {}, {}};
  if (picture.width <= 0 || picture.height <= 0 || size <= 0) return scaled;
  const bool masked = !picture.clear.empty();
  for (int y = 0; y < size; ++y) {
    // From 32 rows to 16, row 0 takes 1 * 32 / 32 = 1 and row 15 takes 31, so the index stays
    // inside the source.
    const int sy = (2 * y + 1) * picture.height / (2 * size);
    for (int x = 0; x < size; ++x) {
      const int sx = (2 * x + 1) * picture.width / (2 * size);
      scaled.pixels.push_back(picture.at(sx, sy));
      if (masked) scaled.clear.push_back(picture.isClear(sx, sy));
    }
  }
  return scaled;
}

}  // namespace zumbelo::platform
