// A build without LayerShellQt: the program always runs on X11, and makes no layer surfaces.
#include "platform/qt/layer_floor.h"
#include "platform/qt/layer_surface.h"
#include "platform/qt/platform_choice.h"

namespace zumbelo::platform::qt {

bool CompositorOffersLayerShell() {
  return false;
}

std::unique_ptr<LayerSurface> MakeLayerSurface(const QString&, LayerInput) {
  return nullptr;
}

std::unique_ptr<LayerFloor> MakeLayerFloor() {
  return nullptr;
}

}  // namespace zumbelo::platform::qt
