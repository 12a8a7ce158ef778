// The session manager and the program: only the session's real end ends it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "platform/qt/qt_platform.h"

namespace zumbelo::platform::qt {
namespace {

class SessionProbe : public ApplicationEvents {
 public:
  void onStart() override {
    // True when anything listened to the request (it no longer does afterwards: this is a test).
    commitDataHeard = QObject::disconnect(qApp, &QGuiApplication::commitDataRequest, nullptr, nullptr);
    // What the session manager's last word ("die") comes to in Qt, once the event loop runs: the
    // startup itself runs before the loop's first turn.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); });
  }
  void onQuitRequest() override { ++quitRequests; }

  bool commitDataHeard = true;
  int quitRequests = 0;
};

// A request to commit data also comes for a plain save of the session, and Qt says a program must not
// exit there: nothing of the program listens to it. The session's end stops the loop: that ends it.
TEST(Session, OnlyItsEndEndsTheProgramNotARequestToCommitData) {
  QtPlatform platform;
  SessionProbe probe;
  EXPECT_EQ(platform.run(probe), 0);
  EXPECT_FALSE(probe.commitDataHeard);
  EXPECT_EQ(probe.quitRequests, 1);
}

}  // namespace
}  // namespace zumbelo::platform::qt
