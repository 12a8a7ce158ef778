// What a backend without Windows keeps of the system calls, shared by the simulated and Qt desktops.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/common/region_table.h"
#include "platform/common/stored_drag_setting.h"
#include "platform/common/window_pos.h"
#include "support/region_bytes.h"

namespace zumbelo::platform {
namespace {

namespace w = win32_api;

using test::RegionBytes;

// Taking a region removes it from the table, so a second take of the same handle finds nothing.
// Zero is what create gives on failure, and it names no region either.
TEST(RegionTable, GivesTheRectanglesOnceThenTheRegionIsGone) {
  RegionTable table;
  const auto bytes = RegionBytes({{0, 0, 4, 2}, {1, 2, 3, 5}});
  // A default XForm is the identity, which create accepts just as it accepts a null pointer.
  const XForm identity{};
  const RegionHandle h = table.create(&identity, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  ASSERT_NE(h, 0u);
  const auto region = table.take(h);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->rects, (std::vector<Rect32>{{0, 0, 4, 2}, {1, 2, 3, 5}}));
  EXPECT_EQ(region->bytes, bytes.size());
  EXPECT_FALSE(table.take(h).has_value());
  EXPECT_FALSE(table.take(0).has_value());
}

TEST(RegionTable, RefusesATransformedOutlineAndDataThatIsNoRegion) {
  RegionTable table;
  const auto bytes = RegionBytes({{0, 0, 4, 2}});
  const auto size = static_cast<std::uint32_t>(bytes.size());
  XForm scaled;
  // eM11 scales the x axis, so this is the smallest departure from the identity that changes an
  // outline.
  scaled.eM11 = 2;
  EXPECT_EQ(table.create(&scaled, size, bytes.data()), 0u);
  // One byte short of what the rectangle needs. The next line passes the same bytes at full size,
  // which shows that the size alone was at fault.
  EXPECT_EQ(table.create(nullptr, size - 1, bytes.data()), 0u);
  EXPECT_NE(table.create(nullptr, size, bytes.data()), 0u);
}

struct RectCase {
  const char* name;
  Rect32 rect;
  bool accepted;
};

void PrintTo(const RectCase& c, std::ostream* os) {
  *os << c.name;
}

class RegionRectTest : public ::testing::TestWithParam<RectCase> {};

// A rectangle is well formed when its right edge is not left of its left edge, nor its bottom above its
// top; an empty one (no width or no height) is still well formed. One bad rectangle spoils the region.
TEST_P(RegionRectTest, TakesOnlyWellFormedRectangles) {
  const RectCase& c = GetParam();
  RegionTable table;
  // The rectangle under test sits between two good ones, so a check of just the first or the last
  // would miss it.
  const auto bytes = RegionBytes({{0, 0, 4, 2}, c.rect, {1, 2, 3, 5}});
  const RegionHandle h = table.create(nullptr, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  EXPECT_EQ(h != 0, c.accepted);
}

// Equal edges pass and edges in the wrong order fail: 5 to 5 is accepted, 7 to 6 is not. Negative
// coordinates are compared as signed numbers, so -4 to -2 is in order.
INSTANTIATE_TEST_SUITE_P(Rectangles, RegionRectTest,
                         ::testing::Values(RectCase{"Ordinary", {2, 3, 7, 9}, true},
                                           RectCase{"NoWidth", {5, 3, 5, 9}, true},
                                           RectCase{"NoHeight", {2, 9, 7, 9}, true},
                                           RectCase{"RightLeftOfLeft", {7, 3, 6, 9}, false},
                                           RectCase{"BottomAboveTop", {2, 9, 7, 8}, false},
                                           RectCase{"TurnedRound", {7, 9, 2, 3}, false},
                                           RectCase{"Negative", {-4, -6, -2, -1}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoredDragSetting, ReadsBackWhatWasWrittenAndAnswersOnlyItsTwoActions) {
  StoredDragSetting setting(0);
  // Starts at a value the setting does not hold, so the 0 read below must have been written by the
  // call.
  std::int32_t value = -1;
  EXPECT_EQ(setting.SystemParametersInfo(w::SPI_GETDRAGFULLWINDOWS, 0, &value), 1);
  EXPECT_EQ(value, 0);
  // The new value travels in the second argument; the pointer is not needed for a write. For a
  // read it is, and a null one makes the call answer 0.
  EXPECT_EQ(setting.SystemParametersInfo(w::SPI_SETDRAGFULLWINDOWS, 7, nullptr), 1);
  EXPECT_EQ(setting.value(), 1);  // a BOOL: any nonzero value is on
  EXPECT_EQ(setting.SystemParametersInfo(w::SPI_GETDRAGFULLWINDOWS, 0, nullptr), 0);
  EXPECT_EQ(setting.SystemParametersInfo(0x0014, 0, &value), 0);  // SPI_SETDESKWALLPAPER
  EXPECT_EQ(setting.value(), 1);
}

// Three things are needed together: the topmost handle and both keep flags. SWP_SHOWWINDOW does
// not affect that answer; ShowsWindow reports it separately.
TEST(WindowPos, CarriesOutOnlyTheTopmostPlacementThatKeepsPositionAndSize) {
  const std::uint32_t keep = w::SWP_NOMOVE | w::SWP_NOSIZE;
  EXPECT_TRUE(IsTopmostInPlace(w::HWND_TOPMOST, keep));
  EXPECT_TRUE(IsTopmostInPlace(w::HWND_TOPMOST, keep | w::SWP_SHOWWINDOW));
  EXPECT_FALSE(IsTopmostInPlace(w::HWND_TOPMOST, w::SWP_NOMOVE));
  EXPECT_FALSE(IsTopmostInPlace(0, keep));  // HWND_TOP
  EXPECT_TRUE(ShowsWindow(keep | w::SWP_SHOWWINDOW));
  EXPECT_FALSE(ShowsWindow(keep));
}

}  // namespace
}  // namespace zumbelo::platform
