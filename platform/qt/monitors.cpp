#include "platform/qt/monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/qt/session_free_area.h"

namespace zumbelo::platform::qt {

namespace {

constexpr double kBaseDpi = 96;

PixelRect ToPixelRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A rectangle on the monitor with its corner at `corner`, from Qt's pixels to X's.
QRect InX(const QRect& logical, QPoint corner, double scale) {
  const auto at = [&](int v, int origin) {
    return origin + static_cast<int>(std::lround((v - origin) * scale));
  };
  const int left = at(logical.left(), corner.x());
  const int top = at(logical.top(), corner.y());
  const int right = at(logical.left() + logical.width(), corner.x());
  const int bottom = at(logical.top() + logical.height(), corner.y());
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

std::vector<Monitor> MonitorLayout(PixelsOf pixels, const std::vector<QRect>& sessionFreeAreas) {
  std::vector<Monitor> layout;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens()) {
    QRect bounds = screen->geometry();
    QRect work = screen->availableGeometry();
    if (const auto free = FreeAreaOf(bounds, sessionFreeAreas)) work = *free;
    const double scale = SceneScale(screen->devicePixelRatio());
    if (pixels == PixelsOf::X) {
      work = InX(work, bounds.topLeft(), scale);
      bounds = InX(bounds, bounds.topLeft(), scale);
    }
    layout.push_back({ToPixelRect(bounds), ToPixelRect(work), static_cast<int>(std::lround(kBaseDpi * scale)),
                      screen == primary});
  }
  return layout;
}

QScreen* MonitorScreen(std::optional<std::size_t> index) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (index && *index < static_cast<std::size_t>(screens.size()))
    return screens[static_cast<qsizetype>(*index)];
  return QGuiApplication::primaryScreen();
}

std::size_t SceneMonitor::chosen() const {
  return ChooseScreen(layout(), charmCentre_, static_cast<int>(kBaseDpi)).monitor;
}

ScreenMetrics SceneMonitor::screen() const {
  ScreenMetrics metrics = ScreenMetricsOf(MonitorScreen(chosen()));
  // A session that tells X nothing of its panels may say it itself.
  if (const auto free = FreeAreaOf(metrics.geometry, sessionFreeAreas_)) metrics.available = *free;
  return metrics;
}

QPoint SceneMonitor::followMove(const QRect& movedTo, QPoint moved) {
  const QScreen* before = MonitorScreen(chosen());
  const QPoint centre = movedTo.center();
  if (MonitorAt(layout(), {centre.x(), centre.y()})) charmCentre_ = PixelPoint{centre.x(), centre.y()};
  const QScreen* after = MonitorScreen(chosen());
  if (after == before || before == nullptr || after == nullptr) return moved;
  return moved + before->geometry().topLeft() - after->geometry().topLeft();
}

}  // namespace zumbelo::platform::qt
