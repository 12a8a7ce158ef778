#include "platform/qt/monitors.h"

#include <QGuiApplication>

namespace zumbelo::platform::qt {

ScreenMetrics SceneMonitor::screen() const {
  ScreenMetrics metrics = ScreenMetricsOf(monitor_ ? monitor_.data() : QGuiApplication::primaryScreen());
  if (!freeArea_) return metrics;
  // Qt keeps a monitor's corner where X has it and divides the rest by the monitor's scale.
  const QPoint corner = metrics.geometry.topLeft();
  const QRect native(corner, metrics.geometry.size() * metrics.scale);
  if (const auto free = freeArea_(native))
    metrics.available =
        QRect((free->topLeft() - corner) / metrics.scale + corner, free->size() / metrics.scale);
  return metrics;
}

QPoint SceneMonitor::followMove(const QRect& movedTo, QPoint moved) {
  const QScreen* before = monitor_ ? monitor_.data() : QGuiApplication::primaryScreen();
  QScreen* after = QGuiApplication::screenAt(movedTo.center());
  if (after == nullptr || after == before || before == nullptr) return moved;
  monitor_ = after;
  return moved + before->geometry().topLeft() - after->geometry().topLeft();
}

}  // namespace zumbelo::platform::qt
