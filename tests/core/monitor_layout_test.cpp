// Which monitor is the screen, and at which scale the scene is drawn, for desktops of several monitors.
// Wine gives every monitor the one DPI of its registry and Xvfb has one monitor, so the real-window runs
// under Wine only see the single-monitor rows; on Windows each monitor has its own DPI.
#include "platform/common/monitor_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace zumbelo::platform {
namespace {

Monitor Screen(int left, int top, int width, int height, int dpi, bool primary = false) {
  const PixelRect bounds{left, top, left + width, top + height};
  PixelRect work = bounds;
  work.bottom -= 40;  // a taskbar along the bottom
  return {bounds, work, dpi, primary};
}

struct LayoutCase {
  std::string name;
  std::vector<Monitor> layout;
  std::optional<PixelPoint> charmCentre;
  int primaryDpi;
  ScreenChoice expected;
};

class ChooseScreenTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ChooseScreenTest, PicksTheCharmsMonitorAndItsScale) {
  const LayoutCase& c = GetParam();
  const ScreenChoice got = ChooseScreen(c.layout, c.charmCentre, c.primaryDpi);
  EXPECT_EQ(got.monitor, c.expected.monitor);
  EXPECT_EQ(got.dpi, c.expected.dpi);
}

// A 100 % primary at the origin with a 150 % monitor to its right, and the reverse order of enumeration.
const std::vector<Monitor> kMixed = {Screen(0, 0, 1920, 1080, 96, true), Screen(1920, 0, 2560, 1440, 144)};
const std::vector<Monitor> kMixedPrimarySecond = {Screen(-2560, 0, 2560, 1440, 192),
                                                  Screen(0, 0, 1920, 1080, 120, true)};

INSTANTIATE_TEST_SUITE_P(
    Layouts, ChooseScreenTest,
    ::testing::Values(
        LayoutCase{"OneMonitorAt100", {Screen(0, 0, 1024, 768, 96, true)}, std::nullopt, 96, {0, 96}},
        LayoutCase{
            "OneMonitorAt200", {Screen(0, 0, 3840, 2160, 192, true)}, PixelPoint{100, 100}, 192, {0, 192}},
        LayoutCase{"NotMovedYetIsOnThePrimary", kMixed, std::nullopt, 96, {0, 96}},
        LayoutCase{"MovedToTheScaledMonitor", kMixed, PixelPoint{2000, 500}, 96, {1, 144}},
        LayoutCase{"FirstPixelOfTheSecondMonitor", kMixed, PixelPoint{1920, 0}, 96, {1, 144}},
        LayoutCase{"LastPixelOfThePrimary", kMixed, PixelPoint{1919, 1079}, 96, {0, 96}},
        // Below the shorter primary, beside the taller monitor: on no monitor, so the primary.
        LayoutCase{"InAGapFallsBackToThePrimary", kMixed, PixelPoint{1000, 1200}, 96, {0, 96}},
        LayoutCase{"PrimaryListedSecond", kMixedPrimarySecond, std::nullopt, 120, {1, 120}},
        LayoutCase{
            "LeftOfTheOriginAtNegativeCoordinates", kMixedPrimarySecond, PixelPoint{-10, 700}, 120, {0, 192}},
        // Where the per-monitor query is missing (older Windows), every monitor has the system's scale.
        LayoutCase{"UnknownDpiTakesThePrimarys",
                   {Screen(0, 0, 1920, 1080, 0, true), Screen(1920, 0, 1920, 1080, 0)},
                   PixelPoint{2500, 10},
                   144,
                   {1, 144}},
        LayoutCase{"NothingKnownIs96", {Screen(0, 0, 1024, 768, 0, true)}, std::nullopt, 0, {0, 96}},
        LayoutCase{"NoPrimaryFlaggedTakesTheFirst",
                   {Screen(0, 0, 800, 600, 120), Screen(800, 0, 800, 600, 96)},
                   std::nullopt,
                   120,
                   {0, 120}},
        LayoutCase{"NoMonitorAtAll", {}, PixelPoint{5, 5}, 144, {0, 144}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(MonitorAt, AGapBetweenMonitorsIsOnNone) {
  EXPECT_EQ(MonitorAt(kMixed, {2000, 1300}), std::optional<std::size_t>{1});
  EXPECT_EQ(MonitorAt(kMixed, {1000, 1300}), std::nullopt);
  EXPECT_EQ(MonitorAt(kMixed, {-1, 0}), std::nullopt);
}

// A monitor unplugged, a screen made smaller: what is no longer wholly on a monitor comes back.
TEST(MonitorChange, WhatNoMonitorShowsWholeIsSeen) {
  EXPECT_TRUE(WhollyOnAMonitor(kMixed, {100, 100, 133, 161}));
  EXPECT_TRUE(WhollyOnAMonitor(kMixed, {1887, 0, 1920, 61})) << "at the primary's right edge";
  EXPECT_FALSE(WhollyOnAMonitor(kMixed, {1900, 100, 1933, 161})) << "across two monitors";
  const std::vector<Monitor> shrunk = {Screen(0, 0, 1024, 768, 96, true)};
  EXPECT_FALSE(WhollyOnAMonitor(shrunk, {1021, 500, 1054, 561})) << "3 pixels left on the screen";
  EXPECT_FALSE(WhollyOnAMonitor(shrunk, {2000, 500, 2033, 561})) << "on a monitor that went";
}

TEST(MonitorChange, TheNearestMonitorTakesTheCharm) {
  EXPECT_EQ(NearestMonitor(kMixed, {2000, 500}), 1u) << "the one that holds it";
  EXPECT_EQ(NearestMonitor(kMixed, {1000, 1200}), 0u) << "below the primary";
  EXPECT_EQ(NearestMonitor(kMixed, {2000, 1500}), 1u) << "below the taller one";
  EXPECT_EQ(NearestMonitor(kMixed, {5000, 100}), 1u) << "far right";
  EXPECT_EQ(NearestMonitor(kMixedPrimarySecond, {-4000, 100}), 0u) << "far left";
}

TEST(MonitorChange, TheReferenceFollowsOntoTheNearestMonitor) {
  const std::vector<Monitor> primaryOnly = {Screen(0, 0, 1024, 768, 96, true)};
  EXPECT_EQ(FollowLayout(primaryOnly, std::nullopt), std::nullopt) << "never moved: still the primary";
  const auto moved = FollowLayout(primaryOnly, PixelPoint{1400, 300});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->x, 1023);
  EXPECT_EQ(moved->y, 300);
  const auto kept = FollowLayout(primaryOnly, PixelPoint{500, 300});
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->x, 500);
}

TEST(MonitorChange, AWindowComesBackOnTheFloorLineAsAtStart) {
  const Monitor primary = Screen(0, 0, 1024, 768, 96, true);  // its floor at 728
  const struct {
    const char* what;
    PixelRect window;
    int aboveFloor;
    PixelPoint at;
  } cases[] = {
      {"off the right edge", {1021, 300, 1054, 361}, 122, {991, 545}},
      {"on a monitor that went, to the right", {1400, 80, 1433, 141}, 122, {991, 545}},
      {"off the left edge", {-20, 300, 13, 361}, 122, {0, 545}},
      {"resting on the floor", {1200, 616, 1242, 728}, 0, {982, 616}},
      {"too high for the monitor's free area: kept within it", {1200, 0, 1233, 61}, 900, {991, 0}},
      {"still partly on it, across the bottom", {500, 740, 533, 801}, 122, {500, 545}},
  };
  for (const auto& c : cases) {
    const PixelPoint at = PlaceBackOn(primary, c.window, c.aboveFloor);
    EXPECT_EQ(at.x, c.at.x) << c.what;
    EXPECT_EQ(at.y, c.at.y) << c.what;
  }
}

}  // namespace
}  // namespace zumbelo::platform
