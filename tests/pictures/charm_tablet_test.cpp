/*
 * Checks the charm tablet's picture pixel by pixel against the outline of its window. The fixture
 * holds both; Covers and OnEdge sort a pixel into outside, edge or body, and two coordinate
 * helpers split the body into highlight lines, character blocks and bare wood. Two of the tests
 * first gather the wood tones from the picture itself and judge pixels by them, so no wood colour
 * is written down here. The helpers' coordinates are fixed, so moving a character or a highlight
 * in the drawing means changing them too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "outline.h"
#include "rgb_print.h"
#include "shapes/pictures/pictures.h"

namespace zumbelo {
namespace {

using platform::Rgb;
using test::Covers;
using test::FilledShape;
using test::OnEdge;

constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kDarkRed{128, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// Two blocks of 15 columns by 16 rows, both ends included. Rows 29 and 30 between them count as
// bare wood, so a stroke that joins the characters there fails.
bool InCharacterBlock(int x, int y) {
  return x >= 10 && x <= 24 && ((y >= 13 && y <= 28) || (y >= 31 && y <= 46));
}

bool OnHighlight(int x, int y) {
  return (x == 7 || x == 25) && y >= 3 && y <= 56;
}

bool Contains(const std::vector<Rgb>& colours, const Rgb& c) {
  return std::find(colours.begin(), colours.end(), c) != colours.end();
}

class CharmTabletPicture : public ::testing::Test {
 protected:
  const platform::Picture& picture = ShapePicture(shape::kCharmTablet);
  const RgnShape outline = FilledShape(shape::kCharmTablet);

  // The colours of the bare wood: the face away from the characters and the highlight lines.
  std::vector<Rgb> WoodTones() const {
    // Each tone is kept once, in the order it is met; a linear search is enough for so few
    // colours.
    std::vector<Rgb> tones;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (!Covers(outline, x, y) || OnEdge(outline, x, y) || OnHighlight(x, y) || InCharacterBlock(x, y)) {
          continue;
        }
        if (!Contains(tones, picture.at(x, y))) tones.push_back(picture.at(x, y));
      }
    }
    return tones;
  }
};

TEST_F(CharmTabletPicture, BodyIs29PixelsWideAndTheLastThreeRowsAreBackground) {
  for (int y = 0; y < picture.height; ++y) {
    int drawn = 0;
    for (int x = 0; x < picture.width; ++x) drawn += picture.at(x, y) != kGreen ? 1 : 0;
    // Rows 1 to 3 and 57 match neither branch: the tablet narrows there, and their width is left
    // to the outline's own tests.
    if (y >= 4 && y <= 56) {
      EXPECT_EQ(drawn, 29) << "row " << y;
    } else if (y == 0 || y >= 58) {
      EXPECT_EQ(drawn, 0) << "row " << y;
    }
  }
}

TEST_F(CharmTabletPicture, EdgeIsDarkRedAndNowhereElse) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!Covers(outline, x, y)) continue;
      // Comparing the two truth values checks both directions: an edge pixel in another colour
      // fails, and so does dark red inside the body.
      EXPECT_EQ(picture.at(x, y) == kDarkRed, OnEdge(outline, x, y)) << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(CharmTabletPicture, WhiteOnlyOnTheTwoHighlightLines) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      EXPECT_EQ(picture.at(x, y) == kWhite, OnHighlight(x, y)) << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(CharmTabletPicture, RedInkStaysInsideTheTwoCharacterBlocks) {
  int upper = 0;
  int lower = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) != kRed) continue;
      EXPECT_TRUE(InCharacterBlock(x, y)) << "(" << x << ", " << y << ")";
      (y <= 28 ? upper : lower) += 1;
    }
  }
  // A block left empty would pass the loop above, so each must also hold a fair amount of ink.
  EXPECT_GT(upper, 20);
  EXPECT_GT(lower, 20);
}

// Soft strokes: every red pixel meets red or a blended tone on all four sides, never bare wood, and
// the blended tones are only found around the characters.
TEST_F(CharmTabletPicture, InkEdgesBlendIntoTheWood) {
  const std::vector<Rgb> wood = WoodTones();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb c = picture.at(x, y);
      if (Covers(outline, x, y) && !OnEdge(outline, x, y) && !InCharacterBlock(x, y)) {
        EXPECT_TRUE(c == kWhite || Contains(wood, c)) << "(" << x << ", " << y << ")";
      }
      if (c != kRed) continue;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        // Red inside the blocks lies at x 10 to 24 and y 13 to 46, so all four neighbours are
        // within the picture.
        const Rgb n = picture.at(x + dx, y + dy);
        EXPECT_TRUE(n == kRed || !(Contains(wood, n) || n == kWhite || n == kDarkRed))
            << "hard edge at (" << x << ", " << y << ") towards (" << x + dx << ", " << y + dy << ")";
      }
    }
  }
}

TEST_F(CharmTabletPicture, WoodIsWarmWithAGrain) {
  const std::vector<Rgb> wood = WoodTones();
  EXPECT_GE(wood.size(), 3u);
  for (const Rgb& c : wood) {
    EXPECT_TRUE(c.r >= c.g && c.g >= c.b && c.r >= 224) << ::testing::PrintToString(c);
  }
}

}  // namespace
}  // namespace zumbelo
