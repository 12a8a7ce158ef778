#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/scene.h"
#include "charm/frm_hand.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using test::HasOp;
using test::Is;
using test::OpOf;
using test::SimSession;
using test::TimeOf;

// Startup draws one value to place the bean (0 keeps it clear of the slip); the draw takes the next.
const std::vector<std::string> kOptions{"--rnd", "0,0.5"};
constexpr platform::TwipsRect kCharmAtStart{7432, 8325, 495, 915};

// When a draw's handler returns and when its slip starts to rise, on the virtual clock.
struct DrawTimes {
  long handlerReturned = 0;
  long riseStarted = 0;
};

const DrawTimes& TimesOfADraw() {
  static const DrawTimes times = [] {
    std::vector<std::string> args = kOptions;
    args.insert(args.end(), {"press:2", "pick:gogo(0)", "idle"});
    SimSession session(args);
    session.Run();
    DrawTimes t;
    for (const std::string& line : session.Lines()) {
      if (!t.handlerReturned && Is(line, "timer", "Beans(1)") && test::Record(line)["enabled"] == true)
        t.handlerReturned = TimeOf(line);
      if (!t.riseStarted && Is(line, "show", "frmDish")) t.riseStarted = TimeOf(line);
    }
    return t;
  }();
  return times;
}

// The state the charm is in when the press under test arrives.
enum class Before {
  Idle,         // just started: slip hidden, nothing running
  SlipShown,    // a draw has ended and its slip is up
  BusyFalling,  // a draw runs and its slip is still hidden (bean, fireworks)
  BusyRising,   // a draw runs and its slip is rising
};

std::vector<std::string> SetupActions(Before before) {
  const DrawTimes& t = TimesOfADraw();
  switch (before) {
    case Before::Idle:
      return {};
    case Before::SlipShown:
      return {"press:2", "pick:gogo(0)", "idle"};
    case Before::BusyFalling:
      return {"press:2", "pick:gogo(0)", "wait:" + std::to_string((t.riseStarted - t.handlerReturned) / 2)};
    case Before::BusyRising:
      return {"press:2", "pick:gogo(0)", "wait:" + std::to_string(t.riseStarted - t.handlerReturned + 100)};
  }
  return {};
}

struct PressCase {
  const char* name;
  Before before;
  int button;
  std::vector<std::string> then;  // what the user does after the press
  // The ops the press and its follow-up cause, from the start (a prefix of them when "stopped" is missing).
  std::vector<std::string> ops;
  bool slipVisibleAfter;
  bool charmMoved;  // by the drag of 3, 4 px
};

void PrintTo(const PressCase& c, std::ostream* os) {
  *os << c.name;
}

class CharmPressTest : public ::testing::TestWithParam<PressCase> {};

// The run without the press, with the press line taken out, is the prefix of the run with it; what
// follows is the press's doing.
TEST_P(CharmPressTest, HidesTheSlipThenMenusOrDrags) {
  const PressCase& c = GetParam();
  std::vector<std::string> setup = kOptions;
  for (const std::string& a : SetupActions(c.before)) setup.push_back(a);
  SimSession reference(setup);
  reference.Run();
  std::vector<std::string> before = reference.Lines();
  ASSERT_TRUE(HasOp(before.back(), "stopped"));
  before.pop_back();

  std::vector<std::string> args = setup;
  args.push_back("press:" + std::to_string(c.button));
  for (const std::string& a : c.then) args.push_back(a);
  SimSession session(args);
  session.Run();
  std::vector<std::string> lines = session.Lines();

  // The press under test is the last one delivered; a busy charm may get it from a pump mid-draw.
  auto press = std::find_if(lines.rbegin(), lines.rend(), [](const auto& l) { return HasOp(l, "press"); });
  ASSERT_NE(press, lines.rend());
  const bool slipWasUp =
      std::any_of(press + 1, lines.rend(), [](const std::string& l) { return Is(l, "show", "frmDish"); });
  EXPECT_EQ(slipWasUp, c.before == Before::SlipShown || c.before == Before::BusyRising);
  lines.erase(std::next(press).base());

  ASSERT_GE(lines.size(), before.size());
  ASSERT_TRUE(std::equal(before.begin(), before.end(), lines.begin()));
  std::vector<std::string> ops;
  for (auto it = lines.begin() + static_cast<std::ptrdiff_t>(before.size()); it != lines.end(); ++it)
    ops.push_back(OpOf(*it));
  if (c.ops.back() == "stopped") {
    EXPECT_EQ(ops, c.ops);
  } else {
    ASSERT_GE(ops.size(), c.ops.size());
    EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(c.ops.size())),
              c.ops);
  }
  for (std::size_t i = before.size(); i < lines.size(); ++i)
    if (HasOp(lines[i], "hide")) {
      EXPECT_EQ(test::WinOf(lines[i]), "frmDish") << lines[i];
    }

  EXPECT_EQ(session.sim().findWindow("frmDish")->isVisible(), c.slipVisibleAfter);
  platform::TwipsRect charm = kCharmAtStart;
  if (c.charmMoved) {
    charm.left += 3 * 15;
    charm.top += 4 * 15;
  }
  EXPECT_EQ(session.sim().findWindow("frmHand")->rect(), charm);
  // The program holds where the system's move loop left the charm, so the next bean drops from there.
  zumbelo::frmHand& hand = session.scene().frmHand();
  EXPECT_EQ(hand.Left(), charm.left);
  EXPECT_EQ(hand.Top(), charm.top);
}

const std::vector<std::string> kDrag{"drag:3,4"};
const std::vector<std::string> kDismiss{"dismiss"};
// A busy charm leaves the trace as it was; only the follow-up, with nothing to act on, is passed over.
const std::vector<std::string> kIgnored{"skipped", "stopped"};

INSTANTIATE_TEST_SUITE_P(
    Presses, CharmPressTest,
    ::testing::Values(
        PressCase{"IdleLeftDragsOnly",
                  Before::Idle,
                  1,
                  kDrag,
                  {"pump", "release-capture", "drag", "geom", "stopped"},
                  false,
                  true},
        PressCase{"IdleRightOpensTheMenu",
                  Before::Idle,
                  2,
                  kDismiss,
                  {"load", "popup", "dismiss", "stopped"},
                  false,
                  false},
        PressCase{"IdleMiddleOpensTheMenu",
                  Before::Idle,
                  4,
                  kDismiss,
                  {"load", "popup", "dismiss", "stopped"},
                  false,
                  false},
        PressCase{"ShownLeftHidesAndDrags",
                  Before::SlipShown,
                  1,
                  kDrag,
                  {"hide", "pump", "release-capture", "drag", "geom", "stopped"},
                  false,
                  true},
        PressCase{"ShownLeftWithoutMovingStillHides",
                  Before::SlipShown,
                  1,
                  {},
                  {"hide", "pump", "release-capture", "stopped"},
                  false,
                  false},
        PressCase{"ShownRightDismissedStaysHidden",
                  Before::SlipShown,
                  2,
                  kDismiss,
                  {"hide", "popup", "dismiss", "stopped"},
                  false,
                  false},
        PressCase{"ShownMiddleDismissedStaysHidden",
                  Before::SlipShown,
                  4,
                  kDismiss,
                  {"hide", "popup", "dismiss", "stopped"},
                  false,
                  false},
        PressCase{"ShownRightPickedDrawsWhileHidden",
                  Before::SlipShown,
                  2,
                  {"pick:gogo(1)"},
                  {"hide", "popup", "pick", "rnd", "geom"},
                  false,
                  false},
        PressCase{"BusyFallingIgnoresLeft", Before::BusyFalling, 1, kDrag, kIgnored, false, false},
        PressCase{"BusyFallingIgnoresRight", Before::BusyFalling, 2, kDismiss, kIgnored, false, false},
        PressCase{"BusyFallingIgnoresMiddle", Before::BusyFalling, 4, kDismiss, kIgnored, false, false},
        PressCase{"BusyRisingIgnoresLeft", Before::BusyRising, 1, kDrag, kIgnored, true, false},
        PressCase{"BusyRisingIgnoresRight", Before::BusyRising, 2, kDismiss, kIgnored, true, false},
        PressCase{"BusyRisingIgnoresMiddle", Before::BusyRising, 4, kDismiss, kIgnored, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumbelo
