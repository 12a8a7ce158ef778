#include "platform/qt/move_loop.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "platform/qt/units.h"
#include "platform/qt/x11_session.h"

namespace zumbelo::platform::qt {

namespace {

constexpr int kPollMs = 10;
// How long to wait for the window manager to end its move after the button came up.
constexpr int kSettleMs = 1000;

bool LeftButtonDown(const X11Session& x11) {
  return x11.leftButtonDown().value_or((QGuiApplication::mouseButtons() & Qt::LeftButton) != 0);
}

QPoint Position(const QWidget& window, const X11Session& x11) {
  if (const auto root = x11.rootPosition(window.winId())) {
    return LogicalDesktopPoint(*root, window.size() * window.devicePixelRatioF());
  }
  return window.pos();
}

// Runs a nested event loop, calling `step` every few milliseconds until it gives false.
template <typename Step>
void PollUntilDone(Step step) {
  if (!step()) return;
  QEventLoop loop;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    if (!step()) loop.quit();
  });
  timer.start(kPollMs);
  loop.exec();
}

// Ends the loop at the left button's release as Qt reports it: a poll alone could miss a release
// followed at once by the next press.
class ReleaseWatch final : public QObject {
 public:
  ReleaseWatch() { qApp->installEventFilter(this); }
  ~ReleaseWatch() override { qApp->removeEventFilter(this); }
  bool released() const { return released_; }

 private:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      released_ = true;
    }
    return false;
  }
  bool released_ = false;
};

// The nested loop runs the program's events, which may destroy the window: it is reached only through
// the guard, and the move ends when it is gone.
void FollowPointerMyself(const QPointer<QWidget>& window, const X11Session& x11, QPoint startPos,
                         QPoint grabbedAt) {
  const ReleaseWatch watch;
  window->grabMouse();
  PollUntilDone([&] {
    if (window.isNull()) return false;
    window->move(startPos + (QCursor::pos() - grabbedAt));
    x11.flush();
    return !watch.released() && LeftButtonDown(x11);
  });
  if (!window.isNull()) window->releaseMouse();
}

// A press the program hears during the window manager's move means the button that began it is up,
// whatever the server says: a compositor that runs the move on its own side (GNOME Shell's) keeps the
// release from XWayland, whose button stays down until the pointer next enters a window. The press is
// held back while the move ends and delivered again after it, so that it acts on the window's new place.
class PressHold final : public QObject {
 public:
  PressHold() { qApp->installEventFilter(this); }
  ~PressHold() override {
    qApp->removeEventFilter(this);
    if (held_ && target_) QCoreApplication::postEvent(target_, held_.release());
  }
  bool holding() const { return held_ != nullptr; }

 private:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // Taken where Qt first hands it to a window, so that the window's own handling runs on delivery.
    if (held_ || event->type() != QEvent::MouseButtonPress || !receiver->isWindowType()) return false;
    held_.reset(event->clone());
    target_ = receiver;
    return true;
  }
  std::unique_ptr<QEvent> held_;
  QPointer<QObject> target_;
};

// Once the move is over, the compositor may still be placing the window: its place is read once the
// server has reported the same place a few polls in a row, or after a moment at most.
void WaitForPlaceToSettle(const QPointer<QWidget>& window, const X11Session& x11) {
  constexpr int kStillPolls = 3;
  int still = 0;
  int waited = 0;
  std::optional<QPoint> last;
  PollUntilDone([&] {
    if (window.isNull()) return false;
    const QPoint now = Position(*window, x11);
    still = last == now ? still + 1 : 0;
    last = now;
    waited += kPollMs;
    return still < kStillPolls && waited < kSettleMs;
  });
}

void WaitForWindowManager(const QPointer<QWidget>& window, const X11Session& x11, const PressHold& hold) {
  PollUntilDone([&] { return !hold.holding() && LeftButtonDown(x11); });
  // The button is up; the move is over once the window manager has handled the release and let go.
  int waited = 0;
  PollUntilDone([&] {
    waited += kPollMs;
    return waited < kSettleMs && x11.pointerGrabbedElsewhere().value_or(false);
  });
  WaitForPlaceToSettle(window, x11);
}

bool StartWindowManagerMove(QWidget& window, const X11Session& x11, QPoint grabbedAt) {
  // No window manager moves a window it does not manage, though it may say it would.
  if (window.windowFlags().testFlag(Qt::BypassWindowManagerHint)) return false;
  if (x11.active()) return x11.startWindowManagerMove(window.winId(), NativeDesktopPoint(grabbedAt));
  QWindow* handle = window.windowHandle();
  return handle != nullptr && handle->startSystemMove();
}

}  // namespace

std::optional<SystemMove> RunMoveLoop(QWidget& window, const X11Session& x11,
                                      std::optional<QPoint> pressedAt) {
  if (!LeftButtonDown(x11)) return std::nullopt;
  const QPointer<QWidget> guard(&window);
  const QPoint before = Position(window, x11);
  const QPoint grabbedAt = pressedAt.value_or(QCursor::pos());
  // A press it holds goes back to the event queue as it ends, and so is handled after the move is heard.
  std::optional<PressHold> hold;
  if (StartWindowManagerMove(window, x11, grabbedAt)) {
    WaitForWindowManager(guard, x11, hold.emplace());
  } else {
    FollowPointerMyself(guard, x11, before, grabbedAt);
  }
  if (guard.isNull()) return std::nullopt;
  return SystemMove{before, Position(*guard, x11)};
}

}  // namespace zumbelo::platform::qt
