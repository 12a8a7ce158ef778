/*
 * Turns Qt's screens into the monitor list that the placement rules work on, and follows the
 * monitor the charm is on. The list keeps the order of Qt's screens, so an index chosen from it
 * can be handed to MonitorScreen(). SceneMonitor stores only the charm's centre and works out the
 * monitor anew on each call, so a changed layout leaves no stale screen pointer behind.
 */
#include "platform/qt/monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace zumbelo::platform::qt {

namespace {

constexpr double kBaseDpi = 96;

// Right and bottom lie one past the last pixel, unlike QRect::right() and bottom().
PixelRect ToPixelRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A rectangle on the monitor with its corner at `corner`, from Qt's pixels to X's.
QRect InX(const QRect& logical, QPoint corner, double scale) {
  // Edges are rounded, not sizes, so rectangles that share an edge still do: with origin 1920 and
  // scale 1.5, 2000 becomes 2040.
  const auto at = [&](int v, int origin) { return origin + static_cast<int>(std::lround((v - origin) * scale)); };
  const int left = at(logical.left(), corner.x());
  const int top = at(logical.top(), corner.y());
  const int right = at(logical.left() + logical.width(), corner.x());
  const int bottom = at(logical.top() + logical.height(), corner.y());
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

std::vector<Monitor> MonitorLayout(PixelsOf pixels, const FreeArea& freeArea) {
  std::vector<Monitor> layout;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens()) {
    QRect bounds = screen->geometry();
    QRect work = screen->availableGeometry();
    const double scale = SceneScale(screen->devicePixelRatio());
    if (pixels == PixelsOf::X) {
      work = InX(work, bounds.topLeft(), scale);
      bounds = InX(bounds, bounds.topLeft(), scale);
      // Asked after the conversion, because freeArea takes and gives X's pixels.
      if (freeArea) work = freeArea(bounds).value_or(work);
    }
    layout.push_back({ToPixelRect(bounds), ToPixelRect(work), static_cast<int>(std::lround(kBaseDpi * scale)),
                      screen == primary});
  }
  return layout;
}

QScreen* MonitorScreen(std::optional<std::size_t> index) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (index && *index < static_cast<std::size_t>(screens.size())) return screens[static_cast<qsizetype>(*index)];
  return QGuiApplication::primaryScreen();
}

std::size_t SceneMonitor::chosen() const {
  return ChooseScreen(MonitorLayout(PixelsOf::X), charmCentre_, static_cast<int>(kBaseDpi)).monitor;
}

ScreenMetrics SceneMonitor::screen() const {
  ScreenMetrics metrics = ScreenMetricsOf(MonitorScreen(chosen()));
  if (!freeArea_) return metrics;
  // Qt keeps a monitor's corner where X has it and divides the rest by the monitor's scale.
  const QPoint corner = metrics.geometry.topLeft();
  const QRect native(corner, metrics.geometry.size() * metrics.scale);
  // Back to logical pixels: at scale 2 and corner (1920, 0), a free area at (1920, 30) of
  // 2560x1410 becomes (1920, 15) of 1280x705.
  if (const auto free = freeArea_(native))
    metrics.available =
        QRect((free->topLeft() - corner) / metrics.scale + corner, free->size() / metrics.scale);
  return metrics;
}

QPoint SceneMonitor::followMove(const QRect& movedTo, QPoint moved) {
  // Read before charmCentre_ changes, as chosen() depends on it.
  const QScreen* before = MonitorScreen(chosen());
  const QPoint centre = movedTo.center();
  // A centre on no monitor leaves the charm where it was.
  if (MonitorAt(MonitorLayout(PixelsOf::X), {centre.x(), centre.y()}))
    charmCentre_ = PixelPoint{centre.x(), centre.y()};
  const QScreen* after = MonitorScreen(chosen());
  if (after == before || before == nullptr || after == nullptr) return moved;
  // The move is told relative to the screen's corner: going from corner (0, 0) to (1920, 0), a
  // move of (2000, 10) becomes (80, 10).
  return moved + before->geometry().topLeft() - after->geometry().topLeft();
}

}  // namespace zumbelo::platform::qt
