/*
 * Maps a shape number to the function that builds and keeps its picture, so asking for one shape
 * builds only that one.
 */
#include "shapes/pictures/pictures.h"

#include <stdexcept>
#include <string>

#include "shapes/pictures/drawings.h"
#include "shapes/rgn_shape.h"

namespace zumbelo {

const platform::Picture& ShapePicture(int index) {
  switch (index) {
    case shape::kPaperSlip:
      return PaperSlipPicture();
    case shape::kSmallHeart:
      return SmallHeartPicture();
    case shape::kHeart:
      return HeartPicture();
    case shape::kStar:
      return StarPicture();
    case shape::kSmallStar:
      return SmallStarPicture();
    case shape::kCharmTablet:
      return CharmTabletPicture();
    default:
      // Any other number, such as the icon's 100, throws instead of falling back to some picture.
      throw std::out_of_range("no shape picture " + std::to_string(index));
  }
}

}  // namespace zumbelo
