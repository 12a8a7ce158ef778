/*
 * Plays falls of the bean in simulated sessions with scripted random values and compares landing,
 * throw, rebounds and stop with fixed numbers. Fly calls the bean's timer handler directly, tick
 * after tick, and condenses what it sees into a Flight, which the flight tests then check. The
 * wall tests skip the fall: they set the bouncing state by hand, throw the bean and take a single
 * step.
 */
#include "effects/bean_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "app/scene.h"
#include "charm/frm_hand.h"
#include "effects/frm_bean.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using test::SimSession;

// What one fall-and-bounce did, tick by tick.
struct Flight {
  int landingTick = 0;  // counted from the launch
  float thrownYVeloc = 0;
  std::vector<int> contactTicks;  // bouncing ticks of the three rebounds
  // Downward speed at each contact; filled together with contactTicks and rebounds, so the three
  // always have the same length.
  std::vector<float> impacts;
  std::vector<float> rebounds;
  int stopTick = 0;  // bouncing tick on which the bean stopped
  float stopTop = 0;
  float leftBeforeStop = 0;
  float stopLeft = 0;
};

// Launches the bean from `top` and runs its timer handler until the bean stops.
Flight Fly(Scene& scene, float top) {
  // Only position, visibility and the timer are set here. Whatever else the bean keeps from an
  // earlier flight stays, which the second-draw test relies on.
  frmBean& bean = scene.Beans().Item(1);
  bean.Move(7529, top);
  bean.Show();
  bean.Timer1.SetEnabled(true);
  Flight f;
  int tick = 0;
  int bouncingTick = 0;
  // The handler itself ends the loop by disabling the timer; there is no limit on the ticks.
  while (bean.Timer1.Enabled()) {
    ++tick;
    // The state is read before the handler runs because landing, contacts and the stop are
    // recognised by comparing it with the state afterwards.
    const bool bouncing = bean.kororo;
    const float before = bean.yVeloc;
    const std::int32_t bounds = bean.bound;
    const float left = bean.Left();
    bean.Timer1_Timer();
    // The tick that lands the bean still counts as falling, so bouncing tick 1 is the one after
    // it.
    if (!bouncing) {
      if (bean.kororo) {
        f.landingTick = tick;
        f.thrownYVeloc = bean.yVeloc;
      }
      continue;
    }
    ++bouncingTick;
    if (bean.bound != bounds) {
      f.contactTicks.push_back(bouncingTick);
      // Speed grows by 1 per tick and the handler has already replaced it with the rebound, so the
      // impact is rebuilt from the value before the tick. Thrown at -55.2268, the bean has 53.7732
      // before bouncing tick 110 and hits at 54.7732.
      f.impacts.push_back(before + 1);
      f.rebounds.push_back(bean.yVeloc);
    }
    if (!bean.Timer1.Enabled()) {
      f.stopTick = bouncingTick;
      f.stopTop = bean.Top();
      f.leftBeforeStop = left;
      f.stopLeft = bean.Left();
    }
  }
  return f;
}

struct FlightCase {
  const char* name;
  float charmBottomAboveFloor;  // twips
  int landingTick;
  float thrownYVeloc;
  std::vector<int> contactTicks;  // empty: not checked
  std::vector<float> impacts;
  std::vector<float> rebounds;
  int stopTick;
};

// GoogleTest picks this up to name the case in its messages instead of dumping the struct's bytes.
void PrintTo(const FlightCase& c, std::ostream* os) {
  *os << c.name;
}

class BeanFlightTest : public ::testing::TestWithParam<FlightCase> {};

// FloorY = 10800 at 15 twips per pixel; the bean is 300 x 300.
TEST_P(BeanFlightTest, FallsBouncesThriceAndStops) {
  const FlightCase& c = GetParam();
  SimSession session({"--metrics", "701,19", "--rnd", "0.9,0.5,0.9,0.1"});
  session.Start();
  Scene& scene = session.scene();
  frmHand& charm = scene.frmHand();
  // Y grows downward, so a height above the floor is subtracted: 1830 gives 10800 - 1830 = 8970.
  const float charmBottom = 10800 - c.charmBottomAboveFloor;
  charm.Move(charm.Left(), charmBottom - charm.Height());

  Flight f = Fly(scene, charmBottom);
  EXPECT_EQ(f.landingTick, c.landingTick);
  EXPECT_EQ(f.thrownYVeloc, c.thrownYVeloc);
  // Where the case lists fewer contacts than three, it gives the first ones.
  ASSERT_EQ(f.contactTicks.size(), 3u);
  // std::equal reads as many elements as the case lists, so the size check above must stop the
  // test first if there are fewer contacts.
  EXPECT_TRUE(std::equal(c.contactTicks.begin(), c.contactTicks.end(), f.contactTicks.begin()));
  EXPECT_TRUE(std::equal(c.impacts.begin(), c.impacts.end(), f.impacts.begin()));
  EXPECT_EQ(f.rebounds, c.rebounds);
  EXPECT_EQ(f.stopTick, c.stopTick);
  // At rest the top is 10800 - 300 = 10500; 3 px of 15 twips add 45.
  EXPECT_EQ(f.stopTop, 10545);  // 3 px below the resting position
  // The stopping tick moves xPos but not Left.
  EXPECT_EQ(f.stopLeft, f.leftBeforeStop);
  EXPECT_FALSE(scene.Beans().Item(1).kororo);
  EXPECT_FALSE(scene.Beans().Item(1).Visible());
}

// The throw is -5 times the root of the charm's height in pixels: 1830 / 15 = 122, and 5 *
// sqrt(122) is about 55.2268. The expected rebounds are 0.7 of the impact rounded to a whole
// number: 54.77 counts as 55 and gives 38.5, 39.5 as 40 and gives 28, and 30 gives 21.
INSTANTIATE_TEST_SUITE_P(
    Throws, BeanFlightTest,
    ::testing::Values(FlightCase{"FromTheCharmsStartingPlace",
                                 1830,
                                 18,
                                 -55.226806640625f,
                                 {110, 188, 246},
                                 {54.773193359375f, 39.5f, 30},
                                 {-38.5f, -28, -21},
                                 290},
                      FlightCase{"CharmOnTheFloorLine", 0, 1, 0, {9}, {9}, {-6.3f, -8.4f, -9.1f}, 71}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BeanFlight, LandsOnItsFirstTickBelowTheFloorLineAndIsStillThrownUp) {
  SimSession session({"--metrics", "701,19", "--rnd", "0.9,0.5,0.9,0.1"});
  session.Start();
  Scene& scene = session.scene();
  frmHand& charm = scene.frmHand();
  // The charm dragged 10 px below the floor line: d = 10.
  charm.Move(charm.Left(), 10800 + 150 - charm.Height());
  Flight f = Fly(scene, 10800 + 150);
  // The start is already past the floor line, so the first tick lands. The distance counts without
  // its sign, which keeps the throw upward.
  EXPECT_EQ(f.landingTick, 1);
  EXPECT_EQ(f.thrownYVeloc, static_cast<float>(-5 * std::sqrt(10.0)));
}

TEST(BeanFlight, ASecondDrawReusesTheBeanWithItsStaleYMax) {
  SimSession session({"--metrics", "701,19", "--rnd", "0.9,0.5,0.9,0.1,0.9,0.5,0.9,0.1"});
  session.Start();
  Scene& scene = session.scene();
  const float charmBottom = scene.frmHand().Top() + scene.frmHand().Height();
  Flight first = Fly(scene, charmBottom);
  // Fly does not reset yMax, so the second flight starts with this leftover and must still match
  // the first.
  EXPECT_LE(scene.Beans().Item(1).yMax, 0);
  Flight second = Fly(scene, charmBottom);
  EXPECT_EQ(second.contactTicks, first.contactTicks);
  EXPECT_EQ(second.rebounds, first.rebounds);
  EXPECT_EQ(second.stopTick, first.stopTick);
}

struct WallCase {
  float startLeft;
  float xSpeed;
  float wallLeft;  // where the bean is put on the first tick
};

void PrintTo(const WallCase& c, std::ostream* os) {
  *os << "from " << c.startLeft << " at " << c.xSpeed;
}

class BeanWallTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(BeanWallTest, RebouncesFromTheScreensEdges) {
  SimSession session({"--metrics", "701,19"});
  session.Start();
  Scene& scene = session.scene();
  frmBean& bean = scene.Beans().Item(1);
  bean.kororo = true;
  bean.bound = 0;
  bean.xPos = static_cast<std::int32_t>(GetParam().startLeft);
  bean.yPos = 9000;
  // Well above the resting top of 10500 and moving up, so the floor plays no part in this step.
  bean.yVeloc = -40;
  ThrowBean(scene, bean, GetParam().xSpeed, -40);
  ASSERT_TRUE(StepBean(scene, bean));
  // The limits are 0 and 15360 - 300 = 15060. The starts lie 5 and 10 twips inside them, so a step
  // at speed 17 would cross the edge and the bean is put exactly on it, with both stored speeds
  // reversed.
  EXPECT_EQ(bean.Left(), GetParam().wallLeft);
  EXPECT_EQ(bean.xVelocInit, -GetParam().xSpeed);
  EXPECT_EQ(bean.ixVelocInit, -GetParam().xSpeed);
}

// The screen is 15360 twips wide and the bean 300.
INSTANTIATE_TEST_SUITE_P(Edges, BeanWallTest,
                         ::testing::Values(WallCase{15050, 17, 15060}, WallCase{5, -17, 0}));

}  // namespace
}  // namespace zumbelo
