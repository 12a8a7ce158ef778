#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rgb_print.h"
#include "shapes/pictures/pictures.h"

namespace zumbelo {
namespace {

using platform::Rgb;

TEST(ProgramIcon, Is32By32InAtMost16Colours) {
  const platform::Picture& icon = ProgramIcon();
  EXPECT_EQ(icon.id, kProgramIconId);
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  ASSERT_EQ(icon.pixels.size(), 32u * 32u);
  std::vector<Rgb> colours;
  for (const Rgb& c : icon.pixels) {
    if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
  }
  EXPECT_LE(colours.size(), 16u);
  EXPECT_EQ(&ProgramIcon(), &icon);
}

// The black character sits on the tablet: no ink pixel touches the ground around it.
TEST(ProgramIcon, BlackInkLiesOnTheTablet) {
  const platform::Picture& icon = ProgramIcon();
  const Rgb ground = icon.at(0, 0);
  int ink = 0;
  for (int y = 1; y < icon.height - 1; ++y) {
    for (int x = 1; x < icon.width - 1; ++x) {
      if (icon.at(x, y) != Rgb{0, 0, 0}) continue;
      ++ink;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        EXPECT_NE(icon.at(x + dx, y + dy), ground) << "(" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_GT(ink, 60);
}

// The ground around the tablet is masked, and nothing of the tablet is: an icon shows no square.
TEST(ProgramIcon, MasksTheGroundAndOnlyTheGround) {
  const platform::Picture& icon = ProgramIcon();
  ASSERT_EQ(icon.clear.size(), icon.pixels.size());
  const Rgb ground = icon.at(0, 0);
  int clear = 0;
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      EXPECT_EQ(icon.isClear(x, y), icon.at(x, y) == ground) << "(" << x << ", " << y << ")";
      clear += icon.isClear(x, y) ? 1 : 0;
    }
  }
  for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_TRUE(icon.isClear(x, y));
  EXPECT_FALSE(icon.isClear(16, 16));
  EXPECT_GT(clear, 200);
}

}  // namespace
}  // namespace zumbelo
