/*
 * Turns a character grid and its palette into a picture, refusing a faulty grid before it reads
 * the first row.
 */
#include "shapes/pictures/pixel_art.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace zumbelo::pixel_art {

platform::Picture ToPicture(int id, std::span<const std::string_view> rows, std::span<const Ink> inks) {
  if (const std::string_view fault = GridFault(rows, inks); !fault.empty()) {
    throw std::logic_error("picture " + std::to_string(id) + ": " + std::string(fault));
  }
  platform::Picture picture;
  picture.id = id;
  picture.width = static_cast<int>(rows.front().size());
  picture.height = static_cast<int>(rows.size());
  picture.pixels.reserve(rows.size() * rows.front().size());
  // One clear ink is enough to give `clear` an entry for every pixel, in step with `pixels`; with
  // none it stays empty.
  const bool masked = std::any_of(inks.begin(), inks.end(), [](const Ink& i) { return i.clear; });
  for (const std::string_view row : rows) {
    for (const char c : row) {
      // GridFault has shown that each character has exactly one ink, so this search cannot end at
      // inks.end().
      const auto ink = std::find_if(inks.begin(), inks.end(), [c](const Ink& i) { return i.key == c; });
      picture.pixels.push_back(ink->colour);
      if (masked) picture.clear.push_back(ink->clear);
    }
  }
  return picture;
}

}  // namespace zumbelo::pixel_art
