#include "contract/backend_contract.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "app/controls.h"
#include "support/region_bytes.h"

namespace zumbelo::test {
namespace {

using platform::NativeTimer;
using platform::NativeWindow;
using platform::TwipsRect;
using platform::WindowSpec;

// Long enough for any backend on a loaded machine; a wait ends as soon as what it waits for happens.
constexpr int kPatienceMs = 10000;

class Events : public platform::WindowEvents {
 public:
  std::function<void(std::int16_t)> onPress;
  std::function<void()> onClose;
  std::vector<std::int16_t> presses;
  int closeRequests = 0;

  void onMouseDown(std::int16_t button) override {
    presses.push_back(button);
    if (onPress) onPress(button);
  }
  void onCloseRequest() override {
    ++closeRequests;
    if (onClose) onClose();
  }
  void onMovedBySystem(int, int) override {}
};

// 100 x 100 pixels at 15 twips a pixel, clear of the screen's edges and panels.
constexpr TwipsRect kProbeRect{3000, 3000, 1500, 1500};

std::unique_ptr<NativeWindow> Probe(platform::Platform& platform, Events& events) {
  WindowSpec props;
  props.name = "Probe";
  props.design = kProbeRect;
  props.unmanaged = true;
  return platform.createWindow(props, events);
}

TEST_P(BackendContract, ATimerTicksOnlyWhileOnWithAnInterval) {
  Events events;
  const auto window = Probe(platform(), events);
  int ticks = 0;
  const std::unique_ptr<NativeTimer> timer = window->addTimer([&] { ++ticks; });
  timer->setInterval(10);
  driver().runUntil([] { return false; }, 60);
  EXPECT_EQ(ticks, 0) << "off until enabled";
  timer->setEnabled(true);
  EXPECT_TRUE(driver().runUntil([&] { return ticks >= 3; }, kPatienceMs));
  timer->setInterval(0);
  int still = ticks;
  driver().runUntil([] { return false; }, 60);
  EXPECT_EQ(ticks, still) << "an interval of 0 keeps it still";
  timer->setInterval(10);
  EXPECT_TRUE(driver().runUntil([&] { return ticks > still; }, kPatienceMs)) << "a new interval starts it";
  timer->setEnabled(false);
  still = ticks;
  driver().runUntil([] { return false; }, 60);
  EXPECT_EQ(ticks, still) << "off";
}

// The bean's tick sets the interval it already has: that must not start the count again, or a timer
// whose interval is set more often than it ticks would never tick.
TEST_P(BackendContract, SettingTheSameIntervalKeepsTheCount) {
  Events events;
  const auto window = Probe(platform(), events);
  int ticks = 0;
  const std::unique_ptr<NativeTimer> timer = window->addTimer([&] { ++ticks; });
  timer->setInterval(30);
  timer->setEnabled(true);
  const std::unique_ptr<NativeTimer> resetter = window->addTimer([&] { timer->setInterval(30); });
  resetter->setInterval(5);
  resetter->setEnabled(true);
  EXPECT_TRUE(driver().runUntil([&] { return ticks > 0; }, kPatienceMs));
}

// Sleep delivers nothing; a tick that fell due meanwhile comes inside the next doEvents.
TEST_P(BackendContract, ATickDueDuringASleepComesInsideTheNextPump) {
  Events events;
  const auto window = Probe(platform(), events);
  int ticks = 0;
  const std::unique_ptr<NativeTimer> timer = window->addTimer([&] { ++ticks; });
  timer->setInterval(10);
  timer->setEnabled(true);
  platform().Sleep(50);
  EXPECT_EQ(ticks, 0);
  platform().doEvents();
  EXPECT_GE(ticks, 1);
}

TEST_P(BackendContract, ATimerMayBeDestroyedFromItsOwnTick) {
  Events events;
  const auto window = Probe(platform(), events);
  int ticks = 0;
  std::unique_ptr<NativeTimer> timer = window->addTimer([&] {
    ++ticks;
    timer.reset();
  });
  timer->setInterval(10);
  timer->setEnabled(true);
  EXPECT_TRUE(driver().runUntil([&] { return timer == nullptr; }, kPatienceMs));
  driver().runUntil([] { return false; }, 60);
  EXPECT_EQ(ticks, 1);
}

// A backend may deliver a tick from a pump that the previous tick's handler runs; the core's Timer
// drops it, so that a handler that sleeps past its interval and pumps, as the bean's does, never nests.
TEST_P(BackendContract, TheCoresTimerNeverRunsItsHandlerInsideItself) {
  Events events;
  const auto window = Probe(platform(), events);
  int ticks = 0;
  int depth = 0;
  int deepest = 0;
  Timer timer(10, [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    platform().doEvents();
    platform().Sleep(25);
    platform().doEvents();
    --depth;
  });
  timer.Attach(*window);
  timer.SetEnabled(true);
  EXPECT_TRUE(driver().runUntil([&] { return ticks >= 5; }, kPatienceMs));
  timer.Detach();
  EXPECT_EQ(deepest, 1);
}

// Ending the program from inside a tick (a close during the bounce) destroys the core's timer while its
// handler runs. The timer's memory is filled with a pattern there, so a late write shows even without a
// sanitizer.
TEST_P(BackendContract, TheCoresTimerMayBeDestroyedFromItsOwnTick) {
  Events events;
  const auto window = Probe(platform(), events);
  alignas(Timer) static std::array<std::byte, sizeof(Timer)> storage;
  static Timer* timer = nullptr;
  static int ticks = 0;
  ticks = 0;
  timer = new (storage.data()) Timer(10, [] {
    ++ticks;
    timer->~Timer();
    timer = nullptr;
    storage.fill(std::byte{0xA5});
  });
  timer->Attach(*window);
  timer->SetEnabled(true);
  EXPECT_TRUE(driver().runUntil([] { return timer == nullptr; }, kPatienceMs));
  driver().runUntil([] { return false; }, 60);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(std::all_of(storage.begin(), storage.end(), [](std::byte b) { return b == std::byte{0xA5}; }))
      << "the tick wrote into its destroyed timer";
}

TEST_P(BackendContract, AWindowMayBeDestroyedFromItsOwnPress) {
  Events events;
  std::unique_ptr<NativeWindow> window = Probe(platform(), events);
  events.onPress = [&](std::int16_t) { window.reset(); };
  window->show();
  driver().runUntil([] { return false; }, 50);
  driver().press(*window, kProbeRect, 2);
  EXPECT_TRUE(driver().runUntil([&] { return window == nullptr; }, kPatienceMs));
  driver().runUntil([] { return false; }, 50);
  EXPECT_EQ(events.presses, std::vector<std::int16_t>{2});
}

TEST_P(BackendContract, AWindowMayBeDestroyedFromItsOwnCloseRequest) {
  Events events;
  std::unique_ptr<NativeWindow> window = Probe(platform(), events);
  events.onClose = [&] { window.reset(); };
  window->show();
  driver().runUntil([] { return false; }, 50);
  driver().requestClose(*window, kProbeRect);
  EXPECT_TRUE(driver().runUntil([&] { return window == nullptr; }, kPatienceMs));
  driver().runUntil([] { return false; }, 50);
  EXPECT_EQ(events.closeRequests, 1);
}

// The core unloads a window from its own tick as a close during the bounce does: the timer goes first,
// then its window.
TEST_P(BackendContract, AWindowMayBeDestroyedFromItsTimersTick) {
  Events events;
  std::unique_ptr<NativeWindow> window = Probe(platform(), events);
  int ticks = 0;
  std::unique_ptr<NativeTimer> timer = window->addTimer([&] {
    ++ticks;
    // The handler goes with its timer: what it still needs is taken out of it first.
    std::unique_ptr<NativeWindow>& owner = window;
    timer.reset();
    owner.reset();
  });
  window->show();
  timer->setInterval(10);
  timer->setEnabled(true);
  EXPECT_TRUE(driver().runUntil([&] { return window == nullptr; }, kPatienceMs));
  driver().runUntil([] { return false; }, 60);
  EXPECT_EQ(ticks, 1);
}

TEST_P(BackendContract, RegionDataBecomesTheWindowsOutline) {
  Events events;
  const auto window = Probe(platform(), events);
  const auto bytes = RegionBytes({{8, 1, 25, 2}, {2, 4, 31, 57}, {5, 57, 28, 58}});
  const platform::XForm identity;
  const platform::RegionHandle region =
      platform().ExtCreateRegion(&identity, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  ASSERT_NE(region, 0u);
  EXPECT_NE(platform().SetWindowRgn(window->handle(), region, 1), 0);
}

TEST_P(BackendContract, DataThatIsNoRegionGivesNone) {
  const auto bytes = RegionBytes({{8, 1, 25, 2}, {2, 4, 31, 57}});
  auto wrongKind = bytes;
  wrongKind[4] = std::byte{2};  // iType
  const auto size = static_cast<std::uint32_t>(bytes.size());
  EXPECT_EQ(platform().ExtCreateRegion(nullptr, 16, bytes.data()), 0u) << "shorter than a header";
  EXPECT_EQ(platform().ExtCreateRegion(nullptr, size - 1, bytes.data()), 0u) << "a rectangle cut short";
  EXPECT_EQ(platform().ExtCreateRegion(nullptr, size, wrongKind.data()), 0u) << "not rectangles";
  EXPECT_EQ(platform().ExtCreateRegion(nullptr, size, nullptr), 0u);
  const auto turned = RegionBytes({{8, 1, 25, 2}, {31, 4, 2, 57}});
  EXPECT_EQ(platform().ExtCreateRegion(nullptr, size, turned.data()), 0u) << "a rectangle inside out";
}

TEST_P(BackendContract, TheDragSettingReadsBackWhatWasSet) {
  namespace w = platform::win32_api;
  std::int32_t found = -1;
  ASSERT_NE(platform().SystemParametersInfoA(w::SPI_GETDRAGFULLWINDOWS, 0, &found, 0), 0);
  ASSERT_TRUE(found == 0 || found == 1) << found;
  const std::int32_t other = found == 0 ? 1 : 0;
  EXPECT_NE(platform().SystemParametersInfoA(w::SPI_SETDRAGFULLWINDOWS, static_cast<std::uint32_t>(other),
                                             nullptr, 0),
            0);
  std::int32_t value = -1;
  EXPECT_NE(platform().SystemParametersInfoA(w::SPI_GETDRAGFULLWINDOWS, 0, &value, 0), 0);
  EXPECT_EQ(value, other);
  platform().SystemParametersInfoA(w::SPI_SETDRAGFULLWINDOWS, static_cast<std::uint32_t>(found), nullptr, 0);
  platform().SystemParametersInfoA(w::SPI_GETDRAGFULLWINDOWS, 0, &value, 0);
  EXPECT_EQ(value, found) << "put back as found";
}

}  // namespace
}  // namespace zumbelo::test
