// Twips and pixels on a screen (the monitor that holds the charm, monitors.cpp). The program places its
// windows in twips from that screen's top-left corner; Qt places them in pixels of the virtual desktop.
//
// Implemented:
// - twips per pixel from the logical DPI (1440 / dpi): 15 on an X desktop at any scale, where the
//   program holds Qt's logical DPI at 96 and scales by the device pixel ratio alone (desktop_scale.h)
// - twips to pixels with ties-to-even rounding, offset by the screen's origin
// - X's pixels to logical ones by the scale of the monitor under the window, and back; a window's left
//   and bottom edges land where the scale puts them, its size the same wherever it stands
// - the two floor-line metrics split from the bottom edge of the area panels leave free
#pragma once

#include <QPoint>
#include <QRect>

class QScreen;

#include "platform/types.h"

namespace zumbelo::platform::qt {

struct ScreenMetrics {
  QRect geometry;   // the screen, pixels of the virtual desktop
  QRect available;  // the part of it that panels leave free
  double dpiX = 96;
  double dpiY = 96;
  double scale = 1;  // X's pixels to a logical one (Qt's device pixel ratio)

  double twipsPerPixelX() const;
  double twipsPerPixelY() const;
};

// Reads the screen afresh; a fixed 1024 x 768 at 96 dpi when there is no screen at all.
ScreenMetrics ScreenMetricsOf(const QScreen* screen);
// Qt's device pixel ratio as the scene's scale: 1 where it is out of the range desktop_scale.h takes
// (a desktop's change that Qt took while the program ran).
double SceneScale(double devicePixelRatio);

double TwipsPerPixel(double dpi);
int TwipsToPixels(double twips, double twipsPerPixel);
// A window's rectangle in twips to pixels of the virtual desktop. A size never rounds below 1 pixel,
// since X has no empty windows.
QRect ToDesktopPixels(const TwipsRect& rect, const ScreenMetrics& screen);
// A rectangle in twips inside a window to pixels of that window.
QRect ToClientPixels(const TwipsRect& rect, const ScreenMetrics& screen);
QPoint ToClientPixels(float x, float y, const ScreenMetrics& screen);

// X11 has neither a caption height nor a maximised client height as system metrics. The caption gets a
// plausible 19 pixels at 96 dpi, scaled with the DPI, and the full-screen height is the rest; so the two
// add up to the free area's bottom edge, measured from the screen's top, whichever edges panels sit on:
// the floor rests on the bottom panel, or on the screen's bottom edge when there is none.
struct FloorMetrics {
  int cyFullScreen = 0;
  int cyCaption = 0;
};
FloorMetrics FloorMetricsOf(const ScreenMetrics& screen);

// A window's top-left corner in X's pixels to Qt's logical ones: each monitor keeps its corner where X
// has it and divides the rest by its own scale. The monitor is the one holding the window's centre.
QPoint LogicalDesktopPoint(QPoint native, QSize nativeSize);
// A point in Qt's logical pixels to X's, the other way round; the monitor is the one holding it.
QPoint NativeDesktopPoint(QPoint logical);
// A window's rectangle in logical pixels of the virtual desktop to X's, at the screen's scale, from
// its corner, rounded as Qt rounds its own windows.
QRect ToNativePixels(const QRect& logical, const ScreenMetrics& screen);
// A rectangle inside a window, logical pixels to X's.
QRect ScaledToNative(const QRect& local, double scale);
// A rectangle of a window's outline, logical pixels to X's: the device pixels that show its logical
// ones in a picture drawn nearest-neighbour.
QRect OutlineToNative(const QRect& local, double scale);

}  // namespace zumbelo::platform::qt
