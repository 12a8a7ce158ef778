// The program asks for Windows font faces by name. These resolve inside the program to installed faces
// that have Japanese glyphs, so no character ever shows as a box.
//
// Implemented:
// - substitutions for the Gothic, Mincho and serif faces, to the installed candidates (IPA fonts, then
//   Noto CJK and others) found through fontconfig by any of their names, whatever the locale lists them
//   as; with none installed, to what fontconfig picks for Japanese in that style
// - with no face that has the Japanese glyphs, one line on stderr naming the packages that bring them;
//   with no font at all, also nothing more: Qt's warnings of the stand-in's missing size are dropped
// - a FontSpec as a QFont with the pixel size Windows gives the point size at the screen's DPI, rendered
//   for its size (small_text.h)
// - the menu face: the slip's Gothic at 9 points, so that a draw maps one font file, not two
#pragma once

#include <QFont>

#include "platform/types.h"

namespace zumbelo::platform::qt {

// Registers the substitutions with Qt; call once the application exists. False (after saying so on
// stderr) when some face has no installed font with the Japanese glyphs.
bool InstallFontSubstitutions();

// An empty face gives the application's default face at the given size.
QFont ToQFont(const FontSpec& props, double dpiY);

// Popup menus in the Japanese UI face, so their captions never depend on a per-glyph fallback.
QFont MenuFont(double dpiY);

}  // namespace zumbelo::platform::qt
