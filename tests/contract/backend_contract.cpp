#include "contract/backend_contract.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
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

std::unique_ptr<NativeWindow> Probe(platform::Platform& platform, Events& events,
                                    const TwipsRect& design = kProbeRect, const std::string& name = "Probe") {
  WindowSpec props;
  props.name = name;
  props.design = design;
  props.unmanaged = true;
  return platform.createWindow(props, events);
}

// A fixed dialog, right of the probe.
std::unique_ptr<NativeWindow> ModalDialog(platform::Platform& platform, Events& events) {
  WindowSpec props;
  props.name = "Modal";
  props.caption = "Zumbelo";
  props.frame = platform::WindowFrame::FixedDialog;
  props.design = {7500, 3000, 3000, 1500};
  return platform.createWindow(props, events);
}

std::string Described(const std::optional<platform::Rect32>& r) {
  if (!r) return "not shown";
  return "shown at (" + std::to_string(r->left) + ", " + std::to_string(r->top) + ") to (" +
         std::to_string(r->right) + ", " + std::to_string(r->bottom) + ")";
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

// Sleep delivers nothing; ticks that fell due while the program slept or was busy come inside the next
// doEvents, as one: a draw's timers never catch up in a burst.
TEST_P(BackendContract, TicksMissedWhileBusyComeAsOneInsideTheNextPump) {
  Events events;
  const auto window = Probe(platform(), events);
  int ticks = 0;
  const std::unique_ptr<NativeTimer> timer = window->addTimer([&] { ++ticks; });
  timer->setInterval(10);
  timer->setEnabled(true);
  platform().Sleep(55);
  EXPECT_EQ(ticks, 0) << "a sleep delivers nothing";
  platform().doEvents();
  EXPECT_EQ(ticks, 1) << "after a sleep of five intervals and a half";
  driver().busy(55);
  platform().doEvents();
  EXPECT_EQ(ticks, 2) << "after five intervals and a half of work";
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

// The user's press waits in the queue while the program sleeps, and is heard from a pump.
TEST_P(BackendContract, APressIsHeardFromAPumpNeverFromTheCallThatLetItComeOrASleep) {
  Events events;
  const auto window = Probe(platform(), events, kProbeRect, "Pressed");
  window->show();
  ASSERT_TRUE(
      driver().runUntil([&] { return driver().shownAt(*window, "Pressed").has_value(); }, kPatienceMs));
  driver().press(*window, kProbeRect, 2);
  EXPECT_TRUE(events.presses.empty()) << "heard inside the press itself";
  platform().Sleep(50);
  EXPECT_TRUE(events.presses.empty()) << "heard inside a sleep";
  EXPECT_TRUE(driver().runUntil([&] { return !events.presses.empty(); }, kPatienceMs));
  EXPECT_EQ(events.presses, std::vector<std::int16_t>{2});
}

// Two presses waiting in the queue, the first destroys the window: the second is for no window any more.
TEST_P(BackendContract, APressQueuedForAWindowThatAnEarlierPressDestroyedIsNotHeard) {
  Events events;
  std::unique_ptr<NativeWindow> window = Probe(platform(), events);
  events.onPress = [&](std::int16_t) { window.reset(); };
  window->show();
  ASSERT_TRUE(driver().runUntil([&] { return driver().shownAt(*window, "Probe").has_value(); }, kPatienceMs));
  driver().press(*window, kProbeRect, 2);
  driver().press(*window, kProbeRect, 1);
  EXPECT_TRUE(driver().runUntil([&] { return window == nullptr; }, kPatienceMs));
  driver().runUntil([] { return false; }, 100);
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

// A window stands where the core puts it, in twips of the screen, and the desktop shows it there as
// soon as it is shown: the scene's moves are what the user sees.
TEST_P(BackendContract, AWindowIsShownWhereItsGeometryPutsIt) {
  Events events;
  const auto window = Probe(platform(), events, kProbeRect, "Placed");
  EXPECT_FALSE(window->isVisible());
  EXPECT_FLOAT_EQ(window->innerWidth(), kProbeRect.width);
  window->show();
  EXPECT_TRUE(window->isVisible());
  const auto shown = [&](const TwipsRect& where) {
    return driver().runUntil(
        [&] { return driver().shownAt(*window, "Placed") == std::optional(InPixels(platform(), where)); },
        kPatienceMs);
  };
  EXPECT_TRUE(shown(kProbeRect)) << Described(driver().shownAt(*window, "Placed"));
  constexpr TwipsRect kMoved{4500, 3300, 900, 600};
  window->setGeometry(kMoved);
  EXPECT_FLOAT_EQ(window->innerWidth(), kMoved.width);
  EXPECT_TRUE(shown(kMoved)) << Described(driver().shownAt(*window, "Placed"));
  window->hide();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(driver().runUntil([&] { return !driver().shownAt(*window, "Placed"); }, kPatienceMs));
  // Moved while hidden, it shows where it was put.
  window->setGeometry(kProbeRect);
  window->show();
  EXPECT_TRUE(shown(kProbeRect)) << Described(driver().shownAt(*window, "Placed"));
}

// The scene makes its windows topmost in place, shown at once (app/geometry.cpp): above every window.
TEST_P(BackendContract, MadeTopmostInPlaceAWindowIsShownAboveAllOthers) {
  namespace w = platform::win32_api;
  Events events;
  const auto below = Probe(platform(), events, {3300, 3300, 1500, 1500}, "Below");
  const auto window = Probe(platform(), events, kProbeRect, "Topmost");
  below->show();
  ASSERT_TRUE(driver().runUntil([&] { return driver().aboveAllOthers(*below, "Below"); }, kPatienceMs));
  EXPECT_NE(platform().SetWindowPos(window->handle(), w::HWND_TOPMOST, 0, 0, 0, 0,
                                    w::SWP_NOMOVE | w::SWP_NOSIZE | w::SWP_SHOWWINDOW),
            0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(driver().runUntil(
      [&] {
        return driver().shownAt(*window, "Topmost") == std::optional(InPixels(platform(), kProbeRect)) &&
               driver().aboveAllOthers(*window, "Topmost");
      },
      kPatienceMs))
      << Described(driver().shownAt(*window, "Topmost"));
}

// The floor line is the sum of the two metrics: the bottom of what the panels leave free, in pixels.
TEST_P(BackendContract, TheMetricsPutTheFloorOnTheScreen) {
  namespace w = platform::win32_api;
  const std::int32_t full = platform().GetSystemMetrics(w::SM_CYFULLSCREEN);
  const std::int32_t caption = platform().GetSystemMetrics(w::SM_CYCAPTION);
  EXPECT_GT(full, 0);
  EXPECT_GT(caption, 0);
  EXPECT_LE((full + caption) * double{platform().twipsPerPixelY()}, platform().screenHeight());
}

// A modal dialog's loop goes on delivering ticks, and keeps input from every other window until it ends.
TEST_P(BackendContract, AModalDialogRunsTimersAndKeepsInputFromOtherWindows) {
  Events events;
  Events dialogEvents;
  const auto other = Probe(platform(), events, kProbeRect, "Other");
  const auto dialog = ModalDialog(platform(), dialogEvents);
  other->show();
  ASSERT_TRUE(driver().runUntil([&] { return driver().shownAt(*other, "Other").has_value(); }, kPatienceMs));
  int ticks = 0;
  bool shownModal = false;
  const std::unique_ptr<NativeTimer> timer = other->addTimer([&] {
    ++ticks;
    if (ticks == 1) shownModal = dialog->isVisible() && driver().shownAt(*dialog, "Modal").has_value();
    if (ticks == 1) driver().press(*other, kProbeRect, 2);
    // Long enough for the press to have come and gone on a loaded desktop.
    if (ticks == 30) dialog->endModal();
  });
  timer->setInterval(10);
  timer->setEnabled(true);
  dialog->showModal();
  timer->setEnabled(false);
  EXPECT_GE(ticks, 30);
  EXPECT_TRUE(shownModal) << "the dialog is on the screen while its loop runs";
  EXPECT_TRUE(events.presses.empty()) << "a press on another window while the dialog is open";
  dialog->hide();
  driver().press(*other, kProbeRect, 2);
  EXPECT_TRUE(driver().runUntil([&] { return !events.presses.empty(); }, kPatienceMs))
      << "input comes back once the dialog is closed";
}

// A press that waited in the queue behind one that opens a modal dialog comes inside the dialog's loop:
// the dialog keeps it from its window like any other.
TEST_P(BackendContract, APressQueuedBehindOneThatOpensAModalDialogIsKeptFromItsWindow) {
  Events events;
  Events dialogEvents;
  const auto window = Probe(platform(), events, kProbeRect, "Pressed");
  const auto dialog = ModalDialog(platform(), dialogEvents);
  int ticks = 0;
  const std::unique_ptr<NativeTimer> timer = window->addTimer([&] {
    // Long enough for the second press to have come and gone on a loaded desktop.
    if (++ticks == 30) dialog->endModal();
  });
  timer->setInterval(10);
  std::vector<std::int16_t> heardInsideTheDialog;
  events.onPress = [&](std::int16_t) {
    if (events.presses.size() > 1) return;
    timer->setEnabled(true);
    dialog->showModal();
    timer->setEnabled(false);
    heardInsideTheDialog = events.presses;
    dialog->hide();
  };
  window->show();
  ASSERT_TRUE(
      driver().runUntil([&] { return driver().shownAt(*window, "Pressed").has_value(); }, kPatienceMs));
  driver().press(*window, kProbeRect, 2);
  driver().press(*window, kProbeRect, 1);
  EXPECT_TRUE(driver().runUntil([&] { return ticks >= 30; }, kPatienceMs));
  driver().runUntil([] { return false; }, 100);
  EXPECT_EQ(heardInsideTheDialog, std::vector<std::int16_t>{2});
}

// The sleeps of one handler keep the cadence they ask for: the work between them is not added to them.
TEST_P(BackendContract, SleepsKeepTheirCadenceThroughTheWorkBetweenThem) {
  // GetTickCount counts in steps of up to 16 ms on Windows.
  constexpr std::uint32_t kTickStep = 16;
  const std::uint32_t start = platform().GetTickCount();
  platform().doEvents();
  for (int step = 0; step < 4; ++step) {
    driver().busy(20);
    platform().Sleep(30);
  }
  const std::uint32_t took = platform().GetTickCount() - start;
  // 120 ms in all; 200 if the work were added to the sleeps.
  EXPECT_GE(took + kTickStep, 120u);
  EXPECT_LT(took, 170u) << "four sleeps of 30 ms with 20 ms of work before each";
}

// No region takes the window's outline away, as on Windows: the whole window shows again.
TEST_P(BackendContract, NoRegionTakesTheOutlineAway) {
  Events events;
  const auto window = Probe(platform(), events, kProbeRect, "Outlined");
  window->show();
  const auto bytes = RegionBytes({{8, 1, 25, 2}, {2, 4, 31, 57}});
  const platform::XForm identity;
  const platform::RegionHandle region =
      platform().ExtCreateRegion(&identity, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  ASSERT_NE(platform().SetWindowRgn(window->handle(), region, 1), 0);
  EXPECT_TRUE(driver().runUntil([&] { return driver().outlined(*window, "Outlined"); }, kPatienceMs));
  EXPECT_NE(platform().SetWindowRgn(window->handle(), 0, 1), 0);
  EXPECT_TRUE(driver().runUntil([&] { return !driver().outlined(*window, "Outlined"); }, kPatienceMs));
}

}  // namespace
}  // namespace zumbelo::test
