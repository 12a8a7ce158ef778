// The star the bean wears outside the love category. The edge also runs through the two pixels where
// the top point meets the arms, so the upper edge of each arm runs unbroken into the point.
#include <array>
#include <string_view>

#include "shapes/pictures/drawings.h"
#include "shapes/pictures/pixel_art.h"
#include "shapes/rgn_shape.h"

namespace zumbelo {

const platform::Picture& StarPicture() {
  static constexpr auto kInks = std::to_array<pixel_art::Ink>({
      {'.', {255, 255, 255}},  // background
      {'#', {128, 128, 64}},   // edge
      {'y', {255, 255, 0}},    // star
  });
  // One pixel row per line, so the drawing can be read and edited as it stands.
  // clang-format off
  static constexpr auto kRows = std::to_array<std::string_view>({
      "....................",
      ".........##.........",
      ".........##.........",
      ".........##.........",
      "........#yy#........",
      "........#yy#........",
      ".......#yyyy#.......",
      ".#######yyyy#######.",
      "..##yyyyyyyyyyyy##..",
      "....#yyyyyyyyyy#....",
      ".....#yyyyyyyy#.....",
      "......#yyyyyy#......",
      "......#yyyyyy#......",
      ".....#yyy##yyy#.....",
      ".....#yy#..#yy#.....",
      ".....#y#....#y#.....",
      "....#y#......#y#....",
      "....##........##....",
      "....#..........#....",
      "....................",
  });
  // clang-format on
  static_assert(pixel_art::GridFault(kRows, kInks).empty());
  static_assert(kRows.size() == 20 && kRows.front().size() == 20);
  static const platform::Picture picture = pixel_art::ToPicture(shape::kStar, kRows, kInks);
  return picture;
}

}  // namespace zumbelo
