// "The screen" on a desktop of several monitors: the one that holds the charm. Its size is the screen's
// size, its edges the walls, its free area gives the floor line, and positions in twips count from its
// top-left corner. The charm changes monitor only by the user's drag, so the reference follows the
// window the user last moved, and the core hears that move measured from the new monitor.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>

#include "platform/qt/units.h"

namespace zumbelo::platform::qt {

class SceneMonitor {
 public:
  // The primary monitor until the user moves a window elsewhere.
  ScreenMetrics screen() const;
  // A system move of `moved` logical pixels that left the window at `movedTo`, as the core hears of it;
  // the monitor it stands on becomes the screen.
  QPoint followMove(const QRect& movedTo, QPoint moved);

 private:
  QPointer<QScreen> monitor_;
};

}  // namespace zumbelo::platform::qt
