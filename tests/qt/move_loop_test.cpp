// The move loop runs the program's events in a nested loop, and those may destroy the window it moves.
#include "platform/qt/move_loop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"

namespace zumbelo::platform::qt {
namespace {

struct NoEvents : WindowEvents {
  void onMouseDown(std::int16_t) override {}
  void onCloseRequest() override {}
  void onMovedBySystem(int, int) override {}
};

WindowSpec Charm() {
  WindowSpec props;
  props.name = "frmHand";
  props.design = {1500, 1500, 495, 915};
  return props;
}

// Off X the loop moves the window itself, with Qt's idea of the button and the pointer.
class MoveLoop : public testing::Test {
 protected:
  void pressLeft() {
    pressedOn_.show();
    QTest::mousePress(&pressedOn_, Qt::LeftButton, {}, {10, 10});
    ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::LeftButton);
  }
  void releaseLater(int ms) {
    QTimer::singleShot(ms, &pressedOn_, [this] {
      QTest::mouseRelease(&pressedOn_, Qt::LeftButton, {}, {10, 10});
    });
  }

  QtPlatform platform_;
  NoEvents events_;
  QWidget pressedOn_;
};

TEST_F(MoveLoop, AWindowDestroyedDuringTheMoveEndsItAndReportsNoMove) {
  auto window = std::make_unique<QtWindow>(platform_, Charm(), events_);
  pressLeft();
  QTimer::singleShot(50,
                     [&] { window.reset(); });  // the program let the window go from an event the loop ran
  QtWindow& moved = *window;
  const std::optional<SystemMove> move = RunMoveLoop(moved, platform_.x11(), platform_.router());
  EXPECT_EQ(window, nullptr);
  EXPECT_FALSE(move.has_value());
  QTest::mouseRelease(&pressedOn_, Qt::LeftButton, {}, {10, 10});
}

TEST_F(MoveLoop, KeepsThePointersOffsetAtThePressHoweverLateTheMoveBegins) {
  // The press is handled once the pointer has already gone 30 pixels right and 20 down: the window
  // follows it from where it was pressed, so it has come that far too.
  QtWindow window(platform_, Charm(), events_);
  pressLeft();
  const QPoint pressedAt = window.logicalGeometry().topLeft() + QPoint(10, 10);
  QCursor::setPos(pressedAt + QPoint(30, 20));
  releaseLater(50);
  const std::optional<SystemMove> move = RunMoveLoop(window, platform_.x11(), platform_.router(), pressedAt);
  ASSERT_TRUE(move.has_value());
  EXPECT_EQ(move->distance(), QPoint(30, 20));
}

}  // namespace
}  // namespace zumbelo::platform::qt
