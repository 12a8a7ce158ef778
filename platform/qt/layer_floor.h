// The area panels leave free of each output, as a Wayland compositor with layer-shell knows it from
// every panel's exclusive zone: an invisible layer surface on each output, anchored to all four edges
// with no exclusive zone of its own and no input, is configured to exactly that area, and configured
// again whenever a panel comes, goes or changes.
#pragma once

#include <QRect>
#include <QSize>
#include <memory>
#include <optional>

class QScreen;

namespace zumbelo::platform::qt {

class LayerFloor {
 public:
  virtual ~LayerFloor() = default;
  // The free area of the output whose rectangle is `output`, in the monitors' pixels (monitors.h): from
  // its top-left corner and as large as the compositor said; none before it said.
  virtual std::optional<QRect> of(const QRect& output) const = 0;
  // The same of one of Qt's outputs, in its logical pixels.
  virtual std::optional<QSize> freeSize(const QScreen* output) const = 0;
};

// Follows Qt's outputs as they come and go; waits a moment for the first answers. None in a build
// without LayerShellQt.
std::unique_ptr<LayerFloor> MakeLayerFloor();

}  // namespace zumbelo::platform::qt
