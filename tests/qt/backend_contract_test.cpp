// The backend contract on Qt, through the backend's public interface alone: a press is a mouse event
// posted to the toolkit's top-level window under the point, as the window system delivers one.
#include "contract/backend_contract.h"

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
    const double tpp = platform_.twipsPerPixelX();
    const QPointF centre((where.left + where.width / 2) / tpp, (where.top + where.height / 2) / tpp);
    QWindow* target = QGuiApplication::topLevelAt(centre.toPoint());
    if (target == nullptr) {
      ADD_FAILURE() << "no window at " << centre.x() << "," << centre.y();
      return;
    }
    const Qt::MouseButton which = button == 1   ? Qt::LeftButton
                                  : button == 2 ? Qt::RightButton
                                                : Qt::MiddleButton;
    const QPointF local = target->mapFromGlobal(centre);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, local, centre, which,
                                                        which, Qt::NoModifier));
  }

 private:
  platform::qt::QtPlatform platform_;
};

INSTANTIATE_TEST_SUITE_P(Qt, BackendContract,
                         testing::Values(BackendUnderTest{"Qt", [] { return std::make_unique<QtDriver>(); }}),
                         BackendContractName);

}  // namespace
}  // namespace zumbelo::test
