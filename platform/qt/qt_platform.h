// The Linux desktop backend (X11, and Wayland sessions through XWayland): the borderless windows on
// xcb (platform/x11/), and Qt for what it does well: the event loop, menus, dialogs, text into pictures.
//
// Implemented (toolkit, qt_platform.cpp):
// - windows (qt_window.h): borderless ones on X windows of their own, dialogs on Qt;
//   the scene's monitor in twips (units.h, monitors.h), Japanese faces (fonts.h)
// - X events of the borderless windows read from Qt's connection before Qt sees them
//   (x11_event_filter.h); their requests go out at the next pump, sleep or idle moment
// - the shared random generator; a reseed mixes in the wall clock
// - the pump: the pictures that changed are sent, then QCoreApplication::processEvents, which never
//   waits, then a flush of the X requests
// - popup menus: a QMenu tree run with exec() at the pointer, submenus and separators included
// - message boxes: a QMessageBox with OK only and no icon, kept above topmost windows
// - ending the process: X requests flushed, then _Exit(0); no destructor or handler runs
// - run(): onStart just before the event loop starts; SIGTERM, SIGINT and SIGHUP (quit_signals.h) ask
//   the program to quit; the session's end closes its windows, which ends it (a request to commit data
//   does not)
// Implemented (system calls, system_calls.cpp):
// - SPI_GET/SETDRAGFULLWINDOWS kept in platform/common: X11 has no such setting, window managers move
//   whole windows
// - SM_CYFULLSCREEN and SM_CYCAPTION that add up to the height of the area panels leave free
// - SetWindowPos(HWND_TOPMOST, SWP_NOMOVE | SWP_NOSIZE [| SWP_SHOWWINDOW]) only (platform/common)
// - ReleaseCapture lets the press's pointer grab go; SendMessageA(WM_NCLBUTTONDOWN, HTCAPTION) runs
//   move_loop.h, after which a charm moved onto a monitor of another scale draws the scene at that scale
// - ExtCreateRegion (identity or no transform) keeps the parsed rectangles in platform/common's table;
//   SetWindowRgn makes them the window's outline and always frees the region
// - GetTickCount from the monotonic clock; Sleep in the cadence win32_api.h states
//   (platform/common/sleep_cadence.h), X requests sent within the time asked
// Anything else answers 0.
#pragma once

#include <QFont>
#include <QMetaObject>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/common/region_table.h"
#include "platform/common/shared_random.h"
#include "platform/common/sleep_cadence.h"
#include "platform/common/stored_drag_setting.h"
#include "platform/platform.h"
#include "platform/qt/monitors.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/session_free_area.h"
#include "platform/qt/units.h"
#include "platform/qt/x11_event_filter.h"
#include "platform/x11/connection.h"
#include "platform/x11/dock_watch.h"
#include "platform/x11/events.h"
#include "platform/x11/stack_watch.h"

namespace zumbelo::platform::qt {

// Settings Qt reads before the application object exists: the screen's scale as it is (125 % as 1.25,
// from Xft.dpi or QT_SCALE_FACTOR), so the whole scene grows uniformly. Call before creating
// QApplication.
void PrepareApplication();

class QtPlatform final : public Platform {
 public:
  // Needs the QApplication; the screen is the one the display's name chose (":0.1"), which Qt opened
  // its windows on. `windowInstance`: the instance name of the program's windows (window_class.h);
  // `icon`: the program's, which every window carries.
  explicit QtPlatform(int screenNumber = 0, std::string windowInstance = "zumbelo",
                      const Picture* icon = nullptr);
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
  ScreenMetrics screen() const { return monitor_.screen(); }
  x11::Connection& x11() { return x11_; }
  x11::EventRouter& router() { return router_; }
  NativeHandle registerWindow(QtWindow& window);
  void unregisterWindow(NativeHandle handle) { windows_.erase(handle); }
  // The window manager did something with a managed topmost window that shows (mapped it, framed it,
  // wrote its states): at the next turn of the event loop, if it did not keep it as asked
  // (desktop_behaviour.h), the program places, moves and stacks its borderless windows itself.
  void judgeManagerSoon(QtWindow& window);
  QtWindow* findWindow(NativeHandle handle) const;
  // The window's picture goes to the server at the next pump, sleep or idle moment, if it shows.
  void sendPictureLater(QtWindow& window);
  // The program's icon as _NET_WM_ICON holds it.
  std::span<const std::uint32_t> iconProperty() const { return icon_; }
  const std::string& windowInstance() const { return windowInstance_; }
  // Registers the Japanese faces (fonts.h) before the first text is measured or drawn. That takes
  // fontconfig a while, so it waits until the charm is on its way to the screen: the first idle moment
  // after the start, or the first text before it.
  void ensureFonts();
  // The text's size in twips in this font on the current screen, the fonts registered first.
  float textWidthTwips(const QFont& font, std::string_view text);
  float textHeightTwips(const QFont& font, std::string_view text);
  // Where the left button last went down on one of the windows, logical pixels of the virtual desktop:
  // the point a move it starts is measured from, however late the press is handled.
  void leftPressedAt(QPoint at) { leftPress_ = at; }

 private:
  void sendPictures();
  void judgeManager(QtWindow& window);
  // Raises the unmanaged topmost windows that show, over what the window manager raised.
  void raiseTopmost();

  x11::Connection x11_;
  x11::EventRouter router_;
  x11::DockWatch docks_;
  x11::StackWatch stack_;
  X11EventFilter eventFilter_;
  std::optional<SessionFreeArea> freeArea_;
  SceneMonitor monitor_;
  SharedRandom random_;
  std::unordered_map<NativeHandle, QtWindow*> windows_;
  bool judgePending_ = false;
  NativeHandle lastHandle_ = 0;
  std::vector<NativeHandle> picturesDue_;
  std::vector<std::uint32_t> icon_;
  std::string windowInstance_;
  RegionTable regions_;
  bool moving_ = false;
  std::optional<QPoint> leftPress_;
  QMetaObject::Connection idleFlush_;
  SleepCadence sleepCadence_;
  bool fontsReady_ = false;
  // What a Linux desktop does anyway: windows move with their contents.
  StoredDragSetting dragSetting_{1};
};

}  // namespace zumbelo::platform::qt
