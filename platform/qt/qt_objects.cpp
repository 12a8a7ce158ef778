/*
 * Converts text and pictures to Qt's types; a picture without a mask stays a view of its pixels.
 */
#include "platform/qt/qt_objects.h"

namespace zumbelo::platform::qt {

static_assert(sizeof(Rgb) == 3, "pictures are packed 24-bit pixels");

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QImage PictureImage(const Picture& picture) {
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() < count) return {};
  // The stride is given because Qt otherwise expects rows padded to 4 bytes: 5 pixels take 15
  // bytes here, not 16.
  const QImage shared(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                      picture.width * 3, QImage::Format_RGB888);
  if (picture.clear.empty()) return shared;
  if (picture.clear.size() < count) return {};
  // The copy has the alpha channel RGB888 lacks, and writing to it leaves the picture alone.
  QImage masked = shared.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.isClear(x, y)) masked.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
  }
  return masked;
}

}  // namespace zumbelo::platform::qt
