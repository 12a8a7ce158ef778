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

}  // namespace
}  // namespace zumbelo::platform
