// The backend contract on the simulated desktop, whose clock moves only as the driver lets it.
#include <algorithm>

#include "contract/backend_contract.h"
#include "platform/sim/sim_platform.h"

namespace zumbelo::test {
namespace {

// Answers the contract suite from a simulated platform that each driver owns: input goes in by
// window handle, and questions about the desktop are read from the SimWindow behind the
// NativeWindow. The rectangles and names the tests pass are ignored.
class SimDriver final : public BackendDriver {
 public:
  platform::Platform& platform() override { return sim_; }
  bool runUntil(const std::function<bool()>& done, int ms) override {
    // The clock advances by one per pass so that done() is asked between steps: from 100 with `ms`
    // 60, the wait ends at 160 at the latest.
    const std::uint64_t end = sim_.now() + static_cast<std::uint64_t>(ms);
    while (!done() && sim_.now() < end) sim_.runUntil(sim_.now() + 1);
    return done();
  }
  void press(platform::NativeWindow& window, const platform::TwipsRect&, std::int16_t button) override {
    sim_.pressWindow(window.handle(), button);
  }
  void requestClose(platform::NativeWindow& window, const platform::TwipsRect&) override {
    sim_.queueCloseRequest(window.handle());
  }
  void busy(int ms) override { sim_.spend(static_cast<std::uint32_t>(ms)); }

  std::optional<platform::Rect32> shownAt(platform::NativeWindow& window, std::string_view) override {
    // A window of another backend makes this reference cast throw std::bad_cast.
    const auto& w = dynamic_cast<const platform::sim::SimWindow&>(window);
    if (!w.isVisible()) return std::nullopt;
    return InPixels(sim_, w.rect());
  }
  // The simulated desktop stacks only what is topmost above the rest.
  bool aboveAllOthers(platform::NativeWindow& window, std::string_view) override {
    const auto& w = dynamic_cast<const platform::sim::SimWindow&>(window);
    // Ordinary windows have no order among themselves: two visible ones both count as above all
    // others until another visible window is topmost.
    const auto topmostOther = [&](const platform::sim::SimWindow* other) {
      return other != &w && other->isVisible() && other->topmost();
    };
    return w.isVisible() &&
           (w.topmost() || std::none_of(sim_.windows().begin(), sim_.windows().end(), topmostOther));
  }
  bool outlined(platform::NativeWindow& window, std::string_view) override {
    return !dynamic_cast<const platform::sim::SimWindow&>(window).region().empty();
  }

 private:
  platform::sim::SimPlatform sim_{platform::sim::SimOptions{}};
};

// SetUp calls the factory for each test, so no windows or clock time carry over.
INSTANTIATE_TEST_SUITE_P(Sim, BackendContract,
                         testing::Values(BackendUnderTest{"SimulatedDesktop",
                                                          [] { return std::make_unique<SimDriver>(); }}),
                         BackendContractName);

}  // namespace
}  // namespace zumbelo::test
