// The program's icon: a grey tablet bearing the character 占 (divination) in black brush strokes,
// their edges softened with greys. The teal ground around the tablet is the icon's mask: it shows what
// lies behind.
#include <array>
#include <string_view>

#include "shapes/pictures/pictures.h"
#include "shapes/pictures/pixel_art.h"

namespace zumbelo {

const platform::Picture& ProgramIcon() {
  static constexpr auto kInks = std::to_array<pixel_art::Ink>({
      {'.', {0, 128, 128}, true},  // ground, masked
      {'k', {64, 64, 64}},     // tablet edge, ink edge
      {'w', {255, 255, 255}},  // highlight
      {'L', {192, 192, 192}},  // tablet face
      {'m', {160, 160, 160}},  // tablet shade
      {'d', {128, 128, 128}},  // tablet shadow, faint ink
      {'g', {96, 96, 96}},     // ink edge
      {'#', {0, 0, 0}},        // ink
  });
  // One pixel row per line, so the drawing can be read and edited as it stands.
  // clang-format off
  static constexpr auto kRows = std::to_array<std::string_view>({
      "................................",
      ".........kkkkkkkkkkkkkk.........",
      ".......kkwwwwwwwwwwwwwwkk.......",
      "......kwwLLLLLLLLLLLLLLmmk......",
      ".....kwLLLLLLLLLLLLLLLLLmdk.....",
      ".....kwLLLLLLg#dLLLLLLLLmdk.....",
      ".....kwLLLLLL###gLLLLLLLmdk.....",
      ".....kwLLLLLL####LLLLLLLmdk.....",
      ".....kwLLLLLLL###LLLLLLLmdk.....",
      ".....kwLLLLLLL###LLLLLLLmdk.....",
      ".....kwLLLLLLL###LLLLLLLmdk.....",
      ".....kwLLLLLLL###kdLLLLLmdk.....",
      ".....kwLLLLLLL#######dLLmdk.....",
      ".....kwLLLLLLL###k#####gmdk.....",
      ".....kwLLLLLLL###LLLgk##mdk.....",
      ".....kwLLLLLLL###LLLLLLLmdk.....",
      ".....kwLLLLLLL###LLLLLLLmdk.....",
      ".....kwLgdLLLL###LLLLLgLmdk.....",
      ".....kwL##k###########kdmdk.....",
      ".....kwL###k#gLLLLLdk###mdk.....",
      ".....kwL###LLLLLLLLLL###mdk.....",
      ".....kwL###LLLLLLLLLL###mdk.....",
      ".....kwL###LLLLLLLLLL###mdk.....",
      ".....kwL###LLLLLLLLLk##gmdk.....",
      ".....kwL###LLLLLLLLL###Lmdk.....",
      ".....kwL###gLLLLLLLL###Lmdk.....",
      ".....kwL###############Lmdk.....",
      ".....kwLg#dLLLLLLLLLdg#dmdk.....",
      ".....kwmmmmmmmmmmmmmmmmmmdk.....",
      ".....kkdddddddddddddddddddk.....",
      ".......kkkkkkkkkkkkkkkkkk.......",
      "................................",
  });
  // clang-format on
  static_assert(pixel_art::GridFault(kRows, kInks).empty());
  static_assert(kRows.size() == 32 && kRows.front().size() == 32);
  static const platform::Picture picture = pixel_art::ToPicture(kProgramIconId, kRows, kInks);
  return picture;
}

}  // namespace zumbelo
