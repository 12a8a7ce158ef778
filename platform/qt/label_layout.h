// Where a label's text goes: a face with a taller ascent than the one the layout was made for would
// lose its descenders at the window's bottom edge, so the text moves up by what it overhangs, never
// above the window's top.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace zumbelo::platform::qt {

QRect FitLabelInWindow(QRect rect, const QFont& font, const QString& text, int windowHeight);

}  // namespace zumbelo::platform::qt
