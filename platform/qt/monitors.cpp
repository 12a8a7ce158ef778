// "The screen" on a desktop of several monitors: the one that holds the charm. Its size is the screen's
// size, its left and right edges are the walls and its free area gives the floor line; positions in twips
// count from its top-left corner. The charm moves to another monitor only by the user's drag, so the
// reference follows the window the user last moved, and the core hears that move measured from the new
// monitor: its idea of every position stays where the windows really are.
#include <QGuiApplication>
#include <QWidget>

#include "platform/qt/qt_platform.h"

namespace zumbelo::platform::qt {

ScreenMetrics QtPlatform::screen() const {
  ScreenMetrics metrics = ScreenMetricsOf(monitor_ ? monitor_.data() : QGuiApplication::primaryScreen());
  // A session that tells X nothing of its panels may say it itself.
  if (const auto free = x11_.sessionFreeArea(metrics.geometry)) metrics.available = *free;
  return metrics;
}

QPoint QtPlatform::followMove(const QRect& movedTo, QPoint moved) {
  const QScreen* before = monitor_ ? monitor_.data() : QGuiApplication::primaryScreen();
  QScreen* after = QGuiApplication::screenAt(movedTo.center());
  if (after == nullptr || after == before || before == nullptr) return moved;
  monitor_ = after;
  return moved + before->geometry().topLeft() - after->geometry().topLeft();
}

}  // namespace zumbelo::platform::qt
