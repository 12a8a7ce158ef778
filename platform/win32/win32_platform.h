// The Windows backend: the toolkit and the system calls on the Windows API alone (user32, gdi32,
// comctl32 for the themed button), with UTF-16 for all text.
//
// Implemented (toolkit, win32_platform.cpp):
// - one hidden window owns every window of the program, so none has a taskbar entry; it also takes
//   the timers and the session's end
// - windows (win32_window.h) in twips at 15 per logical pixel from the screen's top-left corner, the
//   screen being the monitor that holds the charm (platform/common/monitor_layout.h, monitors.h): the
//   whole scene is drawn at that monitor's DPI (scale.h), the primary's until the user drags the charm
//   onto another; a change of DPI or of the monitors (WM_DPICHANGED, WM_DISPLAYCHANGE) cuts and sizes
//   every window anew, though not in the middle of the user's drag
// - the shared random generator (platform/common), reseeded from the performance counter
// - the pump: PeekMessageW / IsDialogMessageW for the open modal dialog / DispatchMessageW, never waits
// - popup menus: a menu tree of AppendMenuW items and submenus run with TrackPopupMenuEx at the pointer,
//   or from the keyboard beside the window asked for, its first item chosen as the Down key chooses it
// - the menu asked for by a later start in this session (AskRunningForMenu), or by this one, once
//   startup is over: a registered message to the hidden window, taken only when it carries nothing
//   else, and none while a modal dialog or a menu is open
// - COM on the UI thread, through which the accessible windows' objects are handed out
// - message boxes: MessageBoxW with OK only and no icon, above the topmost windows, the program's
//   other windows disabled meanwhile
// - ending the process: TerminateProcess; no destructor or handler runs
// - run(): onStart, then GetMessageW until the process ends; a close request to the hidden window,
//   the end of the session (WM_ENDSESSION) and WM_QUIT ask the program to quit
// - timers: SetTimer on the hidden window
// Implemented (system calls, system_calls.cpp), passed straight through:
// - SystemParametersInfoA, SetWindowPos, ReleaseCapture, SendMessageA, GetTickCount; the caption drag
//   (WM_NCLBUTTONDOWN, HTCAPTION) starts no move once the left button is up again
// - Sleep in the cadence win32_api.h states (platform/common/sleep_cadence.h)
// - GetSystemMetrics, in logical pixels (the device value divided by the system's scale); SM_CYFULLSCREEN
//   is the screen's free height below its top less a caption, from its work area, on every monitor
// - ExtCreateRegion on the record's bytes once platform/common finds them well formed; SetWindowRgn
//   scales the region's rectangles to the DPI first and remembers the outline, so a change of scale cuts
//   the window again
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/common/monitor_layout.h"
#include "platform/common/shared_random.h"
#include "platform/common/sleep_cadence.h"
#include "platform/platform.h"
#include "platform/win32/monitors.h"
#include "platform/win32/scale.h"
#include "platform/win32/windows_headers.h"

namespace zumbelo::platform::win32 {

class Win32Window;
class Win32Timer;

class Win32Platform final : public Platform {
 public:
  explicit Win32Platform(HINSTANCE instance);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // Toolkit
  std::unique_ptr<NativeWindow> createWindow(const WindowSpec& props, WindowEvents& events) override;
  float screenWidth() override;
  float screenHeight() override;
  float twipsPerPixelX() override { return static_cast<float>(kTwipsPerLogicalPixel); }
  float twipsPerPixelY() override { return static_cast<float>(kTwipsPerLogicalPixel); }
  double rnd() override { return random_.next(); }
  void randomize() override;
  void doEvents() override;
  const MenuItem* popupMenu(const MenuItem& root, NativeHandle beside) override;
  void messageBox(std::string_view text, std::string_view title) override;
  [[noreturn]] void endProcess() override;
  int run(ApplicationEvents& app) override;

  // Win32Api
  std::int32_t SystemParametersInfoA(std::uint32_t uiAction, std::uint32_t uiParam, std::int32_t* pvParam,
                                     std::uint32_t fWinIni) override;
  std::int32_t GetSystemMetrics(std::int32_t nIndex) override;
  std::int32_t SetWindowPos(NativeHandle hWnd, NativeHandle hWndInsertAfter, std::int32_t X, std::int32_t Y,
                            std::int32_t cx, std::int32_t cy, std::uint32_t uFlags) override;
  std::int32_t ReleaseCapture() override;
  std::intptr_t SendMessageA(NativeHandle hWnd, std::uint32_t Msg, std::uintptr_t wParam,
                             std::intptr_t lParam) override;
  RegionHandle ExtCreateRegion(const XForm* lpx, std::uint32_t nCount, const std::byte* lpData) override;
  std::int32_t SetWindowRgn(NativeHandle hWnd, RegionHandle hRgn, std::int32_t bRedraw) override;
  std::uint32_t GetTickCount() override;
  void Sleep(std::uint32_t dwMilliseconds) override;

  // Startup alone, without the message loop: for tests that look at the windows themselves.
  void start(ApplicationEvents& app);
  // This start asks for the menu too, once startup is over.
  void askForMenuOnceStarted() { menuAskedAtStart_ = true; }
  // Asks the program running in this session for its menu; false when none runs.
  static bool AskRunningForMenu();

  // Used by the windows and timers.
  HINSTANCE instance() const { return instance_; }
  HWND owner() const { return owner_; }
  Scale scale() const { return scale_; }
  // The screen, in device pixels of the virtual desktop.
  const Monitor& screen() const { return screen_; }
  void registerWindow(HWND hwnd, Win32Window& window) { windows_[hwnd] = &window; }
  // A borderless window waits to be moved or shown: it is, at the next Sleep or the next turn of any
  // message loop.
  void sendLater();
  // The windows waiting to be moved or shown go where the program has put them meanwhile.
  void sendPendingWindows();
  void unregisterWindow(HWND hwnd);
  Win32Window* findWindow(HWND hwnd) const;
  UINT_PTR addTimer(Win32Timer& timer);
  void removeTimer(UINT_PTR id) { timers_.erase(id); }
  // Disables every window of the program but `except` until the returned value goes; the windows that
  // were enabled are enabled again.
  std::shared_ptr<void> disableOthers(HWND except);
  // The dialog whose keyboard navigation the pump runs (Enter presses its default button).
  void setModalDialog(HWND dialog) { modalDialog_ = dialog; }
  HWND modalDialog() const { return modalDialog_; }
  void dispatch(MSG& msg);
  void noteMousePress(HWND hwnd) { lastPressed_ = hwnd; }

 private:
  static LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT ownerMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void rescale();
  // Reads the monitors and picks the screen and its scale; true when either changed.
  bool chooseScreen();
  // How far the core hears that a window moved, in logical pixels, from `before` on `screenBefore` at
  // `scaleBefore` to `after` on the screen and at the scale there are now.
  std::pair<int, int> heardMove(const RECT& before, const RECT& after, const Monitor& screenBefore,
                                const Scale& scaleBefore) const;
  void rescaleWindows();
  void quitRequested();

  HINSTANCE instance_;
  HWND owner_ = nullptr;
  MonitorQuery monitors_;
  Monitor screen_;
  Scale scale_;
  std::optional<PixelPoint> charmCentre_;  // where the user last left a window, on a monitor
  bool inSystemMove_ = false;
  SharedRandom random_;
  SleepCadence sleepCadence_;
  ApplicationEvents* app_ = nullptr;
  std::unordered_map<HWND, Win32Window*> windows_;
  bool sendPosted_ = false;
  std::map<UINT_PTR, Win32Timer*> timers_;
  UINT_PTR nextTimer_ = 1;
  HWND modalDialog_ = nullptr;
  HWND lastPressed_ = nullptr;
  bool inMenu_ = false;
  bool menuAskedAtStart_ = false;
  bool comReady_ = false;
};

}  // namespace zumbelo::platform::win32
