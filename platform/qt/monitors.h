// "The screen" on a desktop of several monitors is the one that holds the charm, which changes monitor
// only by the user's drag: the reference follows the window the user last moved. Its free area is the
// one X publishes, or where X is told none, the one the session or the docks say (session_free_area.h).
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <functional>
#include <optional>
#include <utility>

#include "platform/qt/units.h"

namespace zumbelo::platform::qt {

class SceneMonitor {
 public:
  // What is free of a monitor (both in X's pixels) where X publishes no work area; none keeps Qt's.
  using FreeArea = std::function<std::optional<QRect>(const QRect& monitor)>;
  explicit SceneMonitor(FreeArea freeArea = {}) : freeArea_(std::move(freeArea)) {}
  // The primary monitor until the user moves a window elsewhere.
  ScreenMetrics screen() const;
  // A system move of `moved` logical pixels that left the window at `movedTo`, as the core hears of it;
  // the monitor it stands on becomes the screen.
  QPoint followMove(const QRect& movedTo, QPoint moved);

 private:
  QPointer<QScreen> monitor_;
  FreeArea freeArea_;
};

}  // namespace zumbelo::platform::qt
