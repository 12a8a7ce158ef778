/*
 * Checks the region records that the six fill procedures write. The layout comes first, because a
 * record is handed on as raw bytes and a shifted member would spoil all of them. Four
 * parameterised tests then run over a table with one row per shape: header, unused entries, order
 * of the rectangles, and bound. The last two tests read the slip and the charm as pixels, which
 * ties the numbers to the visible form.
 */
#include "shapes/rgn_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>

#include "outline.h"

namespace zumbelo {
namespace {

using test::Covers;
using test::FilledShape;

// The header takes 32 bytes and the rectangles 20 * 16 = 320, which makes 352 with no padding.
TEST(RgnShapeLayout, IsRegionDataWithRoomForTwentyRectangles) {
  EXPECT_EQ(sizeof(RgnShape), 352u);
  EXPECT_EQ(sizeof(Rect32), 16u);
  EXPECT_EQ(offsetof(RgnShape, dwSize), 0u);
  EXPECT_EQ(offsetof(RgnShape, iType), 4u);
  EXPECT_EQ(offsetof(RgnShape, nCount), 8u);
  EXPECT_EQ(offsetof(RgnShape, nRgnSize), 12u);
  EXPECT_EQ(offsetof(RgnShape, rcBound), 16u);
  EXPECT_EQ(offsetof(RgnShape, Buffer), 32u);
  EXPECT_EQ(offsetof(Rect32, left), 0u);
  EXPECT_EQ(offsetof(Rect32, top), 4u);
  EXPECT_EQ(offsetof(Rect32, right), 8u);
  EXPECT_EQ(offsetof(Rect32, bottom), 12u);
}

struct ExpectedRecord {
  int index;
  std::uint32_t nCount;
  std::uint32_t bytes;  // what ExtCreateRegion is handed: header and rectangles
  Rect32 bound;
};

// GoogleTest finds this by argument lookup and prints the shape's number in place of the struct's
// bytes.
void PrintTo(const ExpectedRecord& c, std::ostream* os) {
  *os << "shape " << c.index;
}

class RgnRecordTest : public ::testing::TestWithParam<ExpectedRecord> {};

// The byte count follows from the rectangles: shape 3 has 19, so 19 * 16 = 304 and 32 more for the
// header give 336.
TEST_P(RgnRecordTest, HeaderBoundAndByteCount) {
  const ExpectedRecord& want = GetParam();
  const RgnShape shape = FilledShape(want.index);
  EXPECT_EQ(shape.dwSize, 32u);
  EXPECT_EQ(shape.iType, 1u);
  EXPECT_EQ(shape.nCount, want.nCount);
  EXPECT_EQ(shape.nRgnSize, 16 * shape.nCount);
  EXPECT_EQ(shape.dwSize + shape.nRgnSize, want.bytes);
  EXPECT_EQ(shape.rcBound, want.bound);
}

// FilledShape fills the buffer with sevens beforehand, so an entry the procedure skips shows up
// here as not zero.
TEST_P(RgnRecordTest, EntriesAfterTheOutlineAreZero) {
  const RgnShape shape = FilledShape(GetParam().index);
  for (std::size_t i = shape.nCount; i < shape.Buffer.size(); ++i) {
    EXPECT_EQ(shape.Buffer[i], Rect32{}) << "entry " << i;
  }
}

TEST_P(RgnRecordTest, RectanglesRunTopDownThenLeftToRightWithoutOverlap) {
  const RgnShape shape = FilledShape(GetParam().index);
  for (std::uint32_t i = 0; i < shape.nCount; ++i) {
    const Rect32& r = shape.Buffer[i];
    EXPECT_LT(r.left, r.right) << "rectangle " << i;
    EXPECT_LT(r.top, r.bottom) << "rectangle " << i;
    if (i == 0) continue;
    const Rect32& prev = shape.Buffer[i - 1];
    // Within a band of equal top, a rectangle may start exactly where the one before it ends,
    // since right is exclusive.
    EXPECT_TRUE(prev.top < r.top || (prev.top == r.top && prev.right <= r.left))
        << "rectangle " << i << " is out of order";
    for (std::uint32_t j = 0; j < i; ++j) {
      const Rect32& o = shape.Buffer[j];
      // Order between neighbours does not rule out a tall rectangle reaching down into a later
      // band, so each one is compared with all before it.
      const bool apart = o.right <= r.left || r.right <= o.left || o.bottom <= r.top || r.bottom <= o.top;
      EXPECT_TRUE(apart) << "rectangles " << j << " and " << i << " overlap";
    }
  }
}

TEST_P(RgnRecordTest, BoundEnclosesTheRectanglesTightly) {
  const RgnShape shape = FilledShape(GetParam().index);
  // Starts from the first rectangle, so each shape needs at least one; the table's lowest count is
  // 1.
  Rect32 tight = shape.Buffer[0];
  for (std::uint32_t i = 1; i < shape.nCount; ++i) {
    const Rect32& r = shape.Buffer[i];
    tight = {std::min(tight.left, r.left), std::min(tight.top, r.top), std::max(tight.right, r.right),
             std::max(tight.bottom, r.bottom)};
  }
  // The small heart's stored bound starts one row above its first rectangle.
  if (GetParam().index == shape::kSmallHeart) tight.top = 0;
  EXPECT_EQ(shape.rcBound, tight);
}

// The columns are shape index, rectangle count, bytes in all, and bound as left, top, right,
// bottom.
INSTANTIATE_TEST_SUITE_P(
    AllShapes, RgnRecordTest,
    ::testing::Values(ExpectedRecord{0, 1, 48, {1, 2, 41, 111}}, ExpectedRecord{1, 10, 192, {1, 0, 10, 9}},
                      ExpectedRecord{2, 12, 224, {1, 2, 19, 18}}, ExpectedRecord{3, 19, 336, {1, 1, 19, 19}},
                      ExpectedRecord{4, 9, 176, {1, 1, 10, 10}}, ExpectedRecord{5, 5, 112, {2, 1, 31, 58}}),
    [](const auto& info) { return "Shape" + std::to_string(info.param.index); });

TEST(RgnOutline, SlipLeavesItsOuterColumnsTopTwoRowsAndBottomRowOutside) {
  const RgnShape slip = FilledShape(shape::kPaperSlip);
  for (int y = 0; y < 112; ++y) {
    for (int x = 0; x < 42; ++x) {
      // The slip's single rectangle is {1, 2, 41, 111}; with right and bottom exclusive it covers
      // columns 1 to 40 and rows 2 to 110.
      const bool inside = x >= 1 && x <= 40 && y >= 2 && y <= 110;
      EXPECT_EQ(Covers(slip, x, y), inside) << "(" << x << ", " << y << ")";
    }
  }
}

TEST(RgnOutline, CharmIs29WideOverItsBodyAndNarrowerAtTheEnds) {
  const RgnShape charm = FilledShape(shape::kCharmTablet);
  auto width = [&](int y) {
    int n = 0;
    // The scan goes one column past the 33 pixel wide picture on either side, so a rectangle that
    // sticks out there adds to the width.
    for (int x = -1; x <= 33; ++x) n += Covers(charm, x, y) ? 1 : 0;
    return n;
  };
  for (int y = 4; y <= 56; ++y) EXPECT_EQ(width(y), 29) << "row " << y;
  for (int y : {1, 2, 3, 57}) {
    EXPECT_GT(width(y), 0) << "row " << y;
    EXPECT_LT(width(y), 29) << "row " << y;
  }
  for (int y : {0, 58, 59, 60}) EXPECT_EQ(width(y), 0) << "row " << y;
}

}  // namespace
}  // namespace zumbelo
