// The Linux desktop backend: the toolkit and the system calls on Qt 6 Widgets, for X11 (and Wayland
// sessions through XWayland, since the program places its windows at absolute positions).
//
// Implemented (toolkit, qt_platform.cpp):
// - windows (qt_window.h), the charm's monitor in twips (units.h, monitors.cpp), Japanese faces (fonts.h);
//   hidden windows kept hidden (stray_map_guard.h); the echo of unmanaged windows' moves and states
//   spared Qt (own_echo_filter.h)
// - the shared random generator; a reseed mixes in the wall clock
// - the pump: the moves held back (qt_window.h) are sent, then QCoreApplication::processEvents, which
//   never waits, then a flush of the X requests
// - popup menus: a QMenu tree run with exec() at the pointer, submenus and separators included
// - message boxes: a QMessageBox with OK only and no icon, kept above topmost windows
// - ending the process: X requests flushed, then _Exit(0); no destructor or handler runs
// - run(): onStart just before the event loop starts; SIGTERM, SIGINT and SIGHUP (quit_signals.h) ask the
//   program to quit; the session's end closes its windows, which ends it (a request to commit data
//   does not)
// Implemented (system calls, win32_calls.cpp):
// - SPI_GET/SETDRAGFULLWINDOWS kept in platform/common: X11 has no such setting, window managers move
//   whole windows
// - SM_CYFULLSCREEN and SM_CYCAPTION that add up to the height of the area panels leave free
// - SetWindowPos(HWND_TOPMOST, SWP_NOMOVE | SWP_NOSIZE [| SWP_SHOWWINDOW]) only (platform/common)
// - ReleaseCapture drops Qt's mouse grab; SendMessageA(WM_NCLBUTTONDOWN, HTCAPTION) runs move_loop.h
// - ExtCreateRegion (identity or no transform) keeps the parsed rectangles in platform/common's table;
//   SetWindowRgn makes them the window's mask and always frees the region
// - GetTickCount from the monotonic clock; Sleep blocks the UI thread, X flushed within the time asked,
//   the sleeps of one handler in the cadence they ask for (sleep_cadence.h)
// Anything else answers 0.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/common/region_table.h"
#include "platform/common/shared_random.h"
#include "platform/common/stored_drag_setting.h"
#include "platform/platform.h"
#include "platform/qt/own_echo_filter.h"
#include "platform/qt/sleep_cadence.h"
#include "platform/qt/stray_map_guard.h"
#include "platform/qt/units.h"
#include "platform/qt/x11_session.h"

namespace zumbelo::platform::qt {

class QtWindow;

// Settings Qt reads before the application object exists: the screen's scale as it is (125 % as 1.25,
// from Xft.dpi or QT_SCALE_FACTOR), so the whole scene grows uniformly, as a scaled desktop shows a
// program written for 96 dpi: the core sees 15 twips per logical pixel, Qt draws pictures and outlines
// nearest-neighbour and text at the device's resolution. Call before creating QApplication (the program
// picks its platform first, desktop_claim.h).
void PrepareApplication();

class QtPlatform final : public Platform {
 public:
  QtPlatform();  // needs the QApplication
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // Toolkit
  std::unique_ptr<NativeWindow> createWindow(const WindowSpec& props, WindowEvents& events) override;
  float screenWidth() override;
  float screenHeight() override;
  float twipsPerPixelX() override;
  float twipsPerPixelY() override;
  double rnd() override;
  void randomize() override;
  void doEvents() override;
  const MenuItem* popupMenu(const MenuItem& root) override;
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

  // Used by the windows.
  // The monitor that holds the charm: "the screen" of every rule (monitors.cpp).
  ScreenMetrics screen() const;
  const X11Session& x11() const { return x11_; }
  // A new window's handle, a number of the backend's own: the X window comes later (qt_window.h).
  NativeHandle registerWindow(QtWindow& window);
  void unregisterWindow(NativeHandle handle) { windows_.erase(handle); }
  QtWindow* findWindow(NativeHandle handle) const;
  // The window's X window, once it has one.
  void registerNativeWindow(WId id, QtWindow& window) { nativeWindows_[id] = &window; }
  void unregisterNativeWindow(WId id) { nativeWindows_.erase(id); }
  QtWindow* findNativeWindow(WId id) const;
  // A window holds back a move until the next pump, sleep or idle moment.
  void geometryPending() { geometryPending_ = true; }
  // Sends every move held back; called before the program pumps, sleeps, ends or waits for events.
  void flushGeometry();
  // Registers the Japanese faces (fonts.h) before the first text is measured or drawn. That takes
  // fontconfig a while, so it waits until the charm is on its way to the screen: the first idle moment
  // after the start, or the first text before it.
  void ensureFonts();
  // Where the left button last went down on one of the windows, logical pixels of the virtual desktop:
  // the point a move it starts is measured from, however late the press is handled.
  void leftPressedAt(QPoint at) { leftPress_ = at; }

 private:
  // A system move of `moved` pixels, which left the window at `movedTo`, as the core hears of it:
  // measured from the monitor the window now stands on, which becomes the screen of every rule
  // (monitors.cpp).
  QPoint followMove(const QRect& movedTo, QPoint moved);

  X11Session x11_;
  StrayMapGuard strayMapGuard_;
  OwnEchoFilter ownEchoFilter_;
  SharedRandom random_;
  std::unordered_map<NativeHandle, QtWindow*> windows_;
  NativeHandle lastHandle_ = 0;
  std::unordered_map<WId, QtWindow*> nativeWindows_;
  RegionTable regions_;
  bool moving_ = false;
  std::optional<QPoint> leftPress_;
  // Where the window the user last moved stands; the primary monitor until then.
  QPointer<QScreen> monitor_;
  bool geometryPending_ = false;
  QMetaObject::Connection idleFlush_;
  SleepCadence sleepCadence_;
  bool fontsReady_ = false;
  // What a Linux desktop does anyway: windows move with their contents.
  StoredDragSetting dragSetting_{1};
};

}  // namespace zumbelo::platform::qt
