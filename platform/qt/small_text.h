// How the program's text is rendered at its size: the one rule for every window and label.
//
// Implemented:
// - below kWholePixelTextFrom px a CJK glyph's strokes outnumber the pixel rows it has (恋 and 変 come
//   out the same blot), so such text is antialiased, hinted on the vertical axis only
// - from there up to kSmoothFromPixels it is drawn in whole pixels, where smoothed strokes turn grey
// - larger text is smoothed as usual
#pragma once

#include <QFont>

namespace zumbelo::platform::qt {

inline constexpr int kWholePixelTextFrom = 12;
inline constexpr int kSmoothFromPixels = 16;

// Sets the font's antialiasing and hinting for its pixel size.
void RenderForSize(QFont& font);

}  // namespace zumbelo::platform::qt
