// The backend contract on the simulated desktop, whose clock moves only as the driver lets it.
#include "contract/backend_contract.h"
#include "platform/sim/sim_platform.h"

namespace zumbelo::test {
namespace {

class SimDriver final : public BackendDriver {
 public:
  platform::Platform& platform() override { return sim_; }
  bool runUntil(const std::function<bool()>& done, int ms) override {
    // The end is fixed once, then the clock moves one unit per pass, so done() is asked again
    // after each step and the wait stops at the first step where it holds. With ms at 0 the clock
    // is not moved and the result is simply done().
    const std::uint64_t end = sim_.now() + static_cast<std::uint64_t>(ms);
    while (!done() && sim_.now() < end) sim_.runUntil(sim_.now() + 1);
    return done();
  }
  // The simulation finds the window by its handle, so the position is left unused.
  void press(platform::NativeWindow& window, const platform::TwipsRect&, std::int16_t button) override {
    sim_.pressWindow(window.handle(), button);
  }
  void requestClose(platform::NativeWindow& window, const platform::TwipsRect&) override {
    sim_.closeWindow(window.handle());
  }

 private:
  // Owned by the driver, so each driver that make() builds in SetUp starts with its own desktop.
  platform::sim::SimPlatform sim_{platform::sim::SimOptions{}};
};

INSTANTIATE_TEST_SUITE_P(Sim, BackendContract,
                         testing::Values(BackendUnderTest{"SimulatedDesktop",
                                                          [] { return std::make_unique<SimDriver>(); }}),
                         BackendContractName);

}  // namespace
}  // namespace zumbelo::test
