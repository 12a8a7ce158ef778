#include "effects/fireworks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/scene.h"
#include "effects/frm_dot.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using test::SimSession;

// Startup draws the resting bean's left edge first: every script here begins with 0 for it.

// The scripted value that makes floor(7 * rnd()) + 4 come out as `fall`.
std::string RndForFall(int fall) {
  return std::to_string((fall - 4 + 0.5) / 7);
}

struct FadeCase {
  int fall;
  int deathStep;
};

void PrintTo(const FadeCase& c, std::ostream* os) {
  *os << "fall " << c.fall;
}

class SparkFadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(SparkFadeTest, DiesWhenItsGreyRunsOut) {
  const FadeCase& c = GetParam();
  SimSession session({"--rnd", "0," + RndForFall(c.fall)});
  session.Start();
  Scene& scene = session.scene();
  LaunchDot(scene, 1, 7000, 5000, 180, 0);  // straight up, not moving: only the fade can kill it
  frmDot& dot = *scene.Dots[1];
  ASSERT_EQ(dot.ColMSpd, c.fall);
  int step = 0;
  while (dot.Flag) {
    ++step;
    StepDots(scene);
    if (dot.Flag) {
      EXPECT_GE(dot.Color, 0) << "step " << step;
    }
  }
  EXPECT_EQ(step, c.deathStep);
  EXPECT_EQ(dot.Color, 255 - c.deathStep * c.fall);
}

INSTANTIATE_TEST_SUITE_P(Falls, SparkFadeTest,
                         ::testing::Values(FadeCase{4, 64}, FadeCase{5, 52}, FadeCase{6, 43}, FadeCase{7, 37},
                                           FadeCase{8, 32}, FadeCase{9, 29}, FadeCase{10, 26}));

struct EdgeCase {
  const char* name;
  double x;
  double y;
  bool alive;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

class SparkEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// The screen is 15360 x 11520 twips. A spark at rest on its launch point is tested where it stands.
TEST_P(SparkEdgeTest, DiesOnlyBeyondTheScreen) {
  SimSession session({"--rnd", "0," + RndForFall(4)});
  session.Start();
  Scene& scene = session.scene();
  LaunchDot(scene, 1, GetParam().x, GetParam().y, 180, 0);
  StepDots(scene);
  EXPECT_EQ(scene.Dots[1]->Flag, GetParam().alive);
  EXPECT_EQ(session.sim().findWindow("Dots(1)")->isVisible(), false);  // never shown outside a burst
}

INSTANTIATE_TEST_SUITE_P(Edges, SparkEdgeTest,
                         ::testing::Values(EdgeCase{"RightEdgeExactly", 15360, 100, true},
                                           EdgeCase{"PastTheRightEdge", 15361, 100, false},
                                           EdgeCase{"LeftOfTheScreen", -0.001, 100, false},
                                           EdgeCase{"LeftEdgeExactly", 0, 100, true},
                                           EdgeCase{"AboveTheScreen", 100, -0.001, false},
                                           EdgeCase{"BottomEdgeExactly", 100, 11520, true},
                                           EdgeCase{"BelowTheScreen", 100, 11521, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Spark, OnlyAFreeSlotIsArmed) {
  SimSession session({"--rnd", "0," + RndForFall(4) + "," + RndForFall(9)});
  session.Start();
  Scene& scene = session.scene();
  LaunchDot(scene, 3, 100, 200, 180, 10);
  LaunchDot(scene, 3, 900, 900, 90, 50);
  EXPECT_EQ(scene.Dots[3]->StX, 100);
  EXPECT_EQ(scene.Dots[3]->ColMSpd, 4);
}

// Ten sparks whose jitter, speed and fall come from the script, all ten in turn.
std::string BurstScript(double r1, double r2, double r3, int fall) {
  std::string values;
  for (int i = 0; i < 10; ++i) {
    if (i > 0) values += ',';
    values +=
        std::to_string(r1) + "," + std::to_string(r2) + "," + std::to_string(r3) + "," + RndForFall(fall);
  }
  return values;
}

// At a fall of 5 the grey comes to exactly 0 in the 51st frame: that frame still draws the spark, in
// black, and it dies in the next, which leaves the burst's frames empty.
TEST(SparkFade, AtFallFiveReachesZeroAndIsStillDrawn) {
  SimSession session({"--rnd", "0," + BurstScript(0.5, 0.5, 0, 5)});
  session.Start();
  const auto sleepsBefore = session.Lines("sleep").size();
  Fireworks(session.scene(), 7000, 9000);
  EXPECT_EQ(session.Lines("sleep").size() - sleepsBefore, 52u);
  for (int slot = 1; slot <= 10; ++slot) {
    std::vector<nlohmann::json> colours;
    for (const std::string& line : test::LinesOf(session.Lines(), "Dots(" + std::to_string(slot) + ")")) {
      const nlohmann::json record = test::Record(line);
      if (record["op"] == "backcolor") colours.push_back(record["rgb"]);
    }
    ASSERT_EQ(colours.size(), 51u) << slot;
    EXPECT_EQ(colours.back(), (std::vector<int>{0, 0, 0})) << slot;
    EXPECT_EQ(colours[49], (std::vector<int>{5, 5, 5})) << slot;
  }
}

struct JitterCase {
  double r1;
  double r2;
  int offset;  // stored angle minus base angle
};

void PrintTo(const JitterCase& c, std::ostream* os) {
  *os << "r1 " << c.r1 << ", r2 " << c.r2;
}

class BurstAngleTest : public ::testing::TestWithParam<JitterCase> {};

TEST_P(BurstAngleTest, StoresTheJitteredAngleRoundedToEven) {
  SimSession session({"--rnd", "0," + BurstScript(GetParam().r1, GetParam().r2, 0, 10)});
  session.Start();
  Scene& scene = session.scene();
  Fireworks(scene, 7000, 9000);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(scene.Dots[i]->Angle, 90 + 20 * (i - 1) + GetParam().offset) << i;
}

// 30 * 0.5 - 30 * 0.25 is exactly 7.5: a + 7.5 and a - 7.5 go to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Ties, BurstAngleTest,
                         ::testing::Values(JitterCase{0.5, 0.25, 8}, JitterCase{0.25, 0.5, -8},
                                           JitterCase{0.999, 0, 30}, JitterCase{0, 0.999, -30}));

TEST(Burst, ArmsSlotsOneToTenAndDrawsTheFirstFrameOnTheCentre) {
  SimSession session({"--rnd", "0," + BurstScript(0.3, 0.6, 0.5, 7)});
  session.Start();
  Scene& scene = session.scene();
  Fireworks(scene, 7000.25, 9000.5);

  for (int slot : {0, 11, 12, 19}) {
    EXPECT_FALSE(scene.Dots[slot]->IsLoaded()) << slot;
    EXPECT_EQ(session.sim().findWindow("Dots(" + std::to_string(slot) + ")"), nullptr);
  }
  // The first geom and colour of each spark after its shape: its top-left corner on the centre.
  for (int slot = 1; slot <= 10; ++slot) {
    nlohmann::json firstMove, firstColour;
    for (const std::string& line : test::LinesOf(session.Lines(), "Dots(" + std::to_string(slot) + ")")) {
      const nlohmann::json record = test::Record(line);
      if (firstMove.is_null() && record["op"] == "geom" && record["width"] == 165 &&
          record["height"] == 165 && record["left"] != 0)
        firstMove = record;
      if (firstColour.is_null() && record["op"] == "backcolor") firstColour = record;
    }
    EXPECT_EQ(firstMove["left"], 7000.25) << firstMove;
    EXPECT_EQ(firstMove["top"], 9000.5) << firstMove;
    EXPECT_EQ(firstColour["rgb"], (std::vector<int>{248, 248, 248})) << firstColour;
    EXPECT_FALSE(scene.Dots[slot]->Flag);
    EXPECT_FALSE(session.sim().findWindow("Dots(" + std::to_string(slot) + ")")->isVisible());
  }
}

struct CategoryCase {
  int category;
  int sparkShape;
};

void PrintTo(const CategoryCase& c, std::ostream* os) {
  *os << "category " << c.category;
}

class BurstShapeTest : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(BurstShapeTest, HeartsForLoveStarsOtherwise) {
  SimSession session({"--rnd", "0," + BurstScript(0.5, 0.5, 0.5, 10)});
  session.Start();
  Scene& scene = session.scene();
  scene.Category = GetParam().category;
  Fireworks(scene, 7000, 9000);
  for (int slot = 1; slot <= 10; ++slot)
    EXPECT_EQ(session.sim().findWindow("Dots(" + std::to_string(slot) + ")")->pictureId(),
              GetParam().sparkShape);
}

INSTANTIATE_TEST_SUITE_P(Categories, BurstShapeTest,
                         ::testing::Values(CategoryCase{0, 4}, CategoryCase{1, 4}, CategoryCase{2, 1},
                                           CategoryCase{3, 4}, CategoryCase{4, 4}));

TEST(Burst, LastsAsLongAsItsLongestSparkPlusOneEmptyFrame) {
  // Every spark falls by 10: all die together at step 26, and that frame still waits its 40 ms.
  SimSession session({"--rnd", "0," + BurstScript(0.5, 0.5, 0.0, 10)});
  session.Start();
  Scene& scene = session.scene();
  const std::uint64_t before = session.sim().now();
  const auto sleepsBefore = session.Lines("sleep").size();
  Fireworks(scene, 7000, 9000);
  EXPECT_EQ(session.Lines("sleep").size() - sleepsBefore, 26u);
  EXPECT_EQ(session.sim().now() - before, 26u * 40);
}

struct FrameWorkCase {
  const char* name;
  int moveCostMs;             // each spark's move in a frame takes this long: ten sparks, ten moves
  std::vector<int> sleepsMs;  // the sleeps of the whole burst, in order
};

void PrintTo(const FrameWorkCase& c, std::ostream* os) {
  *os << c.moveCostMs << " ms a move";
}

std::vector<int> Repeated(int times, int value, std::vector<int> then) {
  std::vector<int> out(static_cast<std::size_t>(times), value);
  out.insert(out.end(), then.begin(), then.end());
  return out;
}

class FrameWorkTest : public ::testing::TestWithParam<FrameWorkCase> {};

// A frame's work counts against its 40 ms; a frame that took 40 ms or more is not padded at all. The
// burst's last frame moves nothing (every spark died in it) and waits its whole 40 ms.
TEST_P(FrameWorkTest, PadsEachFrameOnlyUpToFortyMilliseconds) {
  const FrameWorkCase& c = GetParam();
  SimSession session(
      {"--move-cost", std::to_string(c.moveCostMs), "--rnd", "0," + BurstScript(0.5, 0.5, 0, 10)});
  session.Start();
  const auto before = session.Lines("sleep").size();
  Fireworks(session.scene(), 7000, 9000);
  std::vector<int> sleeps;
  const auto lines = session.Lines("sleep");
  for (auto i = before; i < lines.size(); ++i) sleeps.push_back(test::Record(lines[i])["ms"].get<int>());
  EXPECT_EQ(sleeps, c.sleepsMs);
}

INSTANTIATE_TEST_SUITE_P(Work, FrameWorkTest,
                         ::testing::Values(FrameWorkCase{"Light", 3, Repeated(25, 10, {40})},
                                           FrameWorkCase{"ExactlyAFrame", 4, Repeated(25, 0, {40})},
                                           FrameWorkCase{"LongerThanAFrame", 5, {40}},
                                           FrameWorkCase{"FarLonger", 30, {40}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameClock, AWrappedTickCountGivesTheTrueElapsedTime) {
  EXPECT_EQ(TicksBetween(0xFFFFFFF0u, 0x00000005u), 21u);
  EXPECT_EQ(TicksBetween(100, 140), 40u);
}

}  // namespace
}  // namespace zumbelo
