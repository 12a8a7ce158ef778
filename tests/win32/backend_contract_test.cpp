// The backend contract on the Windows API. A press is a button message posted to the window, as the
// system queues one for the window under the pointer; what the desktop shows is asked of the system.
#include "platform/win32/windows_headers.h"
// The interface first, then <windows.h>: windows_headers.h must come before any other include.

#include "contract/backend_contract.h"
#include "platform/win32/win32_platform.h"

namespace zumbelo::test {
namespace {

class Win32Driver final : public BackendDriver {
 public:
  platform::Platform& platform() override { return platform_; }

  bool runUntil(const std::function<bool()>& done, int ms) override { return PumpUntil(platform_, done, ms); }

  void press(platform::NativeWindow& window, const platform::TwipsRect&, std::int16_t button) override {
    const UINT message = button == 1 ? WM_LBUTTONDOWN : button == 2 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    const WPARAM keys = button == 1 ? MK_LBUTTON : button == 2 ? MK_RBUTTON : MK_MBUTTON;
    PostMessageW(reinterpret_cast<HWND>(window.handle()), message, keys, MAKELPARAM(5, 5));
  }
  void requestClose(platform::NativeWindow& window, const platform::TwipsRect&) override {
    PostMessageW(reinterpret_cast<HWND>(window.handle()), WM_CLOSE, 0, 0);
  }
  void busy(int ms) override { SpinFor(ms); }

  std::optional<platform::Rect32> shownAt(platform::NativeWindow& window, std::string_view) override {
    const HWND hwnd = reinterpret_cast<HWND>(window.handle());
    RECT r;
    if (!IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &r)) return std::nullopt;
    return platform::Rect32{r.left, r.top, r.right, r.bottom};
  }
  // The first window shown in the system's order from the top.
  bool aboveAllOthers(platform::NativeWindow& window, std::string_view) override {
    HWND top = GetTopWindow(nullptr);
    while (top != nullptr && !IsWindowVisible(top)) top = GetWindow(top, GW_HWNDNEXT);
    return top == reinterpret_cast<HWND>(window.handle());
  }
  bool outlined(platform::NativeWindow& window, std::string_view) override {
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(reinterpret_cast<HWND>(window.handle()), region);
    DeleteObject(region);
    return kind != ERROR;
  }

 private:
  platform::win32::Win32Platform platform_{GetModuleHandleW(nullptr)};
};

INSTANTIATE_TEST_SUITE_P(Windows, BackendContract,
                         testing::Values(BackendUnderTest{"Windows",
                                                          [] { return std::make_unique<Win32Driver>(); }}),
                         BackendContractName);

}  // namespace
}  // namespace zumbelo::test
