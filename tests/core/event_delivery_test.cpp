#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

#include "app/controls.h"
#include "app/form.h"
#include "app/scene.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using test::HasOp;
using test::SimSession;

// A window whose 10 ms timer handler sleeps past its own interval and pumps, as the bean's stop tick does.
class SlowTicker : public Form {
 public:
  explicit SlowTicker(Scene& scene) : Form(scene, "SlowTicker"), Timer1(10, [this] { OnTick(); }) {}

  Timer Timer1;
  int entered = 0;
  int deepest = 0;

 protected:
  platform::WindowSpec Design() const override { return {}; }
  void CreateControls(platform::NativeWindow& window) override { Timer1.Attach(window); }
  void DestroyControls() override { Timer1.Detach(); }

 private:
  void OnTick() {
    ++entered;
    deepest = std::max(deepest, ++depth_);
    platform().Sleep(25);
    platform().doEvents();
    --depth_;
  }
  int depth_ = 0;
};

TEST(TimerTicks, NeverNestInsideTheHandlerOfTheLastOne) {
  SimSession session({});
  session.Start();
  SlowTicker ticker(session.scene());
  ticker.LoadWindow();
  ticker.Timer1.SetEnabled(true);
  session.sim().runUntil(session.sim().now() + 200);
  EXPECT_GT(ticker.entered, 3);
  EXPECT_EQ(ticker.deepest, 1);
}

// Ending the program from inside a tick (a close during the bounce) destroys the timer while its handler
// runs. The timer's memory is filled with a pattern there, so a late write shows even without a sanitizer.
TEST(TimerTicks, AHandlerMayDestroyItsOwnTimer) {
  SimSession session({});
  session.Start();
  struct NoEvents : platform::WindowEvents {
    void onMouseDown(std::int16_t) override {}
    void onCloseRequest() override {}
    void onMovedBySystem(int, int) override {}
  } events;
  const auto window = session.sim().createWindow({}, events);

  alignas(Timer) static std::array<std::byte, sizeof(Timer)> storage;
  static Timer* timer = nullptr;
  static int ticks = 0;
  ticks = 0;
  timer = new (storage.data()) Timer(10, [] {
    ++ticks;
    timer->~Timer();
    storage.fill(std::byte{0xA5});
  });
  timer->Attach(*window);
  timer->SetEnabled(true);
  session.sim().runUntil(session.sim().now() + 50);

  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(std::all_of(storage.begin(), storage.end(), [](std::byte b) { return b == std::byte{0xA5}; }))
      << "the tick wrote into its destroyed timer";
}

// The desktop asks the program to close while the fireworks pump between their frames.
TEST(CloseRequest, MidAnimationEndsCleanlyWithTheSettingRestored) {
  SimSession session({"--drag-full-windows", "0", "press:2", "pick:gogo(0)", "wait:3200", "close", "idle"});
  session.Run();
  const auto lines = session.Lines();
  ASSERT_TRUE(HasOp(lines.back(), "exit"));
  EXPECT_EQ(session.sim().dragFullWindows(), 0);
  // The burst had begun, and the slip never rose.
  EXPECT_FALSE(session.Lines("backcolor").empty());
  EXPECT_TRUE(session.scene().Busy);
  EXPECT_TRUE(test::HasFields(session.Lines("spi").back(), {{"action", "set"}, {"value", 0}}));
}

TEST(CloseRequest, WhileTheBeanBouncesEndsBetweenTwoSteps) {
  SimSession session({"press:2", "pick:gogo(1)", "wait:1500", "close"});
  session.Run();
  EXPECT_TRUE(HasOp(session.Lines().back(), "exit"));
  EXPECT_TRUE(session.Lines("backcolor").empty());
}

struct WindowCloseCase {
  const char* window;
  const char* wait;  // after the draw's start: when in the draw the desktop closes the window
};

void PrintTo(const WindowCloseCase& c, std::ostream* os) {
  *os << c.window << " after " << c.wait << " ms";
}

class WindowCloseTest : public ::testing::TestWithParam<WindowCloseCase> {};

// The desktop closes one window of the scene in the middle of a draw (the user clicked the bean and
// pressed Alt+F4). Nothing may be left wedged: the program ends the ordinary way, the setting put back.
TEST_P(WindowCloseTest, MidDrawEndsTheProgramWithTheSettingRestored) {
  const WindowCloseCase& c = GetParam();
  const std::string close = std::string("close:") + c.window;
  SimSession session({"--drag-full-windows", "0", "press:2", "pick:gogo(0)", std::string("wait:") + c.wait,
                      close, "wait:10000", "press:2", "dismiss"});
  session.Run();
  const auto lines = session.Lines();
  const auto closed =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return HasOp(l, "close-window"); });
  ASSERT_NE(closed, lines.end()) << "the window was not there to close";
  EXPECT_TRUE(std::none_of(lines.begin(), closed, [](const std::string& l) { return HasOp(l, "msgbox"); }));
  EXPECT_TRUE(HasOp(lines.back(), "exit")) << lines.back();
  EXPECT_TRUE(std::none_of(closed, lines.end(), [](const std::string& l) { return HasOp(l, "tick"); }))
      << "the draw went on after the close";
  EXPECT_EQ(session.sim().dragFullWindows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scene, WindowCloseTest,
                         ::testing::Values(WindowCloseCase{"Beans(1)", "1000"},  // bouncing
                                           WindowCloseCase{"Dots(3)", "3500"},   // bursting
                                           WindowCloseCase{"frmDish", "5700"},   // rising
                                           WindowCloseCase{"frmHand", "1000"}),
                         [](const auto& info) {
                           std::string name = info.param.window;
                           std::erase_if(name, [](char ch) { return ch == '(' || ch == ')'; });
                           return name;
                         });

}  // namespace
}  // namespace zumbelo
