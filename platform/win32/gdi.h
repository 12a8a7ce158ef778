// GDI objects the windows draw with, each owned by one RAII value.
//
// Implemented:
// - fonts: the program's face name, points at the screen's real DPI (9 pt is 12 px at 96 dpi, 24 px at
//   192 dpi), bold, character set; Windows resolves a face that is not installed by its own substitutes
// - pictures: the core's 24-bit pixels as a top-down 32-bit DIB, stretched nearest-neighbour; masked
//   pixels (the icon's ground) let the background show, through an AND mask and an OR of the colours
// - solid pens with flat ends, and text measured in a font
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/types.h"
#include "platform/win32/scale.h"
#include "platform/win32/windows_headers.h"

namespace zumbelo::platform::windows {

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using Pen = std::unique_ptr<std::remove_pointer_t<HPEN>, GdiObjectDeleter>;
using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

Font MakeFont(const FontSpec& font, const Scale& scale);
Pen MakePen(COLORREF colour, int widthPixels);
COLORREF ToColorRef(Rgb colour);

// Selects an object into a DC for one scope.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~Selected() { SelectObject(dc_, previous_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A picture ready for StretchDIBits.
class Dib {
 public:
  explicit Dib(const Picture& picture);
  // Draws the picture with its top-left corner at (x, y), every pixel as scale.factor() device pixels.
  void draw(HDC dc, int x, int y, const Scale& scale) const;

 private:
  BITMAPINFO info_{};
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint32_t> mask_;  // white where the picture is clear; empty when nothing is
  int width_ = 0;
  int height_ = 0;
};

// Device pixels: the widest line and the total height of text split at '\n'.
SIZE MeasureText(HDC dc, HFONT font, std::wstring_view text);

}  // namespace zumbelo::platform::windows
