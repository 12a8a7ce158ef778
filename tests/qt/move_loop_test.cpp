// The move loop runs the program's events in a nested loop, and those may destroy the window it moves.
#include "platform/qt/move_loop.h"

#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
}  // namespace zumbelo::platform::qt
