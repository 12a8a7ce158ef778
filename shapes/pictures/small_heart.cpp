// The small heart a spark wears in the love category.
#include <array>
#include <string_view>

#include "shapes/pictures/drawings.h"
#include "shapes/pictures/pixel_art.h"
#include "shapes/rgn_shape.h"

namespace zumbelo {

const platform::Picture& SmallHeartPicture() {
  static constexpr auto kInks = std::to_array<pixel_art::Ink>({
      {'.', {255, 255, 255}},  // background
      {'#', {128, 0, 0}},      // edge
      {'r', {255, 0, 0}},      // heart
  });
  // One pixel row per line, so the drawing can be read and edited as it stands.
  // clang-format off
  static constexpr auto kRows = std::to_array<std::string_view>({
      "...........",
      "..##...##..",
      ".#rr#.#rr#.",
      ".#rrr#rrr#.",
      ".#rrrrrrr#.",
      "..#rrrrr#..",
      "...#rrr#...",
      "....#r#....",
      ".....#.....",
      "...........",
      "...........",
  });
  // clang-format on
  static_assert(pixel_art::GridFault(kRows, kInks).empty());
  static_assert(kRows.size() == 11 && kRows.front().size() == 11);
  static const platform::Picture picture = pixel_art::ToPicture(shape::kSmallHeart, kRows, kInks);
  return picture;
}

}  // namespace zumbelo
