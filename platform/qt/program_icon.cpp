#include "platform/qt/program_icon.h"

#include <QGuiApplication>
#include <QPixmap>

#include "platform/qt/qt_objects.h"

namespace zumbelo::platform::qt {

QImage IconImage(const Picture& picture, int size) {
  const QImage image = PictureImage(picture).convertToFormat(QImage::Format_ARGB32);
  if (image.isNull() || size <= 0) return {};
  QImage scaled(size, size, QImage::Format_ARGB32);
  // Each target pixel takes the source pixel under its centre, so no colour is mixed into a new one.
  for (int y = 0; y < size; ++y) {
    const int sy = (2 * y + 1) * image.height() / (2 * size);
    for (int x = 0; x < size; ++x) {
      const int sx = (2 * x + 1) * image.width() / (2 * size);
      scaled.setPixel(x, y, image.pixel(sx, sy));
    }
  }
  return scaled;
}

QIcon WindowIcon(const Picture& picture) {
  QIcon icon;
  for (const int size : kWindowIconSizes) icon.addPixmap(QPixmap::fromImage(IconImage(picture, size)));
  return icon;
}

void InstallWindowIcon(const Picture& picture) {
  QGuiApplication::setWindowIcon(WindowIcon(picture));
}

}  // namespace zumbelo::platform::qt
