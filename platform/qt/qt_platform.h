// The Linux desktop backend (X11, and Wayland sessions through XWayland): platform/x11 speaks to the
// X server, Qt does the event loop, menus, the dialog and text into pictures. On a Wayland compositor
// with layer-shell (platform_choice.h) there is no X server: the scene's windows are layer surfaces
// (layer_surface.h), the floor the free area the compositor gives (layer_floor.h), and a drag the
// program's own move (layer_move.h).
//
// - windows: qt_window.h, in twips on the scene's monitor (units.h, monitors.h); faces: fonts.h; the
//   accessible ones in the application's accessibility tree (accessible_scene.h)
// - the pump: changed pictures and geometries sent (each window's place once a frame, in one
//   request), processEvents (never waits), the X requests flushed; the same before each sleep and as
//   the loop goes idle; a change of the monitors brings back a window no monitor shows whole
// - popup menus (popup_menu.h) at the pointer, or from the keyboard beside the window asked for;
//   message boxes: OK only, no icon, above topmost windows
// - run(): onStart before the loop, then a menu request of this start; the loop's first idle moment
//   ends the watched start (start_watch.h); quit signals (quit_signals.h) and a closed scene window
//   ask the program to quit; endProcess flushes X and _Exits
// - system calls (system_calls.cpp): the drag setting and the topmost placement kept in
//   platform/common; the floor metrics from the free area; ReleaseCapture and the caption move
//   (move_loop.h); regions as outlines; GetTickCount and Sleep's cadence; anything else answers 0
#pragma once

#include <QFont>
#include <QMetaObject>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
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
#include "platform/qt/accessible_scene.h"
#include "platform/qt/layer_floor.h"
#include "platform/qt/monitors.h"
#include "platform/qt/platform_choice.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/session_free_area.h"
#include "platform/qt/units.h"
#include "platform/qt/x11_event_filter.h"
#include "platform/x11/connection.h"
#include "platform/x11/dock_watch.h"
#include "platform/x11/events.h"
#include "platform/x11/stack_watch.h"

namespace zumbelo::platform::qt {

// Settings Qt reads before the application object exists: a scale kept as it is (125 % as 1.25, not
// rounded to a whole factor), so the whole scene grows uniformly. Call before creating QApplication.
void PrepareApplication();

class QtPlatform final : public Platform {
 public:
  // Needs the QApplication; the screen is the one the display's name chose (":0.1"), which Qt opened
  // its windows on. `windowInstance`: the instance name of the program's windows (window_class.h);
  // `icon`: the program's, which every window carries.
  // `server`: Wayland, with Qt on its wayland plugin, for layer surfaces instead of X windows.
  explicit QtPlatform(int screenNumber = 0, std::string windowInstance = "zumbelo",
                      const Picture* icon = nullptr, DisplayServer server = DisplayServer::X11);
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

  // Later starts of the program ask for the menu through `descriptor`, readable when a request may have
  // come; `take` reads without waiting and gives whether one asks for it. `askedAtStart`: this start
  // asks for it too. The requests reach the core once startup is over, none while a modal dialog or a
  // menu is open.
  void listenForMenuRequests(int descriptor, std::function<bool()> take, bool askedAtStart);

  // Used by the windows.
  ScreenMetrics screen() const { return monitor_.screen(); }
  // Qt's monitor that is the screen.
  QScreen* sceneScreen() const;
  // Qt's monitor that holds the point (logical pixels), else the screen.
  QScreen* monitorAt(QPoint point) const;
  // The part of a monitor its panels leave free, logical pixels of the virtual desktop.
  QRect freeAreaOf(const QScreen* monitor) const;
  // Whether the scene's windows are layer surfaces on a Wayland compositor.
  bool wayland() const { return wayland_; }
  x11::Connection& x11() { return x11_; }
  x11::EventRouter& router() { return router_; }
  NativeHandle registerWindow(QtWindow& window);
  void unregisterWindow(NativeHandle handle) { windows_.erase(handle); }
  // The window manager did something with a managed topmost window that shows (mapped it, framed it,
  // wrote its states): at the next turn of the event loop, if it did not keep it as asked
  // (desktop_behaviour.h), the program places, moves and stacks its borderless windows itself.
  void judgeManagerSoon(QtWindow& window);
  // The user has pressed a window: what the manager did by then is what it does, and no more is asked.
  void managerSettled() { managerSettled_ = true; }
  QtWindow* findWindow(NativeHandle handle) const;
  // The window's picture goes to the server at the next pump, sleep or idle moment, if it shows.
  void sendPictureLater(QtWindow& window);
  // The window's place and size go to the server at the next pump, sleep or idle moment, in one request
  // however often the frame changed them.
  void sendGeometryLater(QtWindow& window);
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
  // The pictures and the geometries that changed, to the server.
  void sendChanges();
  void askForMenu(ApplicationEvents& app);
  // Follows Qt's monitors: a change of them, or of their sizes, comes to followMonitors once.
  void watchMonitors();
  void watchMonitor(QScreen* monitor);
  // The monitors or the screen changed: a window of the scene no longer wholly on a monitor comes back
  // onto the nearest one, and the scene follows the charm's monitor.
  void followMonitors();
  void judgeManager(QtWindow& window);
  // Raises the unmanaged topmost windows that show, over what the window manager raised.
  void raiseTopmost();

  bool wayland_ = false;
  x11::Connection x11_;
  x11::EventRouter router_;
  x11::DockWatch docks_;
  x11::StackWatch stack_;
  X11EventFilter eventFilter_;
  std::optional<SessionFreeArea> freeArea_;
  std::unique_ptr<LayerFloor> layerFloor_;
  SceneMonitor monitor_;
  SharedRandom random_;
  std::unordered_map<NativeHandle, QtWindow*> windows_;
  bool judgePending_ = false;
  bool managerSettled_ = false;
  NativeHandle lastHandle_ = 0;
  std::vector<NativeHandle> picturesDue_;
  std::vector<NativeHandle> geometriesDue_;
  QObject monitorWatch_;  // the context of the monitors' signals, which go with it
  bool monitorsChanged_ = false;
  bool monitorsChangedInMove_ = false;
  std::vector<std::uint32_t> icon_;
  std::string windowInstance_;
  RegionTable regions_;
  bool moving_ = false;
  std::optional<QPoint> leftPress_;
  QMetaObject::Connection idleFlush_;
  SleepCadence sleepCadence_;
  bool fontsReady_ = false;
  std::unique_ptr<AccessibleScene> accessibleScene_;
  int menuRequestsDescriptor_ = -1;
  std::function<bool()> takeMenuRequest_;
  bool menuAskedAtStart_ = false;
  // What a Linux desktop does anyway: windows move with their contents.
  StoredDragSetting dragSetting_{1};
};

}  // namespace zumbelo::platform::qt
