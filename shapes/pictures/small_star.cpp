// The small star a spark wears outside the love category. Each leg keeps one yellow pixel so it does
// not read as a solid dark stroke.
#include <array>
#include <string_view>

#include "shapes/pictures/drawings.h"
#include "shapes/pictures/pixel_art.h"
#include "shapes/rgn_shape.h"

namespace zumbelo {

const platform::Picture& SmallStarPicture() {
  static constexpr auto kInks = std::to_array<pixel_art::Ink>({
      {'.', {255, 255, 255}},  // background
      {'#', {128, 128, 0}},    // edge
      {'y', {255, 255, 0}},    // star
  });
  // One pixel row per line, so the drawing can be read and edited as it stands.
  // clang-format off
  static constexpr auto kRows = std::to_array<std::string_view>({
      "...........",
      ".....#.....",
      ".....#.....",
      "....#y#....",
      ".###yyy###.",
      "..#yyyyy#..",
      "...#yyy#...",
      "...#y#y#...",
      "..#y#.#y#..",
      "..#.....#..",
      "...........",
  });
  // clang-format on
  static_assert(pixel_art::GridFault(kRows, kInks).empty());
  static_assert(kRows.size() == 11 && kRows.front().size() == 11);
  static const platform::Picture picture = pixel_art::ToPicture(shape::kSmallStar, kRows, kInks);
  return picture;
}

}  // namespace zumbelo
