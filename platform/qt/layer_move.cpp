/*
 * Drags a layer surface by polling: each round sets the window from the pointer's whole travel
 * since the grab, and the rounds end when the left button is up or the window is gone.
 */
#include "platform/qt/layer_move.h"

#include "platform/qt/layer_surface.h"
#include "platform/qt/qt_window.h"

namespace zumbelo::platform::qt {

std::optional<SystemMove> RunLayerMove(QtWindow& window, std::optional<QPoint> pressedAt) {
  LayerSurface* surface = window.layerSurface();
  if (surface == nullptr || !surface->leftButtonDown()) return std::nullopt;
  const std::weak_ptr<bool> alive = window.lifetime();
  const QPoint before = window.logicalGeometry().topLeft();
  const QPoint grabbedAt = pressedAt.value_or(surface->pointer());
  // The nested loop runs the program's events, which may destroy the window.
  PollUntilDone([&] {
    const auto owner = alive.lock();
    if (!owner || !*owner) return false;
    // Counted from the start, so no error builds up: corner 100, grabbed at 110, pointer at 130
    // gives 120.
    window.moveNative(before + (surface->pointer() - grabbedAt));
    return surface->leftButtonDown();
  });
  const auto owner = alive.lock();
  if (!owner || !*owner) return std::nullopt;
  const QPoint after = window.logicalGeometry().topLeft();
  return SystemMove{before, after, after};
}

}  // namespace zumbelo::platform::qt
