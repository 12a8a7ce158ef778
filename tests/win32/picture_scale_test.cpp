// The outlines and the pictures of every shape at the scales a user picks: whatever the outline lets
// through is the picture's, never its ground (the colour the outline is there to cut away).
#include "platform/win32/windows_headers.h"
// The interface first, then <windows.h>: windows_headers.h must come before any other include.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "platform/win32/gdi.h"
#include "shapes/pictures/pictures.h"
#include "shapes/rgn_data.h"

namespace zumbelo::platform::win32 {
namespace {

constexpr std::array kFills{&FillRgnPaperSlip, &FillRgnSmallHeart, &FillRgnHeart,
                            &FillRgnStar,      &FillRgnSmallStar,  &FillRgnCharmTablet};

struct Case {
  int shape;
  int dpi;
  friend void PrintTo(const Case& c, std::ostream* out) {
    *out << "shape " << c.shape << " at " << c.dpi << " dpi";
  }
};

class OutlineOverPicture : public ::testing::TestWithParam<Case> {};

TEST_P(OutlineOverPicture, ShowsNoGroundAndCoversNoMoreThanThePicture) {
  const auto [index, dpi] = GetParam();
  const Scale scale{dpi};
  RgnShape record;
  kFills[static_cast<std::size_t>(index)](record);
  const Picture& picture = ShapePicture(index);
  const Pixels device = ScalePixels(PixelsOf(picture), scale);
  ASSERT_EQ(device.width, scale.device(picture.width));
  ASSERT_EQ(device.height, scale.device(picture.height));
  const std::uint32_t ground = PixelsOf(picture).values.front();  // every drawing's top-left pixel
  int groundShown = 0;
  std::string first;
  for (std::uint32_t r = 0; r < record.nCount; ++r) {
    const Rect32& l = record.Buffer[r];
    const RECT d = DeviceRect({l.left, l.top, l.right, l.bottom}, scale);
    ASSERT_LE(d.right, device.width) << "rectangle " << r;
    ASSERT_LE(d.bottom, device.height) << "rectangle " << r;
    for (LONG y = d.top; y < d.bottom; ++y) {
      for (LONG x = d.left; x < d.right; ++x) {
        if (device.values[static_cast<std::size_t>(y * device.width + x)] != ground) continue;
        if (groundShown++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  EXPECT_EQ(groundShown, 0) << "ground pixels inside the outline, the first at " << first;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (int dpi : {96, 120, 144, 168, 192, 240})
    for (int shape = 0; shape < kShapeCount; ++shape) cases.push_back({shape, dpi});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryShapeAtEveryScale, OutlineOverPicture, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           return "shape" + std::to_string(info.param.shape) + "_" +
                                  std::to_string(info.param.dpi) + "dpi";
                         });

}  // namespace
}  // namespace zumbelo::platform::win32
