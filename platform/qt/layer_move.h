// The system's move loop for a layer surface, which no compositor moves: the program moves it itself
// every 10 ms, keeping the pointer's offset to it as at the press, until the left button comes up. The
// press's implicit grab keeps the pointer's motion coming to the surface all the while.
#pragma once

#include <QPoint>
#include <optional>

#include "platform/qt/move_loop.h"

namespace zumbelo::platform::qt {

class QtWindow;

// `pressedAt`: where the left button went down, logical pixels; where the pointer is now when unknown.
// A button already up moves nothing, and a window destroyed during the move gives no move.
std::optional<SystemMove> RunLayerMove(QtWindow& window, std::optional<QPoint> pressedAt);

}  // namespace zumbelo::platform::qt
