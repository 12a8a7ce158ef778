// Keeps hidden windows hidden whatever the window manager does.
//
// Implemented:
// - a window shown and hidden at once (the beans at load) may be mapped by the window manager only after
//   the program hid it: icewm then leaves its frame up, weston's XWayland the window itself, as a stray
//   picture over the desktop that swallows presses. A map the X server reports for a window the program
//   holds hidden is answered by withdrawing it again, now that the window manager knows it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

#include "platform/qt/x11_session.h"

namespace zumbelo::platform::qt {

class StrayMapGuard final : public QAbstractNativeEventFilter {
 public:
  // shouldBeHidden tells whether an X window is one of the program's, held hidden.
  StrayMapGuard(const X11Session& x11, std::function<bool(WId)> shouldBeHidden);
  ~StrayMapGuard() override;
  StrayMapGuard(const StrayMapGuard&) = delete;
  StrayMapGuard& operator=(const StrayMapGuard&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  const X11Session& x11_;
  std::function<bool(WId)> shouldBeHidden_;
};

}  // namespace zumbelo::platform::qt
