// The backend's own arithmetic: twips and pixels at several DPIs, and the floor metrics from the area
// that panels leave free.
#include <gtest/gtest.h>

#include "platform/qt/units.h"

namespace zumbelo::platform::qt {
namespace {

ScreenMetrics Screen(QRect geometry, QRect available, double dpi) {
  return {geometry, available, dpi, dpi};
}

TEST(Conversions, TwipsPerPixelFollowsTheLogicalDpi) {
  const struct {
    double dpi;
    double twipsPerPixel;
  } cases[] = {{96, 15}, {120, 12}, {144, 10}, {192, 7.5}, {72, 20}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TwipsPerPixel(c.dpi), c.twipsPerPixel) << c.dpi << " dpi";
}

TEST(Conversions, TwipsRoundToTheNearestPixelTiesToEven) {
  const struct {
    double twips;
    double twipsPerPixel;
    int pixels;
  } cases[] = {
      {7432, 15, 495},  // the centred charm's left on a 1024-pixel screen
      {8325, 15, 555}, {495, 15, 33}, {915, 15, 61}, {337.5, 15, 22},  // 22.5
      {352.5, 15, 24},                                                 // 23.5
      {-22.5, 15, -2},                                                 // -1.5
      {495, 12, 41},  // 41.25: sizes follow the screen, outlines do not
      {630, 12, 52},  // 52.5
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TwipsToPixels(c.twips, c.twipsPerPixel), c.pixels)
        << c.twips << " twips at " << c.twipsPerPixel;
  }
}

TEST(Conversions, WindowRectanglesLandOnThePrimaryScreen) {
  const struct {
    ScreenMetrics screen;
    TwipsRect twips;
    QRect pixels;
  } cases[] = {
      {Screen({0, 0, 1024, 768}, {0, 0, 1024, 768}, 96), {7432, 8325, 495, 915}, {495, 555, 33, 61}},
      // The primary screen right of another one: twips count from its own corner.
      {Screen({1920, 0, 1024, 768}, {1920, 0, 1024, 768}, 96), {7432, 8325, 495, 915}, {2415, 555, 33, 61}},
      {Screen({0, 0, 1280, 1024}, {0, 0, 1280, 1024}, 120), {600, 1200, 300, 300}, {50, 100, 25, 25}},
      // X has no empty windows.
      {Screen({0, 0, 1024, 768}, {0, 0, 1024, 768}, 96), {0, 0, 5, 0}, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToDesktopPixels(c.twips, c.screen), c.pixels) << c.twips.left << "," << c.twips.top;
  }
}

TEST(Conversions, FloorMetricsAddUpToTheBottomOfTheFreeArea) {
  const struct {
    const char* what;
    ScreenMetrics screen;
    int cyFullScreen;
    int cyCaption;
  } cases[] = {
      {"panel along the bottom", Screen({0, 0, 1024, 768}, {0, 0, 1024, 738}, 96), 719, 19},
      {"no panel", Screen({0, 0, 1024, 768}, {0, 0, 1024, 768}, 96), 749, 19},
      // The floor stays on the screen's bottom edge when the only panel is at the top.
      {"panel along the top", Screen({0, 0, 1024, 768}, {0, 30, 1024, 738}, 96), 749, 19},
      {"panels at the top and bottom", Screen({0, 0, 1024, 768}, {0, 24, 1024, 704}, 96), 709, 19},
      // A screen right of the primary: its own top is the reference.
      {"screen at an offset", Screen({1024, 100, 800, 600}, {1024, 100, 800, 570}, 96), 551, 19},
      {"panel on the left", Screen({0, 0, 1024, 768}, {48, 0, 976, 768}, 96), 749, 19},
      {"120 dpi", Screen({0, 0, 1280, 1024}, {0, 0, 1280, 984}, 120), 960, 24},
      {"primary screen below another", Screen({0, 1080, 1024, 768}, {0, 1080, 1024, 738}, 96), 719, 19},
  };
  for (const auto& c : cases) {
    const FloorMetrics m = FloorMetricsOf(c.screen);
    EXPECT_EQ(m.cyFullScreen, c.cyFullScreen) << c.what;
    EXPECT_EQ(m.cyCaption, c.cyCaption) << c.what;
  }
}

}  // namespace
}  // namespace zumbelo::platform::qt
