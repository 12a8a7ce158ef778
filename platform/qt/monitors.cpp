#include "platform/qt/monitors.h"

#include <QGuiApplication>

namespace zumbelo::platform::qt {

ScreenMetrics SceneMonitor::screen() const {
  return ScreenMetricsOf(monitor_ ? monitor_.data() : QGuiApplication::primaryScreen());
}

QPoint SceneMonitor::followMove(const QRect& movedTo, QPoint moved) {
  const QScreen* before = monitor_ ? monitor_.data() : QGuiApplication::primaryScreen();
  QScreen* after = QGuiApplication::screenAt(movedTo.center());
  if (after == nullptr || after == before || before == nullptr) return moved;
  monitor_ = after;
  return moved + before->geometry().topLeft() - after->geometry().topLeft();
}

}  // namespace zumbelo::platform::qt
