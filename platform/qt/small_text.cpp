/*
 * Picks hinting and antialiasing by pixel size; a font sized in points reports -1 and, like large
 * text, gets full hinting only.
 */
#include "platform/qt/small_text.h"

namespace zumbelo::platform::qt {

void RenderForSize(QFont& font) {
  font.setHintingPreference(QFont::PreferFullHinting);
  const int pixels = font.pixelSize();
  if (pixels <= 0 || pixels >= kSmoothFromPixels) return;
  if (pixels >= kWholePixelTextFrom) {
    font.setStyleStrategy(QFont::NoAntialias);
    return;
  }
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferVerticalHinting);
}

}  // namespace zumbelo::platform::qt
