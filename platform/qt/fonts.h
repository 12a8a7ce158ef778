// The program asks for Windows font faces by name. These resolve inside the program to installed faces
// that have Japanese glyphs, so no character ever shows as a box.
//
// Implemented:
// - substitutions for the Gothic, Mincho and serif faces, to the first installed candidate (IPA fonts,
//   then Noto CJK and others)
// - a FontSpec as a QFont with the pixel size Windows gives the point size at the screen's DPI, drawn
//   without smoothing below 16 pixels, where smoothed CJK strokes turn grey
// - the menu face: the Japanese UI Gothic at 9 points
#pragma once

#include <QFont>

#include "platform/types.h"

namespace zumbelo::platform::qt {

// Registers the substitutions with Qt; call once the application exists.
void InstallFontSubstitutions();

// An empty face gives the application's default face at the given size.
QFont ToQFont(const FontSpec& props, double dpiY);

// Popup menus in the Japanese UI face, so their captions never depend on a per-glyph fallback.
QFont MenuFont(double dpiY);

}  // namespace zumbelo::platform::qt
