// "The screen" on a desktop of several monitors, by the one rule of platform/common/monitor_layout.h:
// the monitor that holds the charm, which changes monitor by the user's drag, or when its monitor goes.
// Its free area is the one X publishes, or where X is told none, the one the session or the docks say
// (session_free_area.h).
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/common/monitor_layout.h"
#include "platform/qt/units.h"

class QScreen;

namespace zumbelo::platform::qt {

// What is free of a monitor (both in X's pixels) where X publishes no work area; none keeps Qt's.
using FreeArea = std::function<std::optional<QRect>(const QRect& monitor)>;

// Qt's monitors in the order QGuiApplication::screens() lists them: in X's pixels (each monitor's corner
// where X has it, its size at its scale), or in Qt's logical ones.
enum class PixelsOf { X, Qt };
std::vector<Monitor> MonitorLayout(PixelsOf pixels, const FreeArea& freeArea = {});
// The monitor of that layout's index; the primary where there is none.
QScreen* MonitorScreen(std::optional<std::size_t> index);

class SceneMonitor {
 public:
  explicit SceneMonitor(FreeArea freeArea = {}) : freeArea_(std::move(freeArea)) {}
  // The primary monitor until the user moves a window elsewhere.
  ScreenMetrics screen() const;
  // The monitors in X's pixels, their free areas included.
  std::vector<Monitor> layout() const { return MonitorLayout(PixelsOf::X, freeArea_); }
  // A system move of `moved` logical pixels that left the window at `movedTo` (X's pixels), as the core
  // hears of it; the monitor it stands on becomes the screen.
  QPoint followMove(const QRect& movedTo, QPoint moved);
  // The monitors changed: the charm's monitor, if it went, is the one nearest to where it was.
  void followLayout() { charmCentre_ = FollowLayout(layout(), charmCentre_); }
  // The screen's corner, in X's pixels as in Qt's.
  QPoint corner() const { return screen().geometry.topLeft(); }

 private:
  std::size_t chosen() const;

  std::optional<PixelPoint> charmCentre_;  // X's pixels
  FreeArea freeArea_;
};

}  // namespace zumbelo::platform::qt
