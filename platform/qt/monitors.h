// "The screen" on a desktop of several monitors, by the one rule of platform/common/monitor_layout.h:
// the monitor that holds the charm, which changes monitor by the user's drag, or when its monitor goes.
// Its free area is the one X publishes, or where X is told none, the one the session says
// (session_free_area.h).
#pragma once

#include <QPoint>
#include <QRect>
#include <optional>
#include <utility>
#include <vector>

#include "platform/common/monitor_layout.h"
#include "platform/qt/units.h"

class QScreen;

namespace zumbelo::platform::qt {

// Qt's monitors in the order QGuiApplication::screens() lists them: in X's pixels (each monitor's corner
// where X has it, its size at its scale), or in Qt's logical ones.
enum class PixelsOf { X, Qt };
std::vector<Monitor> MonitorLayout(PixelsOf pixels, const std::vector<QRect>& sessionFreeAreas = {});
// The monitor of that layout's index; the primary where there is none.
QScreen* MonitorScreen(std::optional<std::size_t> index);

class SceneMonitor {
 public:
  // `sessionFreeAreas`: what the session says is free of its panels, on each output it names.
  explicit SceneMonitor(std::vector<QRect> sessionFreeAreas = {})
      : sessionFreeAreas_(std::move(sessionFreeAreas)) {}
  // The primary monitor until the user moves a window elsewhere.
  ScreenMetrics screen() const;
  // The monitors in X's pixels, their free areas included.
  std::vector<Monitor> layout() const { return MonitorLayout(PixelsOf::X, sessionFreeAreas_); }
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
  std::vector<QRect> sessionFreeAreas_;
};

}  // namespace zumbelo::platform::qt
