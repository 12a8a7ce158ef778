// Text too small for a Japanese face to draw in whole pixels: the slip's category titles.
//
// Implemented:
// - below kWholePixelTextFrom px a CJK glyph's strokes outnumber the pixel rows it has (恋 and 変
//   come out the same blot), so such text is antialiased, hinted on the vertical axis only: horizontal
//   strokes stay on whole rows, the rest is kept apart by grey levels
// - larger text is left as the window's font sets it (whole pixels, crisp)
#pragma once

#include <QFont>

namespace zumbelo::platform::qt {

inline constexpr int kWholePixelTextFrom = 12;

// The font to draw a label's text in, legible at its size.
QFont LegibleSmallText(QFont font);

}  // namespace zumbelo::platform::qt
