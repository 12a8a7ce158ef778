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

}  // namespace
}  // namespace zumbelo::test
