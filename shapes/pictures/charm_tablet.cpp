// The charm: a wooden tablet with stepped corners, a dark red edge, vertical wood grain, a white
// highlight line down each side of the face, and the two characters 大吉 (great good fortune) in red
// whose edges are softened by three blended tones. The green around it is cut away by the outline.
#include <array>
#include <string_view>

#include "shapes/pictures/drawings.h"
#include "shapes/pictures/pixel_art.h"
#include "shapes/rgn_shape.h"

namespace zumbelo {

const platform::Picture& CharmTabletPicture() {
  static constexpr auto kInks = std::to_array<pixel_art::Ink>({
      {'.', {0, 255, 0}},      // background
      {'#', {128, 0, 0}},      // edge
      {'W', {255, 255, 255}},  // highlight
      {'a', {255, 234, 208}},  // wood, palest peach
      {'b', {255, 222, 186}},  // wood
      {'c', {253, 206, 158}},  // wood, grain
      {'d', {250, 184, 118}},  // wood, side
      {'e', {240, 156, 72}},   // wood, orange side
      {'R', {255, 0, 0}},      // ink
      {'r', {255, 60, 44}},    // ink blended, three quarters
      {'+', {255, 112, 86}},   // ink blended, half
      {'-', {255, 164, 128}},  // ink blended, one quarter
  });
  // One pixel row per line, so the drawing can be read and edited as it stands.
  // clang-format off
  static constexpr auto kRows = std::to_array<std::string_view>({
      ".................................",
      "........#################........",
      "......##aacaabcabaacabcba##......",
      "....##bWaacaabcabaacabcbaWb##....",
      "..##dcbWaacaabcabaacabcbaWbcd##..",
      "..#edcbWaacaabcabaacabcbaWbcde#..",
      "..#edcbWaacaabcaabacabcbaWbcde#..",
      "..#edcbWaacaabcaabacabcbaWbcde#..",
      "..#edcbWaacaacbaabacabcbaWbcde#..",
      "..#edcbWaacaacbaabacabcbaWbcde#..",
      "..#edcbWaacaacbaabacbacbaWbcde#..",
      "..#edcbWaacabcbaabacbacbaWbcde#..",
      "..#edcbWaacabcbaabacbacbaWbcde#..",
      "..#edcbWaacabcba-+-cbacbaWbcde#..",
      "..#edcbWaacabcb-rR+bbacbaWbcde#..",
      "..#edcbWaacabcb-RR+bbacbaWbcde#..",
      "..#edcbWaa-----+RR+-----aWbcde#..",
      "..#edcbWaa+RRRRRRRRRRRRr-Wbcde#..",
      "..#edcbWaa-+++++RR+++++-aWbcde#..",
      "..#edcbWaacabcb+RR+bbacbaWbcde#..",
      "..#edcbWaacabcbrRR-bbacbaWbcde#..",
      "..#edcbWaacabc-RRRrbabacaWbcde#..",
      "..#edcbWaacabcrRr+R+abacaWbcde#..",
      "..#edcbWaacab-RR+-rR+-acaWbcde#..",
      "..#edcbWaaca-RR+bac+RR-caWbcde#..",
      "..#edcbWaac-rR+abacb+RR-aWbcde#..",
      "..#edcbWac-rR+babacbarRr-Wbcde#..",
      "..#edcbWacrR+cbabacbabrR+Wbcde#..",
      "..#edcbWac-+acbabacbaba+-Wbcde#..",
      "..#edcbWacbbacbabacbabacaWbcde#..",
      "..#edcbWacbbacbabacbabacaWbcde#..",
      "..#edcbWacbbacba-+-babacaWbcde#..",
      "..#edcbWacbbacb-rR+babacaWbcde#..",
      "..#edcbWac-----+RR+-----aWbcde#..",
      "..#edcbWac+RRRRRRRRRRRRr-Wbcde#..",
      "..#edcbWac-++++rRR+++++-aWbcde#..",
      "..#edcbWacbbaac-RR+babacaWbcde#..",
      "..#edcbWacbb----RR+---acaWbcde#..",
      "..#edcbWacb-rRRRRRRRRr-caWbcde#..",
      "..#edcbWacb-----------acaWbcde#..",
      "..#edcbWacb+RRRRRRRRRR+caWbcde#..",
      "..#edcbWacb+RR+----+RR+caWbcde#..",
      "..#edcbWacb+RR-baaa-RR+caWbcde#..",
      "..#edcbWacb+RR+----+RR+caWbcde#..",
      "..#edcbWacb+RRRRRRRRRR+caWbcde#..",
      "..#edcbWacb+RR+-----+R+caWbcde#..",
      "..#edcbWacbb--cbaaaca-acaWbcde#..",
      "..#edcbWacbbaacbaaacabacaWbcde#..",
      "..#edcbWacbabacbaaacabacaWbcde#..",
      "..#edcbWacbabacbaaacabacaWbcde#..",
      "..#edcbWaacabacbaaacabacaWbcde#..",
      "..#edcbWaacabacbaaacabacaWbcde#..",
      "..#edcbWaacabacbaaacabacaWbcde#..",
      "..#edcbWaacabacbaaacbaacaWbcde#..",
      "..#edcbWaacabacbaaacbaacaWbcde#..",
      "..#edcbWaacabcbbaaacbaacaWbcde#..",
      "..###cbWaacabcbbaaacbaacaWbc###..",
      ".....#######################.....",
      ".................................",
      ".................................",
      ".................................",
  });
  // clang-format on
  static_assert(pixel_art::GridFault(kRows, kInks).empty());
  static_assert(kRows.size() == 61 && kRows.front().size() == 33);
  static const platform::Picture picture = pixel_art::ToPicture(shape::kCharmTablet, kRows, kInks);
  return picture;
}

}  // namespace zumbelo
