// zumbelo.exe from outside, as a user's desktop sees it: started as a process of its own, driven with
// window messages, its drag setting read back from the registry, a screenshot kept at each stage.
//
// Where Wine and Windows differ, the checks hold on both:
// - Wine gives SM_CYFULLSCREEN as the screen height + 11 whatever the work area, so the floor line (and
//   with it the slip) sits lower than on Windows: the slip is found by its size, not its place.
// - A window shown without activating is not managed by the X window manager under Wine: nothing here
//   depends on the window manager.
// - Without Windows' fonts Wine draws the menu and slip in the IPA faces the test prefix links in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "stored_drag_setting.h"

namespace {

using Clock = std::chrono::steady_clock;

// Device pixels at the desktop's scale: the program counts 15 twips a logical pixel, and a logical
// pixel is dpi / 96 device pixels a side. This process sees device pixels too (EndToEnd's SetUp).
SIZE Scaled(SIZE logical) {
  const int dpi = static_cast<int>(GetDpiForSystem());
  return {MulDiv(logical.cx, dpi, 96), MulDiv(logical.cy, dpi, 96)};
}
SIZE CharmSize() {
  return Scaled({33, 61});  // 495 x 915 twips
}
SIZE SlipSize() {
  return Scaled({42, 112});  // 630 x 1680 twips
}

std::wstring ExeDirectory() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

template <typename Done>
bool WaitFor(Done done, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::vector<HWND> TopLevelWindowsOf(DWORD pid) {
  struct Search {
    DWORD pid;
    std::vector<HWND> found;
  } search{pid, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == s->pid) s->found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

SIZE SizeOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// What the program shows, for a failure's message.
std::string Describe(DWORD pid) {
  std::ostringstream text;
  text << "dpi " << GetDpiForSystem() << "; visible:";
  for (HWND hwnd : TopLevelWindowsOf(pid)) {
    if (!IsWindowVisible(hwnd)) continue;
    const SIZE s = SizeOf(hwnd);
    text << ' ' << s.cx << 'x' << s.cy;
  }
  return text.str();
}

// A visible window of the program with this size, or none.
HWND VisibleWindow(DWORD pid, const wchar_t* cls, SIZE size = {0, 0}) {
  for (HWND hwnd : TopLevelWindowsOf(pid)) {
    if (!IsWindowVisible(hwnd) || ClassOf(hwnd) != cls) continue;
    const SIZE s = SizeOf(hwnd);
    if (size.cx == 0 || (s.cx == size.cx && s.cy == size.cy)) return hwnd;
  }
  return nullptr;
}

// The whole screen as a BMP file under the build tree; the test stage turns it into a PNG.
void Screenshot(const std::string& name) {
  const int w = GetSystemMetrics(SM_CXSCREEN);
  const int h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  const DWORD row = static_cast<DWORD>((w * 3 + 3) & ~3);
  BITMAPFILEHEADER file{0x4D42,
                        static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + row * h), 0,
                        0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  const std::wstring dir = ExeDirectory() + L"..\\windows-screenshots\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  const UINT dpi = GetDpiForSystem();
  const std::string stem = dpi == USER_DEFAULT_SCREEN_DPI ? name : name + "-" + std::to_string(dpi) + "dpi";
  const std::wstring path = dir + std::wstring(stem.begin(), stem.end()) + L".bmp";
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(row * h));
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

class Zumbelo {
 public:
  Zumbelo() {
    std::wstring command = L"\"" + ExeDirectory() + L"zumbelo.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = Clock::now();
    ok_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &process_) != FALSE;
  }
  ~Zumbelo() {
    if (!ok_) return;
    if (running()) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  bool started() const { return ok_; }
  DWORD pid() const { return process_.dwProcessId; }
  bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
  bool exitsWithin(int ms) const {
    return WaitForSingleObject(process_.hProcess, static_cast<DWORD>(ms)) == 0;
  }
  DWORD exitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  HWND charm() const { return VisibleWindow(pid(), L"Zumbelo", CharmSize()); }
  HWND waitForCharm() {
    HWND found = nullptr;
    WaitFor([&] { return (found = charm()) != nullptr; }, 20000);
    if (found == nullptr) ADD_FAILURE() << "no charm: " << Describe(pid());
    if (found != nullptr)
      std::printf(
          "start to charm: %lld ms\n",
          static_cast<long long>(
              std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count()));
    return found;
  }
  HWND menu() const { return VisibleWindow(pid(), L"#32768"); }

 private:
  PROCESS_INFORMATION process_{};
  Clock::time_point started_;
  bool ok_ = false;
};

// A right press on the charm, as the mouse gives it; the popup menu follows.
HWND OpenMenu(const Zumbelo& z) {
  PostMessageW(z.charm(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 20));
  HWND menu = nullptr;
  WaitFor([&] { return (menu = z.menu()) != nullptr; }, 5000);
  return menu;
}

void Key(HWND menu, WORD key) {
  PostMessageW(menu, WM_KEYDOWN, key, 0);
  PostMessageW(menu, WM_KEYUP, key, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// The keyboard walks the menu as a user's would: down to an item, Enter to run it.
void PickExit(HWND menu) {
  for (int i = 0; i < 3; ++i) Key(menu, VK_DOWN);  // 何を占うの？, バージョン情報, 終了
  Key(menu, VK_RETURN);
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2); }
  void TearDown() override { SetDragSetting(before_); }
  // Starts from a known setting, read back from the profile.
  void StartWith(int setting) {
    SetDragSetting(setting);
    ASSERT_EQ(StoredDragSetting(), setting);
  }
  int before_ = StoredDragSetting();
};

TEST_F(EndToEnd, ADrawRunsToTheRisenSlipAndTheMenusExitPutsTheSettingBack) {
  StartWith(0);
  Zumbelo z;
  ASSERT_TRUE(z.started());
  ASSERT_NE(z.waitForCharm(), nullptr);
  EXPECT_EQ(StoredDragSetting(), 1) << "on while the program runs";
  Screenshot("draw-1-charm");

  HWND menu = OpenMenu(z);
  ASSERT_NE(menu, nullptr);
  Screenshot("draw-2-menu");
  Key(menu, VK_DOWN);   // 何を占うの？
  Key(menu, VK_RIGHT);  // its submenu, at 運勢
  Screenshot("draw-3-submenu");
  Key(z.menu(), VK_RETURN);

  // The slip rises at the end of the draw and stays.
  HWND slip = nullptr;
  ASSERT_TRUE(
      WaitFor([&] { return (slip = VisibleWindow(z.pid(), L"Zumbelo", SlipSize())) != nullptr; }, 20000));
  RECT last{};
  int still = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        RECT now;
        GetWindowRect(slip, &now);
        still = EqualRect(&now, &last) ? still + 1 : 0;
        last = now;
        return still >= 25;  // half a second without moving
      },
      20000));
  EXPECT_TRUE(IsWindowVisible(slip));
  Screenshot("draw-4-slip");

  menu = OpenMenu(z);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(IsWindowVisible(slip)) << "a press puts the slip away";
  PickExit(menu);
  ASSERT_TRUE(z.exitsWithin(10000));
  EXPECT_EQ(z.exitCode(), 0u);
  EXPECT_EQ(StoredDragSetting(), 0);
  Screenshot("draw-5-ended");
}

TEST_F(EndToEnd, StartedWithTheSettingOnItIsOnAfterTheMenusExit) {
  StartWith(1);
  Zumbelo z;
  ASSERT_NE(z.waitForCharm(), nullptr);
  EXPECT_EQ(StoredDragSetting(), 1);

  // The version dialog on the way: modal, its default button taking Enter.
  HWND menu = OpenMenu(z);
  ASSERT_NE(menu, nullptr);
  Key(menu, VK_DOWN);
  Key(menu, VK_DOWN);  // バージョン情報
  Key(menu, VK_RETURN);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND hwnd : TopLevelWindowsOf(z.pid()))
          if (IsWindowVisible(hwnd) && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
            dialog = hwnd;
        return dialog != nullptr;
      },
      5000));
  EXPECT_FALSE(IsWindowEnabled(z.charm())) << "the charm takes no input while the dialog is up";
  EXPECT_NE(GetWindow(dialog, GW_OWNER), nullptr) << "an owned dialog has no taskbar entry";
  Screenshot("on-1-version-dialog");
  HWND ok = FindWindowExW(dialog, nullptr, L"Button", nullptr);
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(ok, WM_KEYUP, VK_RETURN, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000));
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(z.charm()) != FALSE; }, 5000));

  menu = OpenMenu(z);
  ASSERT_NE(menu, nullptr);
  Screenshot("on-2-menu");
  PickExit(menu);
  ASSERT_TRUE(z.exitsWithin(10000));
  EXPECT_EQ(StoredDragSetting(), 1);
}

TEST_F(EndToEnd, ACloseRequestEndsTheProgramAndPutsTheSettingBack) {
  StartWith(0);
  Zumbelo z;
  ASSERT_NE(z.waitForCharm(), nullptr);
  EXPECT_EQ(StoredDragSetting(), 1);
  Screenshot("close-1-charm");
  PostMessageW(z.charm(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(z.exitsWithin(10000));
  EXPECT_EQ(StoredDragSetting(), 0);
  Screenshot("close-2-ended");
}

TEST_F(EndToEnd, TheEndOfTheSessionEndsTheProgramAndPutsTheSettingBack) {
  StartWith(0);
  Zumbelo z;
  HWND charm = z.waitForCharm();
  ASSERT_NE(charm, nullptr);
  EXPECT_EQ(StoredDragSetting(), 1);
  DWORD_PTR agrees = 0;
  ASSERT_NE(
      SendMessageTimeoutW(charm, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &agrees),
      0);
  EXPECT_EQ(agrees, static_cast<DWORD_PTR>(TRUE));
  EXPECT_TRUE(z.running()) << "asking is not yet the end";
  EXPECT_EQ(StoredDragSetting(), 1);
  Screenshot("session-1-asked");
  PostMessageW(charm, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  ASSERT_TRUE(z.exitsWithin(10000));
  EXPECT_EQ(StoredDragSetting(), 0);
}

TEST_F(EndToEnd, ASecondCopyLeavesTheFirstAloneAndEndsAtOnce) {
  StartWith(0);
  Zumbelo first;
  ASSERT_NE(first.waitForCharm(), nullptr);
  {
    Zumbelo second;
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.exitsWithin(10000));
    EXPECT_EQ(second.exitCode(), 0u);
  }
  EXPECT_TRUE(first.running());
  EXPECT_NE(first.charm(), nullptr);
  EXPECT_EQ(StoredDragSetting(), 1) << "the second copy must not put back what the first turned on";
  Screenshot("second-1-first-alone");
  PostMessageW(first.charm(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(first.exitsWithin(10000));
  EXPECT_EQ(StoredDragSetting(), 0);
}

}  // namespace
