#include <gtest/gtest.h>

#include <algorithm>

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
  explicit SlowTicker(Scene& scene) : Form(scene, "SlowTicker"), Timer1("Timer1", 10, [this] { OnTick(); }) {}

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
  const auto spi = session.Lines("spi");
  EXPECT_NE(spi.back().find("\"action\":\"set\",\"value\":0"), std::string::npos);
}

TEST(CloseRequest, WhileTheBeanBouncesEndsBetweenTwoSteps) {
  SimSession session({"press:2", "pick:gogo(1)", "wait:1500", "close"});
  session.Run();
  EXPECT_TRUE(HasOp(session.Lines().back(), "exit"));
  EXPECT_TRUE(session.Lines("backcolor").empty());
}

}  // namespace
}  // namespace zumbelo
