/*
 * Keeps a window's contents as layers and paints them in a fixed order: back colour, picture,
 * printed drawing, images, lines. The changing methods only store, and their bool tells the caller
 * whether a repaint is due; paint then reads the layers. Images are converted to pixels when
 * added, while lines stay in twips until painted. Printing writes into the drawing after
 * fitDrawing has matched it to the window's size and scale.
 */
#include "platform/qt/window_painting.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_objects.h"

namespace zumbelo::platform::qt {

namespace {

// The picture at the scale, each device pixel showing the picture's pixel under its centre (the
// outline is cut to the same pixels, units.h).
QImage NearestScaled(const QImage& picture, qreal scale) {
  if (scale == 1) return picture;
  const auto edge = [scale](int v) { return static_cast<int>(std::ceil(v * scale - 0.5)); };
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  // At scale 1.5 a picture 2 wide becomes ceil(2.5) = 3; the centres of device pixels 0, 1, 2 fall
  // at 0.33, 1 and 1.67, so they show source pixels 0, 1, 1.
  QImage scaled(edge(source.width()), edge(source.height()), QImage::Format_ARGB32);
  for (int y = 0; y < scaled.height(); ++y) {
    // The clamp guards the last row against floating-point error in the division.
    const auto* from = reinterpret_cast<const QRgb*>(
        source.constScanLine(std::min(source.height() - 1, static_cast<int>((y + 0.5) / scale))));
    auto* to = reinterpret_cast<QRgb*>(scaled.scanLine(y));
    for (int x = 0; x < scaled.width(); ++x)
      to[x] = from[std::min(source.width() - 1, static_cast<int>((x + 0.5) / scale))];
  }
  scaled.setDevicePixelRatio(scale);
  return scaled;
}

}  // namespace

float TextWidthTwips(const QFont& font, std::string_view text, const ScreenMetrics& screen) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : Utf8(text).split(u'\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return static_cast<float>(widest * screen.twipsPerPixelX());
}

float TextHeightTwips(const QFont& font, std::string_view text, const ScreenMetrics& screen) {
  // Empty text still counts as one line; a trailing line break adds another.
  const auto lines = Utf8(text).count(u'\n') + 1;
  return static_cast<float>(static_cast<double>(lines * QFontMetrics(font).height()) *
                            screen.twipsPerPixelY());
}

bool WindowPainting::setPicture(const Picture& picture) {
  picture_ = PictureImage(picture);
  return true;
}

// Opacity is judged by the image format, so a picture with an alpha channel never covers, even if
// its pixels are all opaque.
bool WindowPainting::pictureCovers(QSize windowSize) const {
  return !picture_.isNull() && !picture_.hasAlphaChannel() && picture_.width() >= windowSize.width() &&
         picture_.height() >= windowSize.height();
}

bool WindowPainting::setBackColor(Rgb color, QSize windowSize) {
  const QColor next(color.r, color.g, color.b);
  if (next == backColor_) return false;
  // Stored even when covered, so the colour is right once the window outgrows the picture.
  backColor_ = next;
  return !pictureCovers(windowSize);
}

bool WindowPainting::addLine(const LineSpec& line) {
  lines_.push_back(line);
  return true;
}

bool WindowPainting::addImage(const ImageSpec& image, const ScreenMetrics& screen) {
  if (image.picture == nullptr) return false;
  images_.push_back({ToClientPixels(image.rect, screen), PictureImage(*image.picture)});
  return true;
}

bool WindowPainting::clearDrawing() {
  drawing_.fill(Qt::transparent);
  return true;
}

void WindowPainting::fitDrawing(QSize windowSize, qreal scale) {
  const QSize size = windowSize * scale;
  if (drawing_.size() == size && drawing_.devicePixelRatio() == scale) return;
  QImage grown(size, QImage::Format_ARGB32_Premultiplied);
  grown.setDevicePixelRatio(scale);
  grown.fill(Qt::transparent);
  // Both images carry their ratio, so the old drawing is copied in logical pixels: a new scale
  // resamples it, a smaller window cuts it.
  if (!drawing_.isNull()) QPainter(&grown).drawImage(0, 0, drawing_);
  drawing_ = std::move(grown);
}

bool WindowPainting::print(float x, float y, std::string_view text, const QFont& font, const QColor& color,
                           QSize windowSize, qreal scale, const ScreenMetrics& screen) {
  fitDrawing(windowSize, scale);
  const QPoint at = ToClientPixels(x, y, screen);
  QPainter painter(&drawing_);
  painter.setFont(font);
  painter.setPen(color);
  // The text position is the top of the text; Qt draws from the baseline.
  painter.drawText(at.x(), at.y() + QFontMetrics(font).ascent(), Utf8(text));
  return true;
}

void WindowPainting::paint(QPainter& painter, QRect rect, const QColor& textColor,
                           const ScreenMetrics& screen) const {
  painter.fillRect(rect, backColor_);
  if (!picture_.isNull())
    painter.drawImage(0, 0, NearestScaled(picture_, painter.device()->devicePixelRatioF()));
  if (!drawing_.isNull()) painter.drawImage(0, 0, drawing_);
  // Only the rectangle's corner counts here: the image is not stretched to its size.
  for (const Image& image : images_) painter.drawImage(image.rect.topLeft(), image.image);
  for (const LineSpec& line : lines_) {
    const QColor color = line.defaultColor ? textColor : QColor(line.color.r, line.color.g, line.color.b);
    // A width of 0 is drawn 1 wide.
    painter.setPen(QPen(color, std::max(1, line.width), Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(ToClientPixels(line.x1, line.y1, screen), ToClientPixels(line.x2, line.y2, screen));
  }
}

}  // namespace zumbelo::platform::qt
