#include "app/geometry.h"

#include "app/form.h"
#include "app/numbers.h"
#include "app/scene.h"

namespace zumbelo {

namespace w = platform::win32_api;

std::int32_t FloorY(Scene& scene) {
  platform::Platform& p = scene.platform();
  const double t = p.twipsPerPixelY();
  const std::int32_t a = p.GetSystemMetrics(w::SM_CYFULLSCREEN);
  const std::int32_t b = p.GetSystemMetrics(w::SM_CYCAPTION);
  // Added in double: two metrics near the 32-bit limit must not overflow.
  const double uncovered = static_cast<double>(a) + b;
  return nearest(t * uncovered);
}

bool SetTopmost(Scene& scene, platform::NativeHandle handle) {
  return scene.platform().SetWindowPos(handle, w::HWND_TOPMOST, 0, 0, 0, 0,
                                       w::SWP_NOSIZE | w::SWP_NOMOVE | w::SWP_SHOWWINDOW) != 0;
}

void DragWindow(Scene& scene, Form& window, std::int16_t button) {
  if (button != platform::mouse::kLeft) return;
  platform::Platform& p = scene.platform();
  p.ReleaseCapture();
  // A borderless window has no caption: pretend the press landed on one, and the system moves it.
  p.SendMessageA(window.hWnd(), w::WM_NCLBUTTONDOWN, w::HTCAPTION, 0);
}

float CenteredLeft(Scene& scene, float width) {
  const std::int32_t d = nearest(double{scene.platform().screenWidth()} - width);
  return single(d / 2);
}

}  // namespace zumbelo
