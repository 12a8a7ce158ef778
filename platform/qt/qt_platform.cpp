#include "platform/qt/qt_platform.h"

#include <sys/prctl.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "platform/qt/fonts.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_objects.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/session_free_area.h"
#include "platform/qt/window_painting.h"
#include "platform/qt/x_connection_loss.h"

namespace zumbelo::platform::qt {

namespace {

using Picks = std::unordered_map<const QAction*, const MenuItem*>;

void AddItems(QMenu& menu, const std::vector<MenuItem>& items, Picks& picks) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItemKind::Separator:
        menu.addSeparator();
        break;
      case MenuItemKind::Submenu: {
        QMenu* submenu = menu.addMenu(QString::fromStdString(item.caption));
        submenu->setFont(menu.font());  // a popup child does not inherit it
        AddItems(*submenu, item.children, picks);
        break;
      }
      case MenuItemKind::Command:
        picks[menu.addAction(QString::fromStdString(item.caption))] = &item;
        break;
    }
  }
}

}  // namespace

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

QtPlatform::QtPlatform(int screenNumber, std::string windowInstance, const Picture* icon)
    : x11_(QtsConnection(), screenNumber),
      router_(x11_),
      docks_(x11_),
      stack_(x11_, [this] { raiseTopmost(); }),
      eventFilter_(x11_,
                   [this](const void* event) {
                     stack_.observe(event);
                     return docks_.observe(event) || router_.dispatch(event);
                   }),
      icon_(icon != nullptr ? x11::IconProperty(*icon) : std::vector<std::uint32_t>{}),
      windowInstance_(std::move(windowInstance)) {
  // Qt's own windows (the message box) carry it too.
  if (icon != nullptr) QGuiApplication::setWindowIcon(WindowIcon(*icon));
  if (x11_.behaviour().placeWindowsOurselves) stack_.start();
  // Where X is told no work area, the session or the docks say what panels leave free.
  if (x11_.behaviour().freeAreaFromSession && x11_.active()) {
    docks_.start();
    freeArea_.emplace(SessionSocket(x11_), docks_);
    monitor_ = SceneMonitor([this](const QRect& monitor) { return freeArea_->of(monitor); });
  }
  // The program ends itself through endProcess; hiding its last window is no reason to stop.
  QApplication::setQuitOnLastWindowClosed(false);
  // The program's sleeps and its 10 ms ticks end when asked, not up to the default 50 us later.
  prctl(PR_SET_TIMERSLACK, 1UL);
  // A handler that returns to the event loop without pumping (a bean tick) has its pictures sent as the
  // loop goes idle (Qt flushes the requests then); the next handler's sleeps keep a cadence of their own.
  idleFlush_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                qApp, [this] {
                                  sendPictures();
                                  x11_.flush();
                                  sleepCadence_.restart();
                                });
}

void QtPlatform::judgeManagerSoon(QtWindow& window) {
  if (judgePending_) return;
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
    if (!window->isDialog() && window->topmost() && !window->managed() && window->isVisible())
      window->xWindow().raise();
}

void QtPlatform::sendPictureLater(QtWindow& window) {
  picturesDue_.push_back(window.handle());
}

void QtPlatform::sendPictures() {
  // A hidden window's picture goes with its next show.
  for (const NativeHandle handle : std::exchange(picturesDue_, {})) {
    QtWindow* window = findWindow(handle);
    if (window != nullptr && window->isVisible()) window->sendPicture();
  }
}

void QtPlatform::ensureFonts() {
  if (fontsReady_) return;
  fontsReady_ = true;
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
  sendPictures();
  QCoreApplication::processEvents();
  // processEvents does not wait, so Qt never reaches the point where it flushes by itself.
  x11_.flush();
}

const MenuItem* QtPlatform::popupMenu(const MenuItem& root) {
  ensureFonts();
  QMenu menu;
  menu.setFont(MenuFont(screen().dpiY));
  Picks picks;
  AddItems(menu, root.children, picks);
  const QAction* chosen = menu.exec(QCursor::pos());
  const auto it = picks.find(chosen);
  return it == picks.end() ? nullptr : it->second;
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

int QtPlatform::run(ApplicationEvents& app) {
  const QuitSignals quitSignals([&app] { app.onQuitRequest(); });
  EndWithOneLineWhenTheServerGoes();
  // The session manager's request to commit data is no reason to end: it also comes for a plain save,
  // and Qt says a program must not exit there. The session's real end closes the program's windows,
  // and a closed window of the scene ends the program.
  // The startup runs before the event loop's first turn, as a window shown from main would: that turn
  // spends some 20 ms on Qt's own start (its accessibility bus among them), and the charm is on its way
  // to the screen by then. A press that comes meanwhile is handled late, but a move it starts is
  // measured from where the press was.
  app.onStart();
  // The first idle moment prepares what the first draw would otherwise wait for.
  QTimer::singleShot(0, qApp, [this] { ensureFonts(); });
  const int code = QApplication::exec();
  // Something else stopped the loop: end the program in its own way.
  app.onQuitRequest();
  return code;
}

}  // namespace zumbelo::platform::qt
