// Small helpers for Qt objects the backend owns.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <string_view>

#include "platform/types.h"

namespace zumbelo::platform::qt {

// Deletes a Qt object once control is back in the event loop, so an object can be let go from inside
// one of its own events (a button's click, a timer's tick, a window's close) without pulling it out
// from under Qt.
struct DeleteLater {
  void operator()(QObject* object) const {
    if (object != nullptr) object->deleteLater();
  }
};

// The program's UTF-8 text as Qt's.
QString Utf8(std::string_view text);

// A view of a built-in picture as a QImage. The pixels are shared, not copied; the picture outlives
// every window that shows it. A masked picture is copied instead, with its clear pixels transparent.
// A picture whose pixels do not match its size gives a null image.
QImage PictureImage(const Picture& picture);

}  // namespace zumbelo::platform::qt
