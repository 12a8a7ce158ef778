// What a window of the program shows, drawn with QPainter: the same for a dialog that Qt paints and a
// borderless window whose picture goes to the X server.
//
// Implemented:
// - background colour, then the picture unscaled at the top-left, then the persistent drawing, then
//   image and line controls
// - printed text is drawn into an off-screen image at the device's resolution that survives hiding,
//   showing and repaints (also with persistent drawing switched off: nothing printed is ever lost)
// - a background colour that an opaque picture covers whole changes no pixel: no change is reported
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <string_view>
#include <vector>

#include "platform/qt/units.h"
#include "platform/toolkit.h"

namespace zumbelo::platform::qt {

// The text's width (its widest line) and height (all its lines) in the font, in twips.
float TextWidthTwips(const QFont& font, std::string_view text, const ScreenMetrics& screen);
float TextHeightTwips(const QFont& font, std::string_view text, const ScreenMetrics& screen);

class WindowPainting {
 public:
  explicit WindowPainting(QColor backColor) : backColor_(backColor) {}

  // Each gives true when what the window shows has changed.
  bool setPicture(const Picture& picture);
  bool setBackColor(Rgb color, QSize windowSize);
  bool addLine(const LineSpec& line);
  bool addImage(const ImageSpec& image, const ScreenMetrics& screen);
  bool clearDrawing();
  // Prints at (x, y) twips, in the font and colour; the drawing grows to the window's size (logical
  // pixels) at the scale first.
  bool print(float x, float y, std::string_view text, const QFont& font, const QColor& color,
             QSize windowSize, qreal scale, const ScreenMetrics& screen);
  // Keeps the drawing the window's size at the scale, what was printed kept.
  void fitDrawing(QSize windowSize, qreal scale);

  // Draws it all over `rect` (logical pixels); `textColor` is the system's window-text colour.
  void paint(QPainter& painter, QRect rect, const QColor& textColor, const ScreenMetrics& screen) const;

 private:
  struct Image {
    QRect rect;
    QImage image;
  };
  bool pictureCovers(QSize windowSize) const;

  QColor backColor_;
  QImage picture_;
  QImage drawing_;
  std::vector<LineSpec> lines_;
  std::vector<Image> images_;
};

}  // namespace zumbelo::platform::qt
