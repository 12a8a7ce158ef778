// The system calls of QtPlatform. Each keeps the Windows call's contract on X11; what X11 cannot mean
// answers 0.
#include <QWidget>
#include <chrono>
#include <utility>

#include "platform/common/window_pos.h"
#include "platform/qt/layer_move.h"
#include "platform/qt/move_loop.h"
#include "platform/qt/qt_platform.h"

namespace zumbelo::platform::qt {

std::int32_t QtPlatform::SystemParametersInfoA(std::uint32_t uiAction, std::uint32_t uiParam,
                                               std::int32_t* pvParam, std::uint32_t) {
  // X11 has no system-wide setting for this: window managers move whole windows.
  return dragSetting_.SystemParametersInfo(uiAction, uiParam, pvParam);
}

std::int32_t QtPlatform::GetSystemMetrics(std::int32_t nIndex) {
  const FloorMetrics floor = FloorMetricsOf(screen());
  switch (nIndex) {
    case win32_api::SM_CYFULLSCREEN:
      return floor.cyFullScreen;
    case win32_api::SM_CYCAPTION:
      return floor.cyCaption;
    default:
      return 0;
  }
}

std::int32_t QtPlatform::SetWindowPos(NativeHandle hWnd, NativeHandle hWndInsertAfter, std::int32_t,
                                      std::int32_t, std::int32_t, std::int32_t, std::uint32_t uFlags) {
  QtWindow* window = findWindow(hWnd);
  if (window == nullptr || !IsTopmostInPlace(hWndInsertAfter, uFlags)) return 0;
  window->makeTopmost();
  if (ShowsWindow(uFlags)) window->show();
  return 1;
}

std::int32_t QtPlatform::ReleaseCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  x11_.ungrabPointer();  // the grab a press on a borderless window holds until its release
  return 1;
}

std::intptr_t QtPlatform::SendMessageA(NativeHandle hWnd, std::uint32_t Msg, std::uintptr_t wParam,
                                       std::intptr_t) {
  QtWindow* window = findWindow(hWnd);
  if (window == nullptr || window->isDialog() || Msg != win32_api::WM_NCLBUTTONDOWN ||
      wParam != win32_api::HTCAPTION)
    return 0;
  // One move at a time: a press that arrives during a move belongs to that move.
  if (moving_) return 0;
  QtWindow& moved = *window;
  WindowEvents& events = moved.events();
  sendChanges();
  x11_.flush();  // the move starts from where the program put the window
  moving_ = true;
  const std::optional<QPoint> pressedAt = std::exchange(leftPress_, std::nullopt);
  const std::optional<SystemMove> move =
      moved.isLayer() ? RunLayerMove(moved, pressedAt) : RunMoveLoop(moved, x11_, router_, pressedAt);
  moving_ = false;
  // The monitors that changed during the move are followed from where it left the window.
  const auto followChanges = [this] {
    if (std::exchange(monitorsChangedInMove_, false)) followMonitors();
  };
  // The move's nested loop may have let the window go; only a window still there hears of its move.
  if (!move || move->distance().isNull() || findWindow(hWnd) != window) {
    followChanges();
    return 0;
  }
  const double scaleBefore = screen().scale;
  const QPoint heard =
      monitor_.followMove(QRect(move->toNative, moved.nativeGeometry().size()), move->distance());
  moved.movedTo(move->to, move->toNative);
  // On a monitor of another scale the whole scene is drawn at that one.
  if (screen().scale != scaleBefore) {
    for (const auto& [handle, each] : windows_) each->rescale();
  }
  if (!heard.isNull()) events.onMovedBySystem(heard.x(), heard.y());
  followChanges();
  return 0;
}

RegionHandle QtPlatform::ExtCreateRegion(const XForm* lpx, std::uint32_t nCount, const std::byte* lpData) {
  return regions_.create(lpx, nCount, lpData);
}

std::int32_t QtPlatform::SetWindowRgn(NativeHandle hWnd, RegionHandle hRgn, std::int32_t) {
  // The region is the system's from here on, whether the call works or not.
  std::optional<StoredRegion> region = regions_.take(hRgn);
  QtWindow* window = findWindow(hWnd);
  if (window == nullptr) return 0;
  if (hRgn == 0) return window->setOutline(std::nullopt) ? 1 : 0;
  if (!region) return 0;
  return window->setOutline(std::move(region->rects)) ? 1 : 0;
}

std::uint32_t QtPlatform::GetTickCount() {
  // The program measures its own time from here: the next sleep counts from its call.
  sleepCadence_.restart();
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  // Wraps after 49.7 days, as the Windows count does.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void QtPlatform::Sleep(std::uint32_t dwMilliseconds) {
  // What the program drew and moved must be on the screen while it sleeps.
  sleepCadence_.sleep(dwMilliseconds, [this] {
    sendChanges();
    x11_.flush();
  });
}

}  // namespace zumbelo::platform::qt
