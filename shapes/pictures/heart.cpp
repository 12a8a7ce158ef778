// The heart the bean wears in the love category.
#include <array>
#include <string_view>

#include "shapes/pictures/drawings.h"
#include "shapes/pictures/pixel_art.h"
#include "shapes/rgn_shape.h"

namespace zumbelo {

const platform::Picture& HeartPicture() {
  static constexpr auto kInks = std::to_array<pixel_art::Ink>({
      {'.', {255, 0, 255}},  // background
      {'#', {128, 0, 0}},    // edge
      {'r', {255, 0, 0}},    // heart
  });
  // One pixel row per line, so the drawing can be read and edited as it stands.
  // clang-format off
  static constexpr auto kRows = std::to_array<std::string_view>({
      "....................",
      "....................",
      "....###......###....",
      "...#rrr##..##rrr#...",
      "..#rrrrrr##rrrrrr#..",
      ".#rrrrrrrrrrrrrrrr#.",
      ".#rrrrrrrrrrrrrrrr#.",
      ".#rrrrrrrrrrrrrrrr#.",
      ".#rrrrrrrrrrrrrrrr#.",
      ".#rrrrrrrrrrrrrrrr#.",
      "..#rrrrrrrrrrrrrr#..",
      "..#rrrrrrrrrrrrrr#..",
      "...#rrrrrrrrrrrr#...",
      "....##rrrrrrrr##....",
      "......##rrrr##......",
      "........#rr#........",
      ".........##.........",
      ".........##.........",
      "....................",
      "....................",
  });
  // clang-format on
  static_assert(pixel_art::GridFault(kRows, kInks).empty());
  static_assert(kRows.size() == 20 && kRows.front().size() == 20);
  static const platform::Picture picture = pixel_art::ToPicture(shape::kHeart, kRows, kInks);
  return picture;
}

}  // namespace zumbelo
