/*
 * Checks the floor line and the horizontal centring of the scene against simulated screens of
 * chosen size and scale. Each test builds a platform from its options and a scene directly on it,
 * without a session, then compares one computed twip value with the case's.
 */
#include "app/geometry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "app/scene.h"
#include "platform/sim/sim_platform.h"

namespace zumbelo {
namespace {

using platform::sim::SimOptions;
using platform::sim::SimPlatform;

struct FloorCase {
  float tpp;
  std::int32_t cyFullScreen;
  std::int32_t cyCaption;
  std::int32_t floorY;
};

void PrintTo(const FloorCase& c, std::ostream* os) {
  *os << c.cyFullScreen << "+" << c.cyCaption << " px at " << c.tpp;
}

class FloorYTest : public ::testing::TestWithParam<FloorCase> {};

TEST_P(FloorYTest, IsTheUncoveredHeightInTwips) {
  const FloorCase& c = GetParam();
  SimOptions options;
  options.tppX = options.tppY = c.tpp;
  options.cyFullScreen = c.cyFullScreen;
  options.cyCaption = c.cyCaption;
  // Declared in this order so that the scene is destroyed before the platform, and the platform
  // before the stream it was given.
  std::ostringstream trace;
  SimPlatform sim(options, trace);
  Scene scene(sim);
  EXPECT_EQ(FloorY(scene), c.floorY);
}

// Each floor is the sum of both metrics times the scale: (719 + 19) * 15 = 11070. In the last row
// the product is far beyond 32 bits, and the largest std::int32_t is expected instead.
INSTANTIATE_TEST_SUITE_P(Screens, FloorYTest,
                         ::testing::Values(FloorCase{15, 719, 19, 11070},  // 96 dpi
                                           FloorCase{12, 719, 19, 8856},   // 120 dpi
                                           // 738 * 14.5 = 10701 exactly; 739 * 14.5 = 10715.5 ties to even.
                                           FloorCase{14.5f, 720, 18, 10701}, FloorCase{14.5f, 720, 19, 10716},
                                           // Metrics near the 32-bit limit add without overflowing.
                                           FloorCase{15, 2147483647, 19, 2147483647}));

struct CentringCase {
  float width;
  float left;
};

void PrintTo(const CentringCase& c, std::ostream* os) {
  *os << "width " << c.width;
}

class CentringTest : public ::testing::TestWithParam<CentringCase> {};

// The remainder is rounded to a whole number before it is halved: 15360 - 494.5 = 14865.5 becomes
// 14866 and gives 7433, where dropping the fraction first would give 7432. A width of 16000 leaves
// -640, hence a left edge of -320, off the screen.
TEST_P(CentringTest, HalvesTheRoundedRemainderTowardZero) {
  std::ostringstream trace;
  SimPlatform sim(SimOptions{}, trace);  // 1024 px at 15 twips: 15360 twips wide
  Scene scene(sim);
  EXPECT_EQ(CenteredLeft(scene, GetParam().width), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Widths, CentringTest,
                         ::testing::Values(CentringCase{630, 7365},  // the slip
                                           CentringCase{495,
                                                        7432},  // the charm: 14865 halved, remainder dropped
                                           CentringCase{494.5f, 7433},   // 14865.5 rounds to even 14866
                                           CentringCase{16000, -320}));  // wider than the screen

}  // namespace
}  // namespace zumbelo
