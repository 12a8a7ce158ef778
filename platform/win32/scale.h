// The program is written for a 96 dpi screen, as Windows shows a program that knows nothing of display
// scaling: the core sees 15 twips per logical pixel, and this backend draws each logical pixel as
// dpi / 96 device pixels. Outlines and pictures are scaled nearest-neighbour, text is drawn at the real
// resolution. The whole scene uses the primary monitor's scale, so it stays uniform.
#pragma once

#include <cmath>

namespace zumbelo::platform::win32 {

inline constexpr double kTwipsPerLogicalPixel = 15;
inline constexpr int kBaseDpi = 96;

struct Scale {
  int dpi = kBaseDpi;

  double factor() const { return dpi / double{kBaseDpi}; }
  // Logical pixels to device pixels, ties to even as every store of the program rounds. The one rule
  // for every edge: of an outline's rectangles, of a picture's pixels, of a window. At 125 % or 150 % a
  // logical pixel covers one or two device pixels, so an outline and its picture meet only by it.
  int device(double logical) const { return static_cast<int>(std::nearbyint(logical * factor())); }
  int deviceFromTwips(double twips) const { return device(twips / kTwipsPerLogicalPixel); }
  double logical(double device) const { return device / factor(); }
  double twips(double device) const { return logical(device) * kTwipsPerLogicalPixel; }
};

}  // namespace zumbelo::platform::win32
