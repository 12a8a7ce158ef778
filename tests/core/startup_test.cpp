/*
 * Runs the program on the simulated desktop from startup to exit and checks what it leaves behind.
 * Options and script steps go into a session, and the tests then read the windows' state or the
 * trace lines, whose order shows the order of the calls. The startup tests cover the placing of
 * windows and the random draw for the bean. The shutdown and failure tests check that the system's
 * drag setting, changed while the program runs, is put back before the end.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "app/scene.h"
#include "effects/frm_bean.h"
#include "effects/frm_dot.h"
#include "fortune/frm_dish.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using platform::sim::ProcessEnded;
using platform::sim::SimWindow;
using test::HasOp;
using test::SimSession;

// Keeps the order and any repeats of the lines, so a comparison with a list checks the sequence as
// well as the names.
std::vector<std::string> WindowsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) names.push_back(test::WinOf(line));
  return names;
}

TEST(Startup, LeavesTheSceneReady) {
  SimSession session({});
  session.Run();
  auto& sim = session.sim();

  const SimWindow* slip = sim.findWindow("frmDish");
  ASSERT_NE(slip, nullptr);
  // Centred on a screen of 15360 twips: (15360 - 630) / 2 = 7365.
  EXPECT_EQ(slip->rect(), (platform::TwipsRect{7365, 9450, 630, 1680}));
  EXPECT_FALSE(slip->isVisible());
  EXPECT_FALSE(slip->topmost());
  EXPECT_EQ(slip->pictureId(), 0);
  ASSERT_EQ(slip->labels().size(), 1u);
  EXPECT_EQ(slip->labels()[0].rect, (platform::TwipsRect{0, 0, 630, 240}));

  const SimWindow* charm = sim.findWindow("frmHand");
  ASSERT_NE(charm, nullptr);
  // The centre would be (15360 - 495) / 2 = 7432.5; the integer division drops the half.
  EXPECT_EQ(charm->rect(), (platform::TwipsRect{7432, 8325, 495, 915}));
  EXPECT_TRUE(charm->isVisible());
  EXPECT_TRUE(charm->topmost());
  EXPECT_EQ(charm->region().size(), 5u);

  for (const char* name : {"Beans(1)", "frmBean"}) {
    const SimWindow* bean = sim.findWindow(name);
    ASSERT_NE(bean, nullptr) << name;
    EXPECT_FALSE(bean->isVisible()) << name;
    EXPECT_TRUE(bean->topmost()) << name;
    EXPECT_EQ(bean->pictureId(), 3) << name;
  }
  EXPECT_EQ(sim.findWindow("Beans(1)")->rect().top, 10800);

  EXPECT_NE(sim.findWindow("frm_RGN_Picture"), nullptr);
  EXPECT_EQ(sim.findWindow("frmMenu"), nullptr);
  EXPECT_EQ(sim.findWindow("frm_Version"), nullptr);
  // The dots exist as objects from the start, but their windows are not loaded yet.
  for (const auto& dot : session.scene().Dots) {
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->IsLoaded());
  }
  EXPECT_FALSE(session.scene().Busy);
  EXPECT_EQ(session.scene().Beans().Count(), 1);
}

TEST(Startup, LoadsEachWindowAtItsFirstUse) {
  SimSession session({});
  session.Run();
  // The list is exact: a window loaded too early, such as frmMenu, would fail here as well as one
  // out of order.
  EXPECT_EQ(WindowsOf(session.Lines("load")),
            (std::vector<std::string>{"frmDish", "frm_RGN_Picture", "frmHand", "frmBean", "Beans(1)"}));
}

struct FloorCase {
  const char* name;
  std::vector<std::string> options;
  float slipTop, charmTop, beanTop;
};

void PrintTo(const FloorCase& c, std::ostream* os) {
  *os << c.name;
}

class FloorLineTest : public ::testing::TestWithParam<FloorCase> {};

// The floor line is the two metrics' sum in twips of the vertical pixel: the slip's bottom 4 px below
// it, the bean's 2 px below, the charm three of its heights (915) above.
TEST_P(FloorLineTest, PlacesTheTopsOfTheSlipTheCharmAndTheBean) {
  const FloorCase& c = GetParam();
  SimSession session(c.options);
  session.Run();
  EXPECT_EQ(session.sim().findWindow("frmDish")->rect().top, c.slipTop);
  EXPECT_EQ(session.sim().findWindow("frmHand")->rect().top, c.charmTop);
  EXPECT_EQ(session.sim().findWindow("Beans(1)")->rect().top, c.beanTop);
}

// In the last case the two axes differ on purpose: 620 px at 12 twips make 7440, while the
// horizontal 15 would make 9300. The lambda turns the case's name into the test's suffix, so the
// names hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Startup, FloorLineTest,
    ::testing::Values(
        // 738 px: FloorY 11070. The slip is 1680 high, the bean 300.
        FloorCase{"DefaultMetrics", {}, 11070 + 60 - 1680, 11070 - 2745, 11070 + 30 - 300},
        // A taller taskbar: 620 px, FloorY 9300.
        FloorCase{"FreeHeight", {"--metrics", "600,20"}, 9300 + 60 - 1680, 9300 - 2745, 9300 + 30 - 300},
        // The caption's height counts as much: 759 px, FloorY 11385.
        FloorCase{
            "CaptionHeight", {"--metrics", "719,40"}, 11385 + 60 - 1680, 11385 - 2745, 11385 + 30 - 300},
        // Measured in vertical pixels of 12 twips: FloorY 7440, the margins 48 and 24.
        FloorCase{"VerticalPixel",
                  {"--tpp", "15,12", "--metrics", "600,20"},
                  7440 + 48 - 1680,
                  7440 - 2745,
                  7440 + 24 - 300}),
    [](const auto& info) { return std::string(info.param.name); });

struct BandCase {
  int x;         // the first drawn left edge
  bool redrawn;  // whether it falls in the band around the slip
};

void PrintTo(const BandCase& c, std::ostream* os) {
  *os << "x " << c.x;
}

class BeanBandTest : public ::testing::TestWithParam<BandCase> {};

// x = floor(r * (15360 - 300)); the band is 6735 <= x < 8625 around the slip at 7365.
TEST_P(BeanBandTest, KeepsTheBeanClearOfTheSlip) {
  const BandCase& c = GetParam();
  // The half puts r in the middle of the step that gives x. std::to_string keeps six decimals, an
  // error of at most 0.0000005 * 15060 = 0.0075 in x, too small to reach the neighbouring step.
  const double r = (c.x + 0.5) / 15060.0;
  // The second value, 0, serves the redraw: a bean that had to be drawn again ends at left 0, so
  // the two outcomes can be told apart.
  SimSession session({"--rnd", std::to_string(r) + ",0"});
  session.Run();
  EXPECT_EQ(session.Lines("rnd").size(), c.redrawn ? 2u : 1u);
  EXPECT_EQ(session.sim().findWindow("Beans(1)")->rect().left, c.redrawn ? 0.0f : float(c.x));
}

// The cases stand on both sides of both edges: the lower edge belongs to the band, the upper one
// does not. 15059 is the greatest x, since r stays below 1.
INSTANTIATE_TEST_SUITE_P(Edges, BeanBandTest,
                         ::testing::Values(BandCase{6734, false}, BandCase{6735, true}, BandCase{8624, true},
                                           BandCase{8625, false}, BandCase{15059, false}));

// At one twip a pixel the screen is 1024 twips wide, narrower than the band: no draw could ever leave it.
TEST(Startup, GivesUpKeepingTheBeanClearWhereNoPlaceIsClear) {
  SimSession session({"--tpp", "1"});
  session.Run();
  // With 1024 - 300 = 724, x runs from 0 to 723. The 1000 lines are the limit on the attempts;
  // without one, startup would loop forever here.
  EXPECT_EQ(session.Lines("rnd").size(), 1000u);
  EXPECT_TRUE(session.sim().findWindow("Beans(1)")->rect().left >= 0);
}

class DragSettingTest : public ::testing::TestWithParam<int> {};

// Expects three calls: read the setting, switch it on, write back what was read. The case that
// starts at 1 shows that both writes are made even when they change nothing.
TEST_P(DragSettingTest, IsOnWhileRunningAndAsFoundAfter) {
  const std::string before = std::to_string(GetParam());
  SimSession session({"--drag-full-windows", before, "close"});
  session.Run();
  EXPECT_EQ(session.sim().dragFullWindows(), GetParam());
  auto spi = session.Lines("spi");
  ASSERT_EQ(spi.size(), 3u);
  EXPECT_TRUE(test::HasFields(spi[0], {{"action", "get"}, {"value", GetParam()}})) << spi[0];
  EXPECT_TRUE(test::HasFields(spi[1], {{"action", "set"}, {"value", 1}})) << spi[1];
  EXPECT_TRUE(test::HasFields(spi[2], {{"action", "set"}, {"value", GetParam()}})) << spi[2];
}

INSTANTIATE_TEST_SUITE_P(Before, DragSettingTest, ::testing::Values(0, 1));

TEST(Shutdown, UnloadsTheWindowsInOrderAndEnds) {
  // The press opens the menu, which loads frmMenu, and the dismissal closes it without a choice.
  // That is why frmMenu is in this list and missing from the next test's.
  SimSession session({"press:2", "dismiss", "close"});
  session.Run();
  EXPECT_EQ(WindowsOf(session.Lines("unload")),
            (std::vector<std::string>{"Beans(1)", "frm_RGN_Picture", "frmBean", "frmHand", "frmMenu"}));
  EXPECT_TRUE(HasOp(session.Lines().back(), "exit"));
}

TEST(Shutdown, PassesOverWindowsThatWereNeverLoaded) {
  SimSession session({"close"});
  session.Run();
  EXPECT_EQ(WindowsOf(session.Lines("unload")),
            (std::vector<std::string>{"Beans(1)", "frm_RGN_Picture", "frmBean", "frmHand"}));
  EXPECT_TRUE(HasOp(session.Lines().back(), "exit"));
}

// A bean whose window cannot be closed: its unload throws.
class StuckBean : public frmBean {
 public:
  using frmBean::frmBean;

 protected:
  // Throws from within the unload, so the shutdown step that reaches this bean fails partway.
  void QueryUnload() override { throw std::runtime_error("stuck"); }
};

TEST(Shutdown, PassesOverAFailingStepAndStillEnds) {
  SimSession session({});
  session.Start();
  Scene& scene = session.scene();
  // Startup made Beans(1), so this one becomes item 2; the collection counts from 1 and takes
  // ownership of the bean.
  scene.Beans().Add(std::make_unique<StuckBean>(scene, "Beans(2)"));
  scene.Beans().Item(2).LoadWindow();
  // The simulated exit is itself an exception. Were the bean's runtime_error to escape instead,
  // the type would not match and the test would fail.
  EXPECT_THROW(RunShutdown(scene), ProcessEnded);
  auto unloaded = WindowsOf(session.Lines("unload"));
  // Beans(1) went before the stuck bean; the steps after it still ran.
  EXPECT_EQ(unloaded.front(), "Beans(1)");
  EXPECT_NE(std::find(unloaded.begin(), unloaded.end(), "frmHand"), unloaded.end());
  // The collection is gone even though one of its beans could not be unloaded.
  EXPECT_FALSE(scene.HasBeans());
  EXPECT_EQ(session.sim().dragFullWindows(), 0);
}

TEST(Shutdown, ClosingTheCharmFromTheDesktopEndsTheProgram) {
  SimSession session({"--drag-full-windows", "0"});
  session.Start();
  // Closing this one window runs the whole shutdown, so the exit surfaces through closeWindow.
  EXPECT_THROW(session.sim().closeWindow("frmHand"), ProcessEnded);
  EXPECT_EQ(session.sim().dragFullWindows(), 0);
  EXPECT_TRUE(HasOp(session.Lines().back(), "exit"));
}

struct FailureCase {
  // The name of the system call to fail; a suffix such as :2 picks the second call of that name.
  std::string fail;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.fail;
}

class ShapingFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ShapingFailureTest, TellsTheUserPutsTheSettingBackAndEnds) {
  // The press and the pick are there to be left undone: had the program lived on after the
  // failure, they would open the menu and write a popup line.
  SimSession session({"--drag-full-windows", "0", "--fail", GetParam().fail, "press:2", "pick:mver"});
  session.Run();
  auto lines = session.Lines();
  auto box = session.Lines("msgbox");
  ASSERT_EQ(box.size(), 1u);
  EXPECT_TRUE(test::HasFields(box[0], {{"text", GetParam().message}, {"title", "Zumbelo"}})) << box[0];
  // Guards the indexing from the end below, which needs three lines. Their order matters: the
  // message comes first, then the setting is put back, then the exit.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(HasOp(lines[lines.size() - 3], "msgbox"));
  EXPECT_TRUE(test::HasFields(lines[lines.size() - 2], {{"op", "spi"}, {"action", "set"}, {"value", 0}}));
  EXPECT_TRUE(HasOp(lines.back(), "exit"));
  EXPECT_EQ(session.sim().dragFullWindows(), 0);
  EXPECT_TRUE(session.Lines("popup").empty());  // nothing ran after the failure
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ShapingFailureTest,
    ::testing::Values(FailureCase{"ExtCreateRegion", "It failed in reading of region data."},
                      FailureCase{"SetWindowRgn", "It failed in plastic surgery of a window."},
                      // the charm is the second window shaped
                      FailureCase{"SetWindowRgn:2", "It failed in plastic surgery of a window."}));

}  // namespace
}  // namespace zumbelo
