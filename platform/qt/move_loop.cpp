#include "platform/qt/move_loop.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include "platform/qt/qt_window.h"
#include "platform/qt/units.h"

namespace zumbelo::platform::qt {

namespace {

// How long to wait for the window manager to end its move after the button came up.
constexpr int kSettleMs = 1000;
// How long a release already sent may take to be read after the button is seen up.
constexpr int kReleaseArrivesMs = 50;

bool LeftButtonDown(const x11::Connection& x11) {
  return x11.leftButtonDown().value_or((QGuiApplication::mouseButtons() & Qt::LeftButton) != 0);
}

// The window's top-left corner in logical pixels, and in X's.
std::pair<QPoint, QPoint> Position(QtWindow& window, const x11::Connection& x11) {
  const x11::Rect g = window.xWindow().geometry();
  const auto root = x11.rootPosition(window.xWindow().id());
  const QPoint native = root ? QPoint(root->x, root->y) : QPoint(g.x, g.y);
  return {LogicalDesktopPoint(native, QSize(g.width, g.height)), native};
}

// The nested loop runs the program's events, which may destroy the window: it is reached only while
// it lives, and the move ends when it is gone.
void FollowPointerMyself(QtWindow& window, const std::weak_ptr<bool>& alive, const x11::Connection& x11,
                         const x11::EventRouter& router, QPoint startPos, QPoint grabbedAt) {
  const unsigned releases = router.releases();
  // The press's own grab went with ReleaseCapture: the release must still come here.
  x11.grabPointer(window.xWindow().id());
  PollUntilDone([&] {
    const auto owner = alive.lock();
    if (!owner || !*owner) return false;
    window.moveNative(NativeDesktopPoint(startPos + (QCursor::pos() - grabbedAt)));
    x11.flush();
    return router.releases() == releases && LeftButtonDown(x11);
  });
  x11.ungrabPointer();
}

// A press the program hears during the window manager's move means the button that began it is up,
// whatever the server says: a compositor that runs the move on its own side (GNOME Shell's) keeps the
// release from XWayland, whose button stays down until the pointer next enters a window. The press is
// held back while the move ends and heard after it, so that it acts on the window's new place.
class PressHold {
 public:
  explicit PressHold(x11::EventRouter& router) : router_(router) { router_.startHoldingPresses(); }
  ~PressHold() { router_.endHoldingPresses(); }
  PressHold(const PressHold&) = delete;
  PressHold& operator=(const PressHold&) = delete;
  bool holding() const { return router_.holdsAPress(); }

 private:
  x11::EventRouter& router_;
};

// Once the move is over, the compositor may still be placing the window: its place is read once the
// server has reported the same place a few polls in a row, or after a moment at most.
void WaitForPlaceToSettle(QtWindow& window, const std::weak_ptr<bool>& alive, const x11::Connection& x11) {
  constexpr int kStillPolls = 3;
  int still = 0;
  int waited = 0;
  std::optional<QPoint> last;
  PollUntilDone([&] {
    const auto owner = alive.lock();
    if (!owner || !*owner) return false;
    const QPoint now = Position(window, x11).second;
    still = last == now ? still + 1 : 0;
    last = now;
    waited += kPollMs;
    return still < kStillPolls && waited < kSettleMs;
  });
}

void WaitForWindowManager(QtWindow& window, const std::weak_ptr<bool>& alive, const x11::Connection& x11,
                          const x11::EventRouter& router, const PressHold& hold, unsigned releasesBefore) {
  PollUntilDone(
      [&] { return !hold.holding() && router.releases() == releasesBefore && LeftButtonDown(x11); });
  // The button is up; the move is over once the window manager has handled the release and let go. The
  // watch lasts a few polls even so: the server may say the button is up before the window's release
  // is read.
  const auto windowHeardTheRelease = [&] { return !hold.holding() && router.releases() != releasesBefore; };
  int waited = 0;
  PollUntilDone([&] {
    waited += kPollMs;
    if (windowHeardTheRelease()) return false;
    const bool grabbed = x11.pointerGrabbedElsewhere().value_or(false);
    return waited < kSettleMs && (grabbed || waited < kReleaseArrivesMs);
  });
  // A release the window heard went past the window manager, as does one it still waits for after so
  // long: it took the pointer too late, and would hold it and the keyboard until the next left press.
  const bool missedTheRelease = windowHeardTheRelease() || (!hold.holding() && waited >= kSettleMs);
  // A window destroyed meanwhile took the move with it.
  if (const auto owner = alive.lock(); !owner || !*owner) return;
  if (missedTheRelease) x11.cancelWindowManagerMove(window.xWindow().id());
  WaitForPlaceToSettle(window, alive, x11);
}

}  // namespace

void PollUntilDone(const std::function<bool()>& step) {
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

std::optional<SystemMove> RunMoveLoop(QtWindow& window, const x11::Connection& x11, x11::EventRouter& router,
                                      std::optional<QPoint> pressedAt) {
  // Counted before the button is asked about: a release from here on belongs to this move.
  const unsigned releasesBefore = router.releases();
  if (!LeftButtonDown(x11)) return std::nullopt;
  const std::weak_ptr<bool> alive = window.lifetime();
  const QPoint before = Position(window, x11).first;
  const QPoint grabbedAt = pressedAt.value_or(QCursor::pos());
  // No window manager moves a window it does not manage, though it may say it would.
  const QPoint pointer = NativeDesktopPoint(grabbedAt);
  // A press it holds is heard as the loop ends, after the window's new place is read.
  std::optional<PressHold> hold;
  if (window.managed() && x11.startWindowManagerMove(window.xWindow().id(), {pointer.x(), pointer.y()})) {
    WaitForWindowManager(window, alive, x11, router, hold.emplace(router), releasesBefore);
  } else {
    FollowPointerMyself(window, alive, x11, router, before, grabbedAt);
  }
  const auto owner = alive.lock();
  if (!owner || !*owner) return std::nullopt;
  const auto [after, afterNative] = Position(window, x11);
  return SystemMove{before, after, afterNative};
}

}  // namespace zumbelo::platform::qt
