// The backend contract on Qt, through the backend's public interface alone: a press is a mouse event
// posted to the toolkit's top-level window under the point, as the window system delivers one.
#include "contract/backend_contract.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <chrono>
#include <thread>

#include "platform/qt/qt_platform.h"

namespace zumbelo::test {
namespace {

class QtDriver final : public BackendDriver {
 public:
  platform::Platform& platform() override { return platform_; }

  bool runUntil(const std::function<bool()>& done, int ms) override {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return done();
      platform_.doEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  void press(platform::NativeWindow&, const platform::TwipsRect& where, std::int16_t button) override {
    const QPointF centre = Centre(where);
    QWindow* target = WindowAt(centre);
    if (target == nullptr) return;
    const Qt::MouseButton which = button == 1   ? Qt::LeftButton
                                  : button == 2 ? Qt::RightButton
                                                : Qt::MiddleButton;
    const QPointF local = target->mapFromGlobal(centre);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, local, centre, which,
                                                        which, Qt::NoModifier));
  }

  void requestClose(platform::NativeWindow&, const platform::TwipsRect& where) override {
    if (QWindow* target = WindowAt(Centre(where))) QCoreApplication::postEvent(target, new QCloseEvent);
  }

 private:
  QPointF Centre(const platform::TwipsRect& where) {
    const double tpp = platform_.twipsPerPixelX();
    return {(where.left + where.width / 2) / tpp, (where.top + where.height / 2) / tpp};
  }
  static QWindow* WindowAt(QPointF point) {
    QWindow* found = QGuiApplication::topLevelAt(point.toPoint());
    if (found == nullptr) ADD_FAILURE() << "no window at " << point.x() << "," << point.y();
    return found;
  }

  platform::qt::QtPlatform platform_;
};

INSTANTIATE_TEST_SUITE_P(Qt, BackendContract,
                         testing::Values(BackendUnderTest{"Qt", [] { return std::make_unique<QtDriver>(); }}),
                         BackendContractName);

}  // namespace
}  // namespace zumbelo::test
