// The backend contract on Qt: a press or a close request enters where the X server's event about the
// window would, so it comes later, from the event loop, as a real one does.
#include "contract/backend_contract.h"

#include <QPointF>

#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"

namespace zumbelo::test {
namespace {

class QtDriver final : public BackendDriver {
 public:
  platform::Platform& platform() override { return platform_; }

  bool runUntil(const std::function<bool()>& done, int ms) override { return PumpUntil(platform_, done, ms); }

  void press(platform::NativeWindow& window, const platform::TwipsRect& where, std::int16_t button) override {
    const int xButton = button == 1 ? 1 : button == 2 ? 3 : 2;  // X numbers the middle button 2
    const QPointF centre = Centre(where);
    input(window).onButtonPress(xButton, {static_cast<int>(centre.x()), static_cast<int>(centre.y())});
  }

  void requestClose(platform::NativeWindow& window, const platform::TwipsRect&) override {
    input(window).onCloseRequest();
  }

 private:
  QPointF Centre(const platform::TwipsRect& where) {
    const double tpp = platform_.twipsPerPixelX();
    return {(where.left + where.width / 2) / tpp, (where.top + where.height / 2) / tpp};
  }
  // Where the X server's events about a borderless window enter the backend.
  static platform::x11::WindowInput& input(platform::NativeWindow& window) {
    return dynamic_cast<platform::qt::QtWindow&>(window).input();
  }

  platform::qt::QtPlatform platform_;
};

INSTANTIATE_TEST_SUITE_P(Qt, BackendContract,
                         testing::Values(BackendUnderTest{"Qt", [] { return std::make_unique<QtDriver>(); }}),
                         BackendContractName);

}  // namespace
}  // namespace zumbelo::test
