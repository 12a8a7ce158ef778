/*
 * Scales a picture into one square image, or into an icon holding one for each of kIconSizes.
 */
#include "platform/qt/program_icon.h"

#include <QPixmap>

#include "platform/common/icon_image.h"
#include "platform/qt/qt_objects.h"

namespace zumbelo::platform::qt {

QImage IconImage(const Picture& picture, int size) {
  // Gives a null image, with nothing scaled.
  if (size <= 0) return {};
  return PictureImage(ScaledIcon(picture, size)).convertToFormat(QImage::Format_ARGB32);
}

QIcon WindowIcon(const Picture& picture) {
  QIcon icon;
  // QPixmap, unlike QImage, needs the QGuiApplication to exist first.
  for (const int size : kIconSizes) icon.addPixmap(QPixmap::fromImage(IconImage(picture, size)));
  return icon;
}

}  // namespace zumbelo::platform::qt
