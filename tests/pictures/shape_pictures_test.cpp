/*
 * Checks the six shape pictures against a table of sizes and backgrounds and against the outlines
 * of their windows. ShapePicture gives the drawing and FilledShape the outline for the same index,
 * and the tests walk both together. One test proves that background and outline are exact
 * opposites; the colour test then looks at covered pixels and expects one colour on the edge and
 * another inside. The charm, index 5, is left out of that last test because its drawing has more
 * than two colours.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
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

constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kDarkRed{128, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kStarOlive{128, 128, 64};
constexpr Rgb kSmallStarOlive{128, 128, 0};

// One row per shape; the background is the colour that stands for not drawn, so it must not occur
// inside the shape.
struct PictureFrame {
  int index;
  int width;
  int height;
  Rgb background;
};

const std::vector<PictureFrame>& Frames() {
  static const std::vector<PictureFrame> frames = {
      {0, 42, 112, kMagenta}, {1, 11, 11, kWhite}, {2, 20, 20, kMagenta},
      {3, 20, 20, kWhite},    {4, 11, 11, kWhite}, {5, 33, 61, kGreen},
  };
  return frames;
}

TEST(ShapePictures, SizesAndIds) {
  for (const PictureFrame& f : Frames()) {
    const platform::Picture& picture = ShapePicture(f.index);
    EXPECT_EQ(picture.id, f.index);
    EXPECT_EQ(picture.width, f.width) << "picture " << f.index;
    EXPECT_EQ(picture.height, f.height) << "picture " << f.index;
    EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(f.width * f.height)) << "picture " << f.index;
  }
}

TEST(ShapePictures, BuiltOnceAndSharedByEveryCaller) {
  // Comparing addresses shows that both calls give the same object, not two equal copies.
  for (int i = 0; i < kShapeCount; ++i) EXPECT_EQ(&ShapePicture(i), &ShapePicture(i));
}

// Tries the nearest index on either side of the valid range, 0 to kShapeCount - 1.
TEST(ShapePictures, NoPictureOutsideTheShapeIndexes) {
  EXPECT_THROW(ShapePicture(-1), std::out_of_range);
  EXPECT_THROW(ShapePicture(kShapeCount), std::out_of_range);
}

// The window shows exactly its outline, so the outline must be the drawn part of the picture: no
// background showing through, nothing drawn cut away.
TEST(ShapePictures, DrawnPixelsAreExactlyTheOutline) {
  for (const PictureFrame& f : Frames()) {
    const platform::Picture& picture = ShapePicture(f.index);
    const RgnShape outline = FilledShape(f.index);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // Fails both ways: for background inside the outline and for a drawn pixel outside it.
        EXPECT_EQ(picture.at(x, y) != f.background, Covers(outline, x, y))
            << "picture " << f.index << " at (" << x << ", " << y << ")";
      }
    }
  }
}

struct Pixel {
  int x;
  int y;
  Rgb colour;
};

// The exceptions name single pixels whose colour does not follow the edge rule.
struct Colouring {
  int index;
  Rgb edge;
  Rgb inside;
  std::vector<Pixel> exceptions;
};

// The five plain pictures: edge pixels in one colour, the rest of the shape in another, bar the
// few pixels each drawing sets apart.
TEST(ShapePictures, PlainShapesHaveEdgeAndInsideColours) {
  const std::vector<Colouring> colourings = {
      {0, kGrey, kWhite, {}},
      {1, kDarkRed, kRed, {}},
      {2, kDarkRed, kRed, {}},
      {3, kStarOlive, kYellow, {{7, 7, kStarOlive}, {12, 7, kStarOlive}}},
      {4, kSmallStarOlive, kYellow, {{3, 8, kYellow}, {7, 8, kYellow}}},
  };
  for (const Colouring& c : colourings) {
    const platform::Picture& picture = ShapePicture(c.index);
    const RgnShape outline = FilledShape(c.index);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // Pixels outside the outline are background, which the test before this one covers.
        if (!Covers(outline, x, y)) continue;
        // The edge rule gives the first answer and a listed exception replaces it: in shape 3
        // pixel (7, 7) must be olive, in shape 4 pixel (3, 8) must be yellow, whatever the rule
        // said.
        Rgb want = OnEdge(outline, x, y) ? c.edge : c.inside;
        for (const Pixel& p : c.exceptions) {
          if (p.x == x && p.y == y) want = p.colour;
        }
        EXPECT_EQ(picture.at(x, y), want) << "picture " << c.index << " at (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace zumbelo
