// The session manager and the program: only the session's real end ends it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QSessionManager>
#include <QTimer>
#include <array>
#include <cstddef>

#include "platform/qt/qt_platform.h"

namespace zumbelo::platform::qt {
namespace {

// What the session manager's two words come to in Qt, once the event loop runs (the startup itself runs
// before the loop's first turn): a request to commit data, the signal every listener hears, and a while
// later the last word ("die"), which stops the loop.
class SessionProbe : public ApplicationEvents {
 public:
  void onStart() override {
    QTimer::singleShot(0, qApp, [this] {
      // No session manager runs here: the signal comes with a stand-in that no listener may touch.
      alignas(QSessionManager) static std::array<std::byte, sizeof(QSessionManager)> standIn{};
      emit qApp->commitDataRequest(*reinterpret_cast<QSessionManager*>(standIn.data()));
      QTimer::singleShot(50, qApp, [this] {
        runningAfterCommitData = quitRequests == 0;
        QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
      });
    });
  }
  void onQuitRequest() override { ++quitRequests; }

  bool runningAfterCommitData = false;
  int quitRequests = 0;
};

// A request to commit data also comes for a plain save of the session, and Qt says a program must not
// exit there: the program goes on. The session's end stops the loop: that ends it, once.
TEST(Session, OnlyItsEndEndsTheProgramNotARequestToCommitData) {
  QtPlatform platform;
  SessionProbe probe;
  EXPECT_EQ(platform.run(probe), 0);
  EXPECT_TRUE(probe.runningAfterCommitData);
  EXPECT_EQ(probe.quitRequests, 1);
}

}  // namespace
}  // namespace zumbelo::platform::qt
