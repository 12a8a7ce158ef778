// Pictures written in source as grids of characters: one string per pixel row, one character per pixel,
// and a small palette saying which colour each character stands for.
#pragma once

#include <span>
#include <string_view>

#include "platform/types.h"

namespace zumbelo::pixel_art {

// One palette entry: the character that stands for a colour in a grid.
struct Ink {
  char key = '?';
  platform::Rgb colour;
  bool clear = false;  // shows what lies behind (an icon's mask); `colour` is what a mask-less copy shows
};

// What is wrong with a grid, or an empty text when it can be turned into a picture. Usable in a
// static_assert, so a mistyped drawing fails the build.
constexpr std::string_view GridFault(std::span<const std::string_view> rows, std::span<const Ink> inks) {
  for (std::size_t i = 0; i < inks.size(); ++i) {
    for (std::size_t j = i + 1; j < inks.size(); ++j) {
      if (inks[i].key == inks[j].key) return "a palette character stands for two colours";
    }
  }
  if (rows.empty() || rows.front().empty()) return "the grid is empty";
  for (const std::string_view row : rows) {
    if (row.size() != rows.front().size()) return "a row has the wrong length";
    for (const char c : row) {
      bool known = false;
      for (const Ink& ink : inks) known = known || ink.key == c;
      if (!known) return "a row holds a character the palette does not know";
    }
  }
  return {};
}

// The picture the grid draws, as wide as its rows and as high as it has rows. Throws std::logic_error
// naming the picture when the grid has a fault.
platform::Picture ToPicture(int id, std::span<const std::string_view> rows, std::span<const Ink> inks);

}  // namespace zumbelo::pixel_art
