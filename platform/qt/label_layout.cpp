/*
 * Finds the lowest inked row from the font's metrics and shifts the rectangle without resizing it.
 */
#include "platform/qt/label_layout.h"

#include <QFontMetrics>
#include <algorithm>

namespace zumbelo::platform::qt {

QRect FitLabelInWindow(QRect rect, const QFont& font, const QString& text, int windowHeight) {
  if (text.isEmpty()) return rect;
  const QFontMetrics metrics(font);
  // Top 90, ascent 12 and ink 3 below the baseline give row 105; a height of 100 moves the top to
  // 84.
  const int lastInkRow = rect.top() + metrics.ascent() + metrics.tightBoundingRect(text).bottom();
  const int overhang = lastInkRow - (windowHeight - 1);
  if (overhang > 0) rect.moveTop(std::max(0, rect.top() - overhang));
  return rect;
}

}  // namespace zumbelo::platform::qt
