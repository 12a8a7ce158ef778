#include "platform/qt/qt_platform.h"

#include <sys/prctl.h>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/qt/fonts.h"
#include "platform/qt/popup_menu.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_objects.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/session_free_area.h"
#include "platform/qt/start_watch.h"
#include "platform/qt/window_painting.h"
#include "platform/qt/x_connection_loss.h"

namespace zumbelo::platform::qt {

void PrepareApplication() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

namespace {

xcb_connection_t* QtsConnection() {
  const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The socket of the session that can say its free area: the display's i3, else sway.
std::string SessionSocket(const x11::Connection& x11) {
  if (IsOwnSocket(x11.i3SocketPath())) return x11.i3SocketPath();
  return qEnvironmentVariable("SWAYSOCK").toStdString();
}

}  // namespace

QtPlatform::QtPlatform(int screenNumber, std::string windowInstance, const Picture* icon,
                       DisplayServer server)
    : wayland_(server == DisplayServer::Wayland),
      x11_(wayland_ ? nullptr : QtsConnection(), screenNumber),
      router_(x11_),
      docks_(x11_),
      stack_(x11_, [this] { raiseTopmost(); }),
      eventFilter_(x11_,
                   [this](const void* event) {
                     stack_.observe(event);
                     return docks_.observe(event) || router_.dispatch(event);
                   }),
      icon_(icon != nullptr ? x11::IconProperty(*icon) : std::vector<std::uint32_t>{}),
      windowInstance_(std::move(windowInstance)),
      accessibleScene_(std::make_unique<AccessibleScene>()) {
  // Qt's own windows (the message box) carry it too.
  if (icon != nullptr) QGuiApplication::setWindowIcon(WindowIcon(*icon));
  if (x11_.behaviour().placeWindowsOurselves) stack_.start();
  // Where X is told no work area, the session or the docks say what panels leave free.
  if (x11_.behaviour().freeAreaFromSession && x11_.active()) {
    docks_.start();
    freeArea_.emplace(SessionSocket(x11_), docks_);
    monitor_ = SceneMonitor([this](const QRect& monitor) { return freeArea_->of(monitor); });
  }
  // On Wayland the compositor alone knows what panels leave free.
  if (wayland_) {
    layerFloor_ = MakeLayerFloor();
    if (layerFloor_)
      monitor_ = SceneMonitor([this](const QRect& monitor) { return layerFloor_->of(monitor); });
  }
  // The program ends itself through endProcess; hiding its last window is no reason to stop.
  QApplication::setQuitOnLastWindowClosed(false);
  // The program's sleeps and its 10 ms ticks end when asked, not up to the default 50 us later.
  prctl(PR_SET_TIMERSLACK, 1UL);
  // A handler that returns to the event loop without pumping (a bean tick) has its pictures sent as the
  // loop goes idle (Qt flushes the requests then); the next handler's sleeps keep a cadence of their own.
  idleFlush_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                qApp, [this] {
                                  sendChanges();
                                  x11_.flush();
                                  sleepCadence_.restart();
                                });
  watchMonitors();
}

void QtPlatform::watchMonitors() {
  QObject::connect(qApp, &QGuiApplication::screenAdded, &monitorWatch_, [this](QScreen* monitor) {
    watchMonitor(monitor);
    watchMonitor(nullptr);
  });
  QObject::connect(qApp, &QGuiApplication::screenRemoved, &monitorWatch_, [this] { watchMonitor(nullptr); });
  QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, &monitorWatch_,
                   [this] { watchMonitor(nullptr); });
  for (QScreen* monitor : QGuiApplication::screens()) watchMonitor(monitor);
}

void QtPlatform::watchMonitor(QScreen* monitor) {
  const auto changed = [this] {
    // Qt tells each monitor's change on its own: the scene follows them all at once.
    if (std::exchange(monitorsChanged_, true)) return;
    QTimer::singleShot(0, &monitorWatch_, [this] {
      monitorsChanged_ = false;
      followMonitors();
    });
  };
  if (monitor == nullptr) {
    changed();
    return;
  }
  QObject::connect(monitor, &QScreen::geometryChanged, &monitorWatch_, changed);
  QObject::connect(monitor, &QScreen::availableGeometryChanged, &monitorWatch_, changed);
}

void QtPlatform::followMonitors() {
  if (moving_) {  // followed once the move is over, from where it left the window
    monitorsChangedInMove_ = true;
    return;
  }
  const std::vector<Monitor> layout = monitor_.layout();
  if (layout.empty()) return;
  const QPoint cornerBefore = monitor_.corner();
  const double scaleBefore = screen().scale;
  monitor_.followLayout();
  struct Back {
    NativeHandle handle;
    QPoint moved;  // logical pixels, from where the core had the window to where it now is
  };
  std::vector<Back> back;
  for (const auto& [handle, window] : windows_) {
    if (window->isDialog() || window->unmanaged() || !window->isVisible()) continue;
    // A window manager may have moved it itself as the screen changed.
    if (window->managed()) {
      if (const auto at = x11_.rootPosition(window->xWindow().id())) window->xWindow().movedBySystem(*at);
    }
    const QRect geometry = window->nativeGeometry();
    const x11::Rect g{geometry.x(), geometry.y(), geometry.width(), geometry.height()};
    const PixelRect rect{g.x, g.y, g.x + g.width, g.y + g.height};
    if (WhollyOnAMonitor(layout, rect)) continue;
    const Monitor& target = layout[NearestMonitor(layout, rect.centre())];
    const double scale = target.dpi / 96.0;
    const PixelPoint at = PlaceBackOn(
        target, rect, static_cast<int>(std::lround(window->firstAboveFloor().value_or(0) * scale)));
    const QPoint native(at.x, at.y);
    const QPoint logical = LogicalDesktopPoint(native, QSize(g.width, g.height));
    // The core measures from the screen's corner, the one it had and the one it now has.
    const TwipsRect before = window->twips();
    const double tppX = screen().twipsPerPixelX();
    const double tppY = screen().twipsPerPixelY();
    const QPoint was(static_cast<int>(std::lround(before.left / tppX)),
                     static_cast<int>(std::lround(before.top / tppY)));
    window->moveNative(native);
    window->movedTo(logical, native);
    back.push_back({handle, logical - monitor_.corner() - was});
  }
  // On a monitor of another scale, or another monitor, the whole scene is drawn there.
  if (screen().scale != scaleBefore || monitor_.corner() != cornerBefore) {
    for (const auto& [handle, each] : windows_) each->rescale();
  }
  x11_.flush();
  // The core hears of each move as of the user's, from where it had the window; it may destroy windows
  // as it hears.
  for (const Back& each : back) {
    if (QtWindow* window = findWindow(each.handle))
      window->events().onMovedBySystem(each.moved.x(), each.moved.y());
  }
}

QScreen* QtPlatform::sceneScreen() const {
  const QRect geometry = screen().geometry;
  for (QScreen* monitor : QGuiApplication::screens()) {
    if (monitor->geometry() == geometry) return monitor;
  }
  return QGuiApplication::primaryScreen();
}

QScreen* QtPlatform::monitorAt(QPoint point) const {
  for (QScreen* monitor : QGuiApplication::screens()) {
    if (monitor->geometry().contains(point)) return monitor;
  }
  return sceneScreen();
}

QRect QtPlatform::freeAreaOf(const QScreen* monitor) const {
  const QRect geometry = monitor->geometry();
  const std::optional<QSize> free = layerFloor_ ? layerFloor_->freeSize(monitor) : std::nullopt;
  return free ? QRect(geometry.topLeft(), free->boundedTo(geometry.size())) : monitor->availableGeometry();
}

void QtPlatform::judgeManagerSoon(QtWindow& window) {
  if (judgePending_ || managerSettled_) return;
  judgePending_ = true;
  // A manager takes a window in with several requests: asked once they are all heard.
  QMetaObject::invokeMethod(
      qApp,
      [this, alive = window.lifetime(), &window] {
        judgePending_ = false;
        const auto owner = alive.lock();
        if (owner && *owner && window.managed()) judgeManager(window);
      },
      Qt::QueuedConnection);
}

void QtPlatform::judgeManager(QtWindow& window) {
  const auto facts = x11_.whatTheManagerDid(window.xWindow().id(), true);
  if (!facts || x11::KeptAsAsked(*facts)) return;
  x11_.placeWindowsOurselves();
  stack_.start();
  for (const auto& [handle, each] : windows_)
    if (!each->isDialog() && each->managed()) each->leaveManager();
}

void QtPlatform::raiseTopmost() {
  for (const auto& [handle, window] : windows_)
    if (!window->isDialog() && !window->isLayer() && window->topmost() && !window->managed() &&
        window->isVisible())
      window->xWindow().raise();
}

void QtPlatform::sendPictureLater(QtWindow& window) {
  picturesDue_.push_back(window.handle());
}

void QtPlatform::sendGeometryLater(QtWindow& window) {
  geometriesDue_.push_back(window.handle());
}

void QtPlatform::sendChanges() {
  // A hidden window's picture goes with its next show.
  for (const NativeHandle handle : std::exchange(picturesDue_, {})) {
    QtWindow* window = findWindow(handle);
    if (window != nullptr && window->isVisible()) window->sendPicture();
  }
  // Each window's place and size as the frame left them, in one request: never half a move.
  for (const NativeHandle handle : std::exchange(geometriesDue_, {})) {
    if (QtWindow* window = findWindow(handle)) window->sendGeometry();
  }
}

void QtPlatform::ensureFonts() {
  if (fontsReady_) return;
  fontsReady_ = true;
  const StartStep step("finding its fonts (fontconfig)");
  InstallFontSubstitutions();
}

float QtPlatform::textWidthTwips(const QFont& font, std::string_view text) {
  ensureFonts();
  return TextWidthTwips(font, text, screen());
}

float QtPlatform::textHeightTwips(const QFont& font, std::string_view text) {
  ensureFonts();
  return TextHeightTwips(font, text, screen());
}

QtPlatform::~QtPlatform() {
  QObject::disconnect(idleFlush_);
}

std::unique_ptr<NativeWindow> QtPlatform::createWindow(const WindowSpec& props, WindowEvents& events) {
  return std::make_unique<QtWindow>(*this, props, events);
}

NativeHandle QtPlatform::registerWindow(QtWindow& window) {
  windows_[++lastHandle_] = &window;
  return lastHandle_;
}

QtWindow* QtPlatform::findWindow(NativeHandle handle) const {
  const auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : it->second;
}

float QtPlatform::screenWidth() {
  const ScreenMetrics s = screen();
  return static_cast<float>(s.geometry.width() * s.twipsPerPixelX());
}

float QtPlatform::screenHeight() {
  const ScreenMetrics s = screen();
  return static_cast<float>(s.geometry.height() * s.twipsPerPixelY());
}

float QtPlatform::twipsPerPixelX() {
  return static_cast<float>(screen().twipsPerPixelX());
}
float QtPlatform::twipsPerPixelY() {
  return static_cast<float>(screen().twipsPerPixelY());
}

double QtPlatform::rnd() {
  return random_.next();
}

void QtPlatform::randomize() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  random_.reseed(
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void QtPlatform::doEvents() {
  sleepCadence_.pumpStarted(SleepCadence::Clock::now());
  sendChanges();
  QCoreApplication::processEvents();
  // processEvents does not wait, so Qt never reaches the point where it flushes by itself.
  x11_.flush();
}

const MenuItem* QtPlatform::popupMenu(const MenuItem& root, NativeHandle beside) {
  ensureFonts();
  const QtWindow* window = findWindow(beside);
  // From the keyboard the menu opens beside the window, right of it.
  const std::optional<QPoint> at =
      window != nullptr ? std::optional(window->logicalGeometry().topRight() + QPoint(1, 0)) : std::nullopt;
  return RunPopupMenu(root, MenuFont(screen().dpiY), at);
}

void QtPlatform::messageBox(std::string_view text, std::string_view title) {
  ensureFonts();
  QMessageBox box(QMessageBox::NoIcon, Utf8(title), Utf8(text), QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

void QtPlatform::endProcess() {
  x11_.flush();
  std::fflush(nullptr);
  std::_Exit(0);
}

void QtPlatform::listenForMenuRequests(int descriptor, std::function<bool()> take, bool askedAtStart) {
  menuRequestsDescriptor_ = descriptor;
  takeMenuRequest_ = std::move(take);
  menuAskedAtStart_ = askedAtStart;
}

void QtPlatform::askForMenu(ApplicationEvents& app) {
  QMetaObject::invokeMethod(
      qApp,
      [&app] {
        // A modal dialog or an open menu takes all input, a request's too.
        if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr)
          return;
        app.onMenuRequest();
      },
      Qt::QueuedConnection);
}

int QtPlatform::run(ApplicationEvents& app) {
  const QuitSignals quitSignals([&app] { app.onQuitRequest(); });
  EndWithOneLineWhenTheServerGoes();
  std::unique_ptr<QSocketNotifier> menuRequests;
  if (menuRequestsDescriptor_ >= 0 && takeMenuRequest_) {
    menuRequests = std::make_unique<QSocketNotifier>(menuRequestsDescriptor_, QSocketNotifier::Read);
    QObject::connect(menuRequests.get(), &QSocketNotifier::activated, qApp, [this, &app] {
      if (takeMenuRequest_()) askForMenu(app);
    });
  }
  // Qt starts its accessibility bridge at its first use, and waits there for good when the session bus
  // or the thread it talks to the bus on cannot be had: started here, the watched start names it.
  std::optional<StartStep> step(std::in_place, "starting Qt's accessibility bridge (on the session bus)");
  QAccessible::isActive();
  step.emplace("making its windows");
  // The startup runs before the event loop's first turn, as a window shown from main would: that turn
  // spends some 20 ms on Qt's own start, and the charm is on its way to the screen by then. A press that
  // comes meanwhile is handled late, but a move it starts is measured from where the press was.
  app.onStart();
  if (menuAskedAtStart_) askForMenu(app);
  step.emplace("starting Qt's event loop");
  // The first idle moment prepares what the first draw would otherwise wait for, and ends the start.
  QTimer::singleShot(0, qApp, [this, &step] {
    step.reset();
    ensureFonts();
    EndStartWatch();
  });
  const int code = QApplication::exec();
  // Something else stopped the loop: end the program in its own way.
  app.onQuitRequest();
  return code;
}

}  // namespace zumbelo::platform::qt
