#include "platform/qt/qt_platform.h"

#include <sys/prctl.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/common/icon_image.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_objects.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/scene_window.h"
#include "platform/qt/session_free_area.h"
#include "platform/qt/start_watch.h"
#include "platform/qt/window_painting.h"
#include "platform/qt/x_connection_loss.h"
// After Qt: Xlib defines macros that clash with Qt's names.
#include <X11/Xlib.h>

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

const QNativeInterface::QX11Application* QtsX11() {
  return qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

xcb_connection_t* QtsConnection() {
  const auto* x11 = QtsX11();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The screen the display's name chose (":0.1"), which Qt opened its windows on.
int QtsScreenNumber() {
  const auto* x11 = QtsX11();
  return x11 != nullptr && x11->display() != nullptr ? DefaultScreen(x11->display()) : 0;
}

// The application's icon at each size it has, as _NET_WM_ICON lists them.
std::vector<std::uint32_t> IconProperty() {
  std::vector<std::uint32_t> value;
  const QIcon icon = QGuiApplication::windowIcon();
  for (const int size : kIconSizes) {
    const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) continue;
    value.push_back(static_cast<std::uint32_t>(image.width()));
    value.push_back(static_cast<std::uint32_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      value.insert(value.end(), row, row + image.width());
    }
  }
  return value;
}

// Where X is told no work area, what the session itself says its panels leave free.
std::vector<QRect> SessionFreeAreas(const x11::Connection& x11) {
  if (!x11.behaviour().freeAreaFromSession) return {};
  return AskSessionFreeAreas(qEnvironmentVariable("SWAYSOCK").toStdString());
}

}  // namespace

QtPlatform::QtPlatform()
    : x11_(QtsConnection(), QtsScreenNumber()),
      router_(x11_),
      eventFilter_(x11_, router_),
      monitor_(SessionFreeAreas(x11_)),
      icon_(IconProperty()) {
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

void QtPlatform::sendPictureLater(SceneWindow& window) {
  picturesDue_.push_back(window.handle());
}

void QtPlatform::sendPictures() {
  // A hidden window's picture goes with its next show.
  for (const NativeHandle handle : std::exchange(picturesDue_, {})) {
    BackendWindow* window = findWindow(handle);
    if (window != nullptr && window->scene() != nullptr && window->isVisible())
      window->scene()->sendPicture();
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
  if (props.frame == WindowFrame::FixedDialog) return std::make_unique<DialogWindow>(*this, props, events);
  return std::make_unique<SceneWindow>(*this, props, events);
}

NativeHandle QtPlatform::registerWindow(BackendWindow& window) {
  windows_[++lastHandle_] = &window;
  return lastHandle_;
}

BackendWindow* QtPlatform::findWindow(NativeHandle handle) const {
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
  std::optional<StartStep> step(std::in_place, "making its windows");
  app.onStart();
  step.emplace("starting Qt's event loop (its accessibility bridge, on the session bus)");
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
