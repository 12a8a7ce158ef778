// What a backend without Windows keeps of the system calls, shared by the simulated and Qt desktops.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/common/region_table.h"
#include "platform/common/stored_drag_setting.h"
#include "platform/common/window_pos.h"

namespace zumbelo::platform {
namespace {

namespace w = win32;

std::vector<std::byte> RegionBytes(std::vector<Rect32> rects) {
  RgnDataHeader header;
  header.dwSize = sizeof(RgnDataHeader);
  header.iType = w::RDH_RECTANGLES;
  header.nCount = static_cast<std::uint32_t>(rects.size());
  header.nRgnSize = static_cast<std::uint32_t>(rects.size() * sizeof(Rect32));
  std::vector<std::byte> bytes(sizeof header + rects.size() * sizeof(Rect32));
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, rects.data(), rects.size() * sizeof(Rect32));
  return bytes;
}

TEST(RegionTable, GivesTheRectanglesOnceThenTheRegionIsGone) {
  RegionTable table;
  const auto bytes = RegionBytes({{0, 0, 4, 2}, {1, 2, 3, 5}});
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
  scaled.eM11 = 2;
  EXPECT_EQ(table.create(&scaled, size, bytes.data()), 0u);
  EXPECT_EQ(table.create(nullptr, size - 1, bytes.data()), 0u);
  EXPECT_NE(table.create(nullptr, size, bytes.data()), 0u);
}

TEST(StoredDragSetting, ReadsBackWhatWasWrittenAndAnswersOnlyItsTwoActions) {
  StoredDragSetting setting(0);
  std::int32_t value = -1;
  EXPECT_EQ(setting.SystemParametersInfo(w::SPI_GETDRAGFULLWINDOWS, 0, &value), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(setting.SystemParametersInfo(w::SPI_SETDRAGFULLWINDOWS, 7, nullptr), 1);
  EXPECT_EQ(setting.value(), 1);  // a BOOL: any nonzero value is on
  EXPECT_EQ(setting.SystemParametersInfo(w::SPI_GETDRAGFULLWINDOWS, 0, nullptr), 0);
  EXPECT_EQ(setting.SystemParametersInfo(0x0014, 0, &value), 0);  // SPI_SETDESKWALLPAPER
  EXPECT_EQ(setting.value(), 1);
}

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
