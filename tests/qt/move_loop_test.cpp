// The move loop runs the program's events in a nested loop, and those may destroy the window it moves.
#include "platform/qt/move_loop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/qt/x11_session.h"

namespace zumbelo::platform::qt {
namespace {

TEST(MoveLoop, AWindowDestroyedDuringTheMoveEndsItAndReportsNoMove) {
  const X11Session x11;  // inactive off X: the loop moves the window itself
  auto* window = new QWidget;
  window->resize(40, 60);
  window->show();
  QTest::mousePress(window, Qt::LeftButton, {}, {10, 10});  // the button is down as the move starts
  ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::LeftButton);
  bool destroyed = false;
  QTimer::singleShot(50, [&] {
    delete window;  // the program let the window go from an event the move loop ran
    destroyed = true;
  });
  const std::optional<SystemMove> move = RunMoveLoop(*window, x11);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(move.has_value());

  QWidget other;  // let the button go again for the tests that follow
  other.show();
  QTest::mouseRelease(&other, Qt::LeftButton, {}, {1, 1});
}

TEST(MoveLoop, KeepsThePointersOffsetAtThePressHoweverLateTheMoveBegins) {
  // The press is handled once the pointer has already gone 30 pixels right and 20 down: the window
  // follows it from where it was pressed, so it has come that far too.
  const X11Session x11;
  QWidget window;
  window.setGeometry(100, 100, 40, 60);
  window.show();
  QTest::mousePress(&window, Qt::LeftButton, {}, {10, 10});
  const QPoint pressedAt = window.mapToGlobal(QPoint(10, 10));
  QCursor::setPos(pressedAt + QPoint(30, 20));
  QTimer::singleShot(50, [&] { QTest::mouseRelease(&window, Qt::LeftButton, {}, {10, 10}); });
  const std::optional<SystemMove> move = RunMoveLoop(window, x11, pressedAt);
  ASSERT_TRUE(move.has_value());
  EXPECT_EQ(move->distance(), QPoint(30, 20));
}

}  // namespace
}  // namespace zumbelo::platform::qt
