// A borderless window of the scene is shown where it last stood and moved in the same frame, as a burst
// launches its sparks: on the screen it must first appear where the frame put it.
#include "platform/win32/windows_headers.h"
// The interface first, then <windows.h>: windows_headers.h must come before any other include.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "contract/backend_driver.h"
#include "platform/win32/win32_platform.h"

namespace zumbelo::test {
namespace {

class NoEvents : public platform::WindowEvents {
 public:
  void onMouseDown(std::int16_t) override {}
  void onCloseRequest() override {}
  void onMovedBySystem(int, int) override {}
};

TEST(BorderlessWindow, ShownAndMovedInOneFrameAppearsOnlyWhereItWasMoved) {
  platform::win32::Win32Platform platform{GetModuleHandleW(nullptr)};
  NoEvents events;
  platform::WindowSpec props;
  props.name = "Spark";
  props.design = {0, 0, 600, 600};
  props.unmanaged = true;
  const std::unique_ptr<platform::NativeWindow> window = platform.createWindow(props, events);
  const auto hwnd = reinterpret_cast<HWND>(window->handle());

  window->show();
  EXPECT_TRUE(window->isVisible()) << "the program sees it shown at once";
  EXPECT_FALSE(IsWindowVisible(hwnd)) << "on the screen at its old place before the frame moved it";
  window->setGeometry({3000, 3000, 600, 600});
  platform.Sleep(1);
  ASSERT_TRUE(IsWindowVisible(hwnd)) << "not on the screen once the frame waits";
  RECT at;
  GetWindowRect(hwnd, &at);
  EXPECT_GT(at.left, 0) << "shown at the screen's corner, where it stood";
  EXPECT_GT(at.top, 0);

  window->hide();
  window->show();
  window->hide();
  PumpUntil(
      platform, [] { return false; }, 20);
  EXPECT_FALSE(IsWindowVisible(hwnd)) << "hidden again before the wait, it must stay hidden";
  EXPECT_FALSE(window->isVisible());

  // Any turn of a message loop shows it too, as the program's idle loop does after a handler.
  window->show();
  EXPECT_TRUE(PumpUntil(
      platform, [&] { return IsWindowVisible(hwnd) != FALSE; }, 5000))
      << "a message loop's turn did not show it";
}

// The moves Windows makes of one window, as WM_WINDOWPOSCHANGED tells the window of each.
class MoveCounter {
 public:
  explicit MoveCounter(HWND window) {
    watched_ = window;
    moves_ = 0;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
  }
  ~MoveCounter() { UnhookWindowsHookEx(hook_); }
  MoveCounter(const MoveCounter&) = delete;
  MoveCounter& operator=(const MoveCounter&) = delete;
  bool hooked() const { return hook_ != nullptr; }
  int moves() const { return moves_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->hwnd == watched_ && sent->message == WM_WINDOWPOSCHANGED &&
        (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_NOMOVE) == 0)
      ++moves_;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline HWND watched_ = nullptr;
  static inline int moves_ = 0;
  HHOOK hook_ = nullptr;
};

// A frame sets a window's left and then its top, as the bean's tick does: the window moves once, at the
// frame's wait, to where both put it.
TEST(BorderlessWindow, AFramesMoveIsOneMoveAtItsWait) {
  platform::win32::Win32Platform platform{GetModuleHandleW(nullptr)};
  NoEvents events;
  platform::WindowSpec props;
  props.name = "Beans(1)";
  props.design = {0, 0, 300, 300};
  props.unmanaged = true;
  const std::unique_ptr<platform::NativeWindow> window = platform.createWindow(props, events);
  const auto hwnd = reinterpret_cast<HWND>(window->handle());
  window->show();
  platform.Sleep(1);
  MoveCounter counter(hwnd);
  ASSERT_TRUE(counter.hooked());

  for (int frame = 1; frame <= 3; ++frame) {
    const float left = 1500.0f * static_cast<float>(frame);
    window->setGeometry({left, 0, 300, 300});
    window->setGeometry({left, 1500, 300, 300});
    EXPECT_EQ(counter.moves(), frame - 1) << "moved before frame " << frame << " waited";
    platform.Sleep(1);
    EXPECT_EQ(counter.moves(), frame) << "frame " << frame << " moved it as often";
    RECT at;
    GetWindowRect(hwnd, &at);
    const int scale = platform.scale().dpi;
    EXPECT_EQ(at.left, platform.screen().bounds.left + 100 * frame * scale / 96) << "frame " << frame;
    EXPECT_EQ(at.top, platform.screen().bounds.top + 100 * scale / 96) << "frame " << frame;
  }

  // The program measures the window as it made it, before the wait too.
  window->setGeometry({0, 0, 600, 300});
  EXPECT_FLOAT_EQ(window->innerWidth(), 600);
  EXPECT_TRUE(PumpUntil(
      platform, [&] { return counter.moves() == 4; }, 5000))
      << "a message loop's turn did not move it";
}

class HeardMoves : public NoEvents {
 public:
  void onMovedBySystem(int dx, int dy) override {
    this->dx += dx;
    this->dy += dy;
    ++count;
  }
  int dx = 0, dy = 0, count = 0;
};

// The monitors change (one unplugged, the screen made smaller) and leave the charm partly off every
// monitor: it comes back onto the nearest one, its bottom as high above the floor as when it first
// showed, and the core hears of the move as of a drag. A window still wholly on a monitor stays. Wine
// sends no message when its X screen changes (docs/windows.md): the test sends Windows' own.
TEST(BorderlessWindow, AWindowNoMonitorShowsWholeComesBackWhenTheMonitorsChange) {
  platform::win32::Win32Platform platform{GetModuleHandleW(nullptr)};
  HeardMoves events;
  platform::WindowSpec props;
  props.name = "frmHand";
  props.design = {7440, 6000, 495, 915};
  const std::unique_ptr<platform::NativeWindow> window = platform.createWindow(props, events);
  const auto hwnd = reinterpret_cast<HWND>(window->handle());
  window->show();
  platform.Sleep(1);
  RECT home;
  GetWindowRect(hwnd, &home);
  const auto& screen = platform.screen();
  const int aboveFloor = screen.work.bottom - home.bottom;

  // As the screen shrank under it: three pixels of it left on the monitor.
  const int width = home.right - home.left;
  SetWindowPos(hwnd, nullptr, screen.bounds.right - 3, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(platform.owner(), WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.bounds.right, screen.bounds.bottom));
  RECT back;
  GetWindowRect(hwnd, &back);
  EXPECT_EQ(back.right, screen.work.right) << "not back onto the monitor, as near as it can";
  EXPECT_EQ(back.bottom, screen.work.bottom - aboveFloor) << "not on the floor line as at the start";
  EXPECT_EQ(back.right - back.left, width);
  EXPECT_EQ(events.count, 1);
  const int scale = platform.scale().dpi;
  EXPECT_EQ(events.dx, static_cast<int>(std::nearbyint((back.left - home.left) * 96.0 / scale)));
  EXPECT_EQ(events.dy, static_cast<int>(std::nearbyint((back.top - home.top) * 96.0 / scale)));

  // Wholly on the monitor: it stays.
  SendMessageW(platform.owner(), WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.bounds.right, screen.bounds.bottom));
  RECT still;
  GetWindowRect(hwnd, &still);
  EXPECT_TRUE(EqualRect(&still, &back));
  EXPECT_EQ(events.count, 1);
}

}  // namespace
}  // namespace zumbelo::test
