#include "platform/qt/qt_objects.h"

namespace zumbelo::platform::qt {

static_assert(sizeof(Rgb) == 3, "pictures are packed 24-bit pixels");

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QImage PictureImage(const Picture& picture) {
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() < count) return {};
  return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                picture.width * 3, QImage::Format_RGB888);
}

}  // namespace zumbelo::platform::qt
