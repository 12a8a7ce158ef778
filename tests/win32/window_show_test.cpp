// A borderless window of the scene is shown where it last stood and moved in the same frame, as a burst
// launches its sparks: on the screen it must first appear where the frame put it.
#include "platform/win32/windows_headers.h"
// The interface first, then <windows.h>: windows_headers.h must come before any other include.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zumbelo::test
