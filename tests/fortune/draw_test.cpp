#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene.h"
#include "charm/frm_hand.h"
#include "draw_session.h"
#include "effects/frm_bean.h"
#include "fortune/categories.h"
#include "fortune/frm_dish.h"
#include "support/sim_session.h"
#include "support/trace_json.h"

namespace zumbelo {
namespace {

using test::DrawSession;
using test::HasOp;
using test::Is;
using test::NumberOf;
using test::OpOf;
using test::SimSession;

struct Row {
  std::string title;
  std::vector<std::string> results;
};

// Money and health draw from the same six results; only their titles tell them apart.
const std::vector<Row> kTable{
    {"運勢", {"大吉", "中吉", "吉", "小吉", "凶", "大凶"}},
    {"仕事運", {"絶好調", "好調", "やや好調", "現状維持", "衝突多し", "前途多難"}},
    {"恋愛運", {"絶好調", "好調", "やや好調", "告白すべし", "告白されそう", "ラブラブ"}},
    {"金銭運", {"絶好調", "好調", "やや好調", "不調", "絶不調", "どん底"}},
    {"健康運", {"絶好調", "好調", "やや好調", "不調", "絶不調", "どん底"}},
};

// Seventeen significant digits bring a double back unchanged. At the stream's default of six, the
// largest value below 1 would be written as 1 and fall outside [0, 1).
std::string Exact(double v) {
  std::ostringstream out;
  out << std::setprecision(17) << v;
  return out.str();
}

// A value of u that picks result r: the ends of [0, 1) for the first and the last, the middle otherwise.
double UFor(int r) {
  if (r == 0) return 0;
  if (r == 5) return std::nextafter(1.0, 0.0);
  return (r + 0.5) / 6;
}

// Joins the printed pieces in order, so the check does not depend on how the text was split among
// print calls.
std::string Printed(const platform::sim::SimWindow& slip) {
  std::string text;
  for (const auto& p : slip.printed()) text += p.text;
  return text;
}

class ResultTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ResultTest, WritesTheRowsResultUnderTheItemsCaption) {
  const auto [index, r] = GetParam();
  // The leading 0 is for the bean's place at startup; without it the draw would take the wrong
  // value.
  SimSession session({"--rnd", "0," + Exact(UFor(r)), "press:2", "pick:gogo(" + std::to_string(index) + ")"});
  session.Run();
  const auto& slip = *session.sim().findWindow("frmDish");
  EXPECT_EQ(Printed(slip), kTable[index].results[r]);
  EXPECT_EQ(slip.labels()[0].caption, kTable[index].title);
  EXPECT_EQ(session.scene().Category, index);
}

// Five categories by six results make 30 tests. The name is put together from the two numbers
// because a test name may not hold the tuple's punctuation.
INSTANTIATE_TEST_SUITE_P(Table, ResultTest,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Range(0, 6)),
                         [](const auto& info) {
                           return "Index" + std::to_string(std::get<0>(info.param)) + "Result" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(Draw, ReturnsWithTheBeanLaunchedAndTheSlipStillHidden) {
  SimSession session({"--rnd", "0,0.5", "press:2", "pick:gogo(1)"});
  session.Run();  // the script ends as the handler returns
  Scene& scene = session.scene();
  EXPECT_TRUE(scene.Busy);
  EXPECT_EQ(scene.Category, 1);
  EXPECT_TRUE(session.sim().findWindow("Beans(1)")->isVisible());
  EXPECT_TRUE(scene.Beans().Item(1).Timer1.Enabled());
  EXPECT_FALSE(session.sim().findWindow("frmDish")->isVisible());
  // The bean is switched on last, then one pump ends the handler.
  const auto lines = session.Lines();
  // Guards the indexing from the end. The last line comes after the pump and is not checked here.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_TRUE(Is(lines[lines.size() - 4], "show", "Beans(1)"));
  EXPECT_TRUE(Is(lines[lines.size() - 3], "timer", "Beans(1)"));
  EXPECT_TRUE(test::HasFields(lines[lines.size() - 3], {{"enabled", true}})) << lines[lines.size() - 3];
  EXPECT_TRUE(HasOp(lines[lines.size() - 2], "pump"));
}

// Each draw takes exactly one random value, and takes it before the charm starts to shake.
TEST(Draw, TakesOneRandomValueBeforeTheShake) {
  // The idle step lets the first draw finish before the second is picked. The list of values holds
  // nothing for the second draw, so the value is compared for the first one alone.
  SimSession session({"--rnd", "0,0.1", "press:2", "pick:gogo(0)", "idle", "press:2", "pick:gogo(2)"});
  session.Run();
  const auto lines = session.Lines();
  int draws = 0;
  for (auto pick = lines.begin(); pick != lines.end(); ++pick) {
    if (!HasOp(*pick, "pick")) continue;
    ++draws;
    // The bean's timer line marks the launch. Searching between the pick and this line keeps one
    // draw's lines apart from the other's.
    auto launched = std::find_if(pick, lines.end(), [](const auto& l) { return Is(l, "timer", "Beans(1)"); });
    ASSERT_NE(launched, lines.end());
    auto shake = std::find_if(pick, launched, [](const auto& l) { return Is(l, "geom", "frmHand"); });
    auto rnd = std::find_if(pick, launched, [](const auto& l) { return HasOp(l, "rnd"); });
    EXPECT_EQ(std::count_if(pick, launched, [](const auto& l) { return HasOp(l, "rnd"); }), 1)
        << "draw " << draws;
    EXPECT_LT(rnd - lines.begin(), shake - lines.begin()) << "draw " << draws;
    if (draws == 1) {
      EXPECT_EQ(NumberOf(*rnd, "value"), 0.1);
    }
  }
  EXPECT_EQ(draws, 2);
}

// A bad index draws nothing: the shake and the launch still run, with a cleared slip and a star.
class UnknownIndexTest : public ::testing::TestWithParam<int> {};

TEST_P(UnknownIndexTest, DrawsNoNumberAndLeavesTheSlipEmpty) {
  DrawSession d({"--rnd", "0"});
  // Calls the handler directly, as no menu item carries these indexes.
  const auto lines = d.Draw(static_cast<std::int16_t>(GetParam()));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return HasOp(l, "rnd"); }), 0);
  // Nine moves are the full shake: three cycles of up, down and back, as for a good index.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return Is(l, "geom", "frmHand"); }),
            9);
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(), [](const auto& l) { return Is(l, "clear", "frmDish"); }), 1);
  const auto& slip = *d.sim().findWindow("frmDish");
  EXPECT_TRUE(slip.printed().empty());
  for (const Row& row : kTable) EXPECT_NE(slip.labels()[0].caption, row.title);
  EXPECT_EQ(d.sim().findWindow("Beans(1)")->pictureId(), shape::kStar);
  EXPECT_TRUE(d.sim().findWindow("Beans(1)")->isVisible());
  EXPECT_TRUE(d.scene().Busy);
  // The bad index is stored as it came, so code that reads Category must not take it for a valid
  // row.
  EXPECT_EQ(d.scene().Category, GetParam());
}

// Just past the table's last row, farther, and before its first.
INSTANTIATE_TEST_SUITE_P(OutOfRange, UnknownIndexTest,
                         ::testing::Values(kCategoryCount, kCategoryCount + 2, -1));

// Distances in pixels are read on the y axis; the x axis differs in the second case to show it.
class PixelScaleTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Built afresh for each test from its parameter. One number sets both axes; a pair gives x, then
  // y.
  DrawSession d{{"--tpp", GetParam(), "--rnd", "0,0.5"}};
  double py() { return d.sim().twipsPerPixelY(); }
};

TEST_P(PixelScaleTest, ShakesThreeCyclesAndComesBack) {
  const float top = d.scene().frmHand().Top();
  const std::uint64_t start = d.sim().now();
  const auto lines = d.Draw(0);
  EXPECT_EQ(d.scene().frmHand().Top(), top);
  EXPECT_EQ(d.sim().findWindow("frmHand")->rect().top, top);

  auto first =
      std::find_if(lines.begin(), lines.end(), [](const auto& l) { return Is(l, "geom", "frmHand"); });
  // Nine moves of three lines each: geom, pump, sleep. The loop below indexes that far without
  // looking for the end.
  ASSERT_GE(lines.end() - first, 27);
  // Offsets from the resting place, in pixels. At 15 twips a pixel the charm goes to 60 twips
  // below, 60 above and back; at 20 it moves by 80.
  const double offsets[] = {4, -4, 0};
  const int sleeps[] = {100, 80, 100};
  for (int move = 0; move < 9; ++move) {
    SCOPED_TRACE("move " + std::to_string(move));
    auto step = first + 3 * move;
    ASSERT_TRUE(Is(step[0], "geom", "frmHand")) << step[0];
    // Measured from the starting top and not from the previous move, so the steps cannot add up to
    // a drift.
    EXPECT_EQ(NumberOf(step[0], "top"), top + offsets[move % 3] * py());
    EXPECT_TRUE(HasOp(step[1], "pump"));
    EXPECT_TRUE(HasOp(step[2], "sleep"));
    EXPECT_EQ(NumberOf(step[2], "ms"), sleeps[move % 3]);
  }
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return Is(l, "geom", "frmHand"); }),
            9);
  // The simulated clock advances by the sleeps alone: 3 * (100 + 80 + 100) = 840 ms.
  EXPECT_EQ(d.sim().now() - start, 840u);
}

TEST_P(PixelScaleTest, PutsTheTitleEightPixelsDownAcrossTheSlip) {
  d.Draw(3);
  const auto& title = d.sim().findWindow("frmDish")->labels()[0];
  EXPECT_EQ(title.caption, "金銭運");
  // The top is 120 twips on the first screen and 160 on the second, where the x axis's 10 would
  // give 80. The width and height are in twips and stay the same on both.
  EXPECT_EQ(title.rect, (platform::TwipsRect{0, static_cast<float>(8 * py()), 630, 240}));
}

INSTANTIATE_TEST_SUITE_P(Screens, PixelScaleTest, ::testing::Values("15", "10,20"));

struct LaunchCase {
  platform::TwipsRect charm;
  float beanLeft;
  float beanTop;
};

void PrintTo(const LaunchCase& c, std::ostream* os) {
  *os << "charm " << c.charm.left << "," << c.charm.top << " " << c.charm.width << "x" << c.charm.height;
}

class LaunchTest : public ::testing::TestWithParam<LaunchCase> {};

// The bean goes under the charm's middle: (charm width - bean width) rounded to even, halved toward zero.
TEST_P(LaunchTest, PutsTheBeanUnderTheCharmInOneMove) {
  const LaunchCase& c = GetParam();
  DrawSession d({"--rnd", "0,0.5"});
  // Moves the charm after startup, so the bean's place must be worked out from the charm as it
  // stands at the launch.
  d.scene().frmHand().Move(c.charm.left, c.charm.top, c.charm.width, c.charm.height);
  const auto lines = test::LinesOf(d.Draw(0), "Beans(1)");
  std::vector<std::string> ops;
  for (const auto& l : lines) ops.push_back(OpOf(l));
  // Sized (height, then width), cut, painted, moved once, shown, set going.
  EXPECT_EQ(ops, (std::vector<std::string>{"geom", "geom", "region", "picture", "geom", "show", "timer"}));
  EXPECT_EQ(d.sim().findWindow("Beans(1)")->rect(), (platform::TwipsRect{c.beanLeft, c.beanTop, 300, 300}));
}

// A fraction in the charm's left or top is carried over to the bean; just the half difference of
// the widths is made whole. The last charm is narrower than the bean, so the bean starts to the
// left of it.
INSTANTIATE_TEST_SUITE_P(
    Charms, LaunchTest,
    ::testing::Values(LaunchCase{{7432, 8325, 495, 915}, 7529, 9240},  // where startup puts it
                      LaunchCase{{1000, 2000, 495, 915}, 1097, 2915},
                      LaunchCase{{1000.5f, 2000.25f, 495, 915}, 1097.5f, 2915.25f},
                      LaunchCase{{1000, 2000, 494.5f, 915}, 1097, 2915},  // 194.5 -> 194
                      LaunchCase{{1000, 2000, 495.5f, 915}, 1098, 2915},  // 195.5 -> 196
                      LaunchCase{{1000, 2000, 199, 400}, 950, 2400}));    // -101 \ 2 = -50

class CategoryLookTest : public ::testing::TestWithParam<int> {};

// Love drops a heart and bursts into small hearts; every other category uses stars.
TEST_P(CategoryLookTest, LaunchesItsBeanAndEndsWithTheSlipAtRest) {
  const int index = GetParam();
  const bool love = index == 2;
  // The idle step runs the timers on until nothing is left to do; without it the slip would still
  // be hidden.
  SimSession session({"--rnd", "0,0.5", "press:2", "pick:gogo(" + std::to_string(index) + ")", "idle"});
  session.Run();
  const auto& sim = session.sim();
  EXPECT_EQ(sim.findWindow("Beans(1)")->pictureId(), love ? shape::kHeart : shape::kStar);
  int sparks = 0;
  for (const std::string& line : session.Lines("picture")) {
    if (test::WinOf(line).starts_with("Dots(")) {
      ++sparks;
      EXPECT_EQ(NumberOf(line, "shape"), love ? shape::kSmallHeart : shape::kSmallStar) << line;
    }
  }
  // Guards the loop above, which would pass without a check if no dot were painted.
  EXPECT_GT(sparks, 0);
  // At rest: bottom edge on the floor line, left edge at the bean's, the draw over.
  const auto& slip = *sim.findWindow("frmDish");
  EXPECT_TRUE(slip.isVisible());
  // 9390, which is 60 twips higher than the 9450 where startup puts the slip.
  EXPECT_EQ(slip.rect().top, 11070 - 1680);
  EXPECT_EQ(slip.rect().left, sim.findWindow("Beans(1)")->rect().left);
  EXPECT_FALSE(session.scene().Busy);
}

INSTANTIATE_TEST_SUITE_P(Categories, CategoryLookTest, ::testing::Range(0, 5));

}  // namespace
}  // namespace zumbelo
