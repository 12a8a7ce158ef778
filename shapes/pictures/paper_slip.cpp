// The paper slip: a blank white sheet with a grey edge, on magenta that the outline cuts away.
#include <array>
#include <string_view>

#include "shapes/pictures/drawings.h"
#include "shapes/pictures/pixel_art.h"
#include "shapes/rgn_shape.h"

namespace zumbelo {

// Checks the grid while compiling, then turns it into a picture on the first call; later calls
// skip the work and return the same object. The sheet covers columns 1 to 40 and rows 2 to 110 of
// the grid, 40 by 109 pixels with its edge and 38 by 107 without. That is the area
// FillRgnPaperSlip cuts out with {1, 2, 41, 111}, whose right and bottom sides are exclusive.
// Moving the sheet inside the grid therefore means changing that rectangle too, or a strip of
// magenta shows on one side and the grey edge is lost on the other.
const platform::Picture& PaperSlipPicture() {
  // No ink here sets `clear`, so the picture gets no mask and the magenta is stored as ordinary
  // opaque pixels: 344 of the 4704 in the grid. What hides them is the outline alone, and a copy
  // drawn without it shows a magenta border. Each key may appear once in this list, and each
  // character of the grid must be among the keys, or the assertion on GridFault below stops the
  // build. Changing a colour needs no change to the grid.
  static constexpr auto kInks = std::to_array<pixel_art::Ink>({
      {'.', {255, 0, 255}},    // background
      {'#', {128, 128, 128}},  // edge
      {'w', {255, 255, 255}},  // paper
  });
  // One pixel row per line, so the drawing can be read and edited as it stands.
  // clang-format off
  static constexpr auto kRows = std::to_array<std::string_view>({
      "..........................................",
      "..........................................",
      ".########################################.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".#wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww#.",
      ".########################################.",
      "..........................................",
  });
  // clang-format on
  static_assert(pixel_art::GridFault(kRows, kInks).empty());
  // GridFault has already proved that all rows are equally long, so measuring the first one
  // settles the width for the whole grid. It accepts any rectangular grid, though, and
  // std::to_array counts the rows itself, so without this line an added or dropped row would still
  // compile. One extra blank row at the top would move the sheet down to rows 3 to 111, while the
  // outline would go on showing rows 2 to 110. The size is all that is checked: a sheet shifted
  // within the same 42 by 112 grid passes both assertions.
  static_assert(kRows.size() == 112 && kRows.front().size() == 42);
  // Being static, this is initialised once, when control first gets here, and the language makes
  // other threads wait until that is done. ToPicture runs GridFault again at run time, but the
  // assertion above has ruled out its throw for this grid. The pixels are stored row by row, so
  // the pixel at column x and row y has index y * 42 + x: the top left corner of the edge, at (1,
  // 2), is pixel 85, and the first white one, at (2, 3), is pixel 128.
  static const platform::Picture picture = pixel_art::ToPicture(shape::kPaperSlip, kRows, kInks);
  // The reference outlives the call because the picture is static, and it stays valid until the
  // program's static objects are destroyed at exit. It is const, so callers cannot recolour the
  // one shared copy through it.
  return picture;
}

}  // namespace zumbelo
