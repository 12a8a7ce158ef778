#include "platform/qt/small_text.h"

namespace zumbelo::platform::qt {

QFont LegibleSmallText(QFont font) {
  if (font.pixelSize() <= 0 || font.pixelSize() >= kWholePixelTextFrom) return font;
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferVerticalHinting);
  return font;
}

}  // namespace zumbelo::platform::qt
