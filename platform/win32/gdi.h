// GDI objects the windows draw with, each owned by one RAII value.
//
// Implemented:
// - fonts: the program's face name, points at the screen's real DPI (9 pt is 12 px at 96 dpi, 24 px at
//   192 dpi), bold, character set; a Japanese face that is not installed by a chosen one of its kind
//   (font_faces.h), any other by the system's own substitutes
// - pictures: the core's 24-bit pixels as a top-down 32-bit DIB, scaled nearest-neighbour here, each
//   logical pixel to the device pixels between its edges (Scale::device), as outlines are cut; masked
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

namespace zumbelo::platform::win32 {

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

// 32-bit pixels, top-down rows, as a DIB holds them.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> values;
};

// A picture's colours as a DIB holds them (0x00RRGGBB).
Pixels PixelsOf(const Picture& picture);

// Nearest-neighbour: logical pixel (i, j) fills the device pixels from device(i) to device(i + 1) across
// and from device(j) to device(j + 1) down, the edges an outline of the same pixels is cut at.
Pixels ScalePixels(const Pixels& logical, const Scale& scale);

// A logical rectangle's device pixels: each edge through Scale::device.
RECT DeviceRect(const RECT& logical, const Scale& scale);

// A picture ready for StretchDIBits.
class Dib {
 public:
  explicit Dib(const Picture& picture);
  // Draws the picture with its top-left corner at (x, y), scaled to the scale's DPI.
  void draw(HDC dc, int x, int y, const Scale& scale) const;

 private:
  struct Scaled {
    int dpi = 0;
    Pixels pixels;
    Pixels mask;
  };
  const Scaled& scaledTo(const Scale& scale) const;

  Pixels pixels_;
  Pixels mask_;            // white where the picture is clear; empty when nothing is
  mutable Scaled scaled_;  // the last scale drawn at: a window draws at one scale until it changes
};

// Device pixels: the widest line and the total height of text split at '\n'.
SIZE MeasureText(HDC dc, HFONT font, std::wstring_view text);

}  // namespace zumbelo::platform::win32
