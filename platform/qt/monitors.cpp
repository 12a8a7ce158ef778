/*
 * Keeps one reference monitor: followMove changes it and screen measures it, both falling back to
 * the primary one while it is null.
 */
#include "platform/qt/monitors.h"

#include <QGuiApplication>

#include "platform/qt/session_free_area.h"

namespace zumbelo::platform::qt {

ScreenMetrics SceneMonitor::screen() const {
  ScreenMetrics metrics = ScreenMetricsOf(monitor_ ? monitor_.data() : QGuiApplication::primaryScreen());
  // A session that tells X nothing of its panels may say it itself.
  if (const auto free = FreeAreaOf(metrics.geometry, sessionFreeAreas_)) metrics.available = *free;
  return metrics;
}

QPoint SceneMonitor::followMove(const QRect& movedTo, QPoint moved) {
  const QScreen* before = monitor_ ? monitor_.data() : QGuiApplication::primaryScreen();
  QScreen* after = QGuiApplication::screenAt(movedTo.center());
  if (after == nullptr || after == before || before == nullptr) return moved;
  monitor_ = after;
  // From a monitor at x 0 to one at x 1920, a move of 2000 becomes 80: the change of place within
  // the monitors.
  return moved + before->geometry().topLeft() - after->geometry().topLeft();
}

}  // namespace zumbelo::platform::qt
