#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/geometry.h"
#include "app/scene.h"
#include "draw_session.h"
#include "effects/frm_bean.h"
#include "fortune/frm_dish.h"
#include "fortune/slip.h"
#include "support/trace_json.h"

namespace zumbelo {
namespace {

using test::DrawSession;
using test::Is;
using test::NumberOf;

struct RiseCase {
  std::string tpp;
  // One more than the whole pixels in the slip's 1680 twips, since the pass on the floor line
  // counts too: at 13 twips per pixel, 129 full steps make 130 passes.
  int passes;
  double lastAboveFloor;  // twips from the floor line up to the last top
};

void PrintTo(const RiseCase& c, std::ostream* os) {
  *os << "tpp " << c.tpp;
}

class RiseTest : public ::testing::TestWithParam<RiseCase> {};

TEST_P(RiseTest, ClimbsOnePixelAPassFromTheFloorLineThenEndsTheDraw) {
  const RiseCase& c = GetParam();
  DrawSession d({"--tpp", c.tpp, "--rnd", "0"});
  Scene& scene = d.scene();
  const double px = d.sim().twipsPerPixelY();
  const std::int32_t floorY = FloorY(scene);
  const float beanLeft = scene.Beans().Item(1).Left();
  scene.Busy = true;
  const std::size_t mark = d.session().Lines().size();
  const std::uint64_t start = d.sim().now();
  RaiseDish(scene);
  EXPECT_FALSE(scene.Busy);

  const auto all = d.session().Lines();
  const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
  std::vector<double> tops;
  std::vector<std::string> ops;
  for (const std::string& line : lines) {
    if (Is(line, "geom", "frmDish")) {
      tops.push_back(NumberOf(line, "top"));
      EXPECT_EQ(NumberOf(line, "left"), beanLeft);
      EXPECT_EQ(NumberOf(line, "width"), 630);
      EXPECT_EQ(NumberOf(line, "height"), 1680);
    }
    if (test::OpOf(line) == "sleep") {
      EXPECT_EQ(NumberOf(line, "ms"), 2);
    }
    if (!Is(line, "show", "frmDish")) ops.push_back(test::OpOf(line));
  }
  ASSERT_EQ(tops.size(), static_cast<std::size_t>(c.passes));
  for (int k = 0; k < c.passes; ++k) EXPECT_EQ(tops[k], static_cast<float>(floorY - k * px)) << "pass " << k;
  EXPECT_EQ(tops.back(), floorY - c.lastAboveFloor);
  // Each pass: move, pump, then sleep.
  std::vector<std::string> passes;
  for (int k = 0; k < c.passes; ++k) passes.insert(passes.end(), {"geom", "pump", "sleep"});
  passes.push_back("announce");  // at rest, what the slip says goes to a screen reader
  EXPECT_EQ(ops, passes);
  EXPECT_EQ(d.sim().now() - start, 2u * static_cast<unsigned>(c.passes));
  // Moved to the floor line before it is first shown, so it never flashes where it was.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(Is(lines[0], "geom", "frmDish"));
  EXPECT_TRUE(Is(lines[1], "show", "frmDish"));
  EXPECT_TRUE(d.sim().findWindow("frmDish")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Screens, RiseTest,
                         ::testing::Values(RiseCase{"15", 113, 1680},       // 1680 / 15 = 112 steps
                                           RiseCase{"16", 106, 1680},       // 105 steps
                                           RiseCase{"13", 130, 1677},       // 129.2: ends under 1 px short
                                           RiseCase{"14.5", 116, 1667.5},   // fractional pixels
                                           RiseCase{"20,12", 141, 1680}));  // the y axis counts

// Events nested in the rise's pumps: here a timer that moves the bean once, part way up.
class StrayEvents : public platform::WindowEvents {
 public:
  void onMouseDown(std::int16_t) override {}
  void onCloseRequest() override {}
  void onMovedBySystem(int, int) override {}
};

TEST(Rise, FollowsTheBeanFromTheNextPassOn) {
  DrawSession d({"--rnd", "0"});
  Scene& scene = d.scene();
  frmBean& bean = scene.Beans().Item(1);
  const float oldLeft = bean.Left();
  const float newLeft = oldLeft + 500;

  // Declared before the window and the timer, so it is destroyed after both.
  StrayEvents events;
  auto props = d.sim().findWindow("frmBean")->props();
  props.name = "stray";
  auto window = d.sim().createWindow(props, events);
  std::unique_ptr<platform::NativeTimer> timer;
  // Zero doubles as "the timer never fired", which the assertion after the rise rules out.
  float topWhenMoved = 0;
  bool busyWhenMoved = false;
  timer = window->addTimer([&] {
    topWhenMoved = scene.frmDish().Top();
    busyWhenMoved = scene.Busy;
    bean.Move(newLeft, bean.Top());
    // One shot: a second firing would overwrite topWhenMoved and shift the boundary between old
    // and new positions.
    timer->setEnabled(false);
  });
  // At 2 ms a pass this falls due about 25 passes into the climb, leaving passes on both sides of
  // the move.
  timer->setInterval(50);
  timer->setEnabled(true);

  scene.Busy = true;
  const std::size_t mark = d.session().Lines().size();
  RaiseDish(scene);
  ASSERT_NE(topWhenMoved, 0);
  EXPECT_TRUE(busyWhenMoved);

  const auto all = d.session().Lines();
  int before = 0;
  int after = 0;
  for (auto it = all.begin() + static_cast<std::ptrdiff_t>(mark); it != all.end(); ++it) {
    if (!Is(*it, "geom", "frmDish")) continue;
    // The pass whose pump moved the bean was already placed; the next ones follow it.
    const bool followed = NumberOf(*it, "top") < topWhenMoved;
    EXPECT_EQ(NumberOf(*it, "left"), followed ? newLeft : oldLeft) << *it;
    ++(followed ? after : before);
  }
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
  // Moving the bean sideways must neither add nor drop a pass.
  EXPECT_EQ(before + after, 113);
}

}  // namespace
}  // namespace zumbelo
