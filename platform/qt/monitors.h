// "The screen" on a desktop of several monitors is the one that holds the charm, which changes monitor
// only by the user's drag: the reference follows the window the user last moved. Its free area is the
// one X publishes, or where X is told none, the one the session says (session_free_area.h).
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <utility>
#include <vector>

#include "platform/qt/units.h"

namespace zumbelo::platform::qt {

class SceneMonitor {
 public:
  // `sessionFreeAreas`: what the session says is free of its panels, on each output it names.
  explicit SceneMonitor(std::vector<QRect> sessionFreeAreas = {})
      : sessionFreeAreas_(std::move(sessionFreeAreas)) {}
  // The primary monitor until the user moves a window elsewhere.
  ScreenMetrics screen() const;
  // A system move of `moved` logical pixels that left the window at `movedTo`, as the core hears of it;
  // the monitor it stands on becomes the screen.
  QPoint followMove(const QRect& movedTo, QPoint moved);

 private:
  QPointer<QScreen> monitor_;
  std::vector<QRect> sessionFreeAreas_;
};

}  // namespace zumbelo::platform::qt
