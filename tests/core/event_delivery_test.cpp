#include <gtest/gtest.h>

#include <algorithm>

#include "app/scene.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using test::HasOp;
using test::SimSession;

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
