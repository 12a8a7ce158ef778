/*
 * Checks how a window gets its size, outline and picture from a shape index. The tests call the
 * shaping functions on a probe bean in a started session and read the results from the trace
 * lines. Sizes and outlines are checked apart because they use different units.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/scene.h"
#include "effects/frm_bean.h"
#include "shapes/rgn_proc.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using test::SimSession;

struct SizeCase {
  int index;
  float height;  // 0: the size stays as it was
  float width;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << "shape " << c.index;
}

class ApplyRgnSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ApplyRgnSizeTest, SetsTheHeightThenTheWidth) {
  const SizeCase& c = GetParam();
  SimSession session({});
  session.Start();
  frmBean bean(session.scene(), "Probe");
  bean.LoadWindow();
  // 77 by 88 matches no size in the table, so a change to either side shows.
  bean.Move(100, 200, 77, 88);
  // Startup has already written geom lines; the count marks where those of the call begin.
  const auto before = session.Lines("geom").size();
  ApplyRgnSize(session.scene(), c.index, bean);
  const auto geoms = session.Lines("geom");
  if (c.height == 0) {
    EXPECT_EQ(geoms.size(), before);
    EXPECT_EQ(bean.Width(), 77);
    EXPECT_EQ(bean.Height(), 88);
    return;
  }
  ASSERT_EQ(geoms.size(), before + 2);
  // The height first, then the width.
  EXPECT_EQ(test::NumberOf(geoms[before], "width"), 77) << geoms[before];
  // The width is still 77 in this line, which shows that the two sides are set by separate moves.
  EXPECT_EQ(test::NumberOf(geoms[before], "height"), c.height) << geoms[before];
  EXPECT_EQ(test::NumberOf(geoms[before + 1], "width"), c.width) << geoms[before + 1];
  EXPECT_EQ(test::NumberOf(geoms[before + 1], "height"), c.height) << geoms[before + 1];
}

INSTANTIATE_TEST_SUITE_P(Shapes, ApplyRgnSizeTest,
                         ::testing::Values(SizeCase{0, 1680, 630}, SizeCase{1, 165, 165},
                                           SizeCase{2, 300, 300}, SizeCase{3, 300, 300},
                                           SizeCase{4, 165, 165}, SizeCase{5, 915, 495}, SizeCase{6, 0, 0},
                                           SizeCase{-1, 0, 0}));

// Sizes are fixed in twips; outlines are in real pixels whatever the screen's factor.
TEST(Shaping, OutlinesStayInPixelsOnAnotherScreen) {
  SimSession session({"--tpp", "12"});
  session.Start();
  const auto* charm = session.sim().findWindow("frmHand");
  ASSERT_NE(charm, nullptr);
  // 495 twips are 41.25 pixels at 12 twips a pixel, against 33 at 15, yet the outline's rectangles
  // keep their pixel numbers.
  EXPECT_EQ(charm->rect().width, 495);
  ASSERT_EQ(charm->region().size(), 5u);
  EXPECT_EQ(charm->region()[3], (platform::Rect32{2, 4, 31, 57}));
}

// ApplyRgnSize passes over an unknown index, but these two throw. The table ends at 5, so 6 is the
// first index past it.
TEST(Shaping, RegionAndPictureRefuseAnIndexOutsideTheTable) {
  SimSession session({});
  session.Start();
  frmBean bean(session.scene(), "Probe");
  EXPECT_THROW(ApplyRgnRegion(session.scene(), 6, bean), std::out_of_range);
  EXPECT_THROW(ApplyRgnPicture(session.scene(), -1, bean), std::out_of_range);
}

TEST(Shaping, EveryRecordGoesToTheRegionCallWithItsOwnByteCount) {
  SimSession session({});
  session.Start();
  frmBean bean(session.scene(), "Probe");
  // Region data is a 32-byte header and 16 bytes a rectangle: 48 is one rectangle, and 112 is
  // five.
  const int bytes[] = {48, 192, 224, 336, 176, 112};
  for (int i = 0; i < 6; ++i) {
    ApplyRgnRegion(session.scene(), i, bean);
    auto regions = session.Lines("region");
    EXPECT_EQ(test::NumberOf(regions.back(), "bytes"), bytes[i]) << regions.back();
  }
}

}  // namespace
}  // namespace zumbelo
