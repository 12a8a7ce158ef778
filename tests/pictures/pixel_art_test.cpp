/*
 * Checks how a grid of characters and a list of inks become a picture: the order of the pixels,
 * the optional mask, and the refusal of faulty grids. The valid grids are small enough to compare
 * whole against pixel and mask lists written out by hand. The faulty ones go through both
 * GridFault, which returns a text, and ToPicture, which throws, so the two must agree on what is a
 * fault.
 */
#include "shapes/pictures/pixel_art.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "rgb_print.h"

namespace zumbelo {
namespace {

using platform::Rgb;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr auto kInks = std::to_array<pixel_art::Ink>({{'r', kRed}, {'b', kBlue}});

TEST(PixelArt, TurnsRowsIntoPixelsRowByRow) {
  constexpr auto kRows = std::to_array<std::string_view>({"rrb", "brr"});
  const platform::Picture picture = pixel_art::ToPicture(42, kRows, kInks);
  EXPECT_EQ(picture.id, 42);
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  // Pixel (x, y) sits at y * width + x: (2, 0) is entry 2 and (0, 1) is entry 3, both blue.
  EXPECT_EQ(picture.pixels, (std::vector<Rgb>{kRed, kRed, kBlue, kBlue, kRed, kRed}));
  EXPECT_EQ(picture.at(2, 0), kBlue);
  EXPECT_EQ(picture.at(0, 1), kBlue);
  EXPECT_TRUE(picture.clear.empty()) << "a grid without a clear ink has no mask";
  EXPECT_FALSE(picture.isClear(0, 0));
}

TEST(PixelArt, AClearInkMakesAMaskAndKeepsItsColour) {
  // The third member marks an ink as clear. Its pixels still get their colour, and the mask is
  // kept beside them in the same row order.
  constexpr auto kMaskedInks = std::to_array<pixel_art::Ink>({{'r', kRed}, {'.', kBlue, true}});
  constexpr auto kRows = std::to_array<std::string_view>({".r.", "rr."});
  const platform::Picture picture = pixel_art::ToPicture(1, kRows, kMaskedInks);
  EXPECT_EQ(picture.clear, (std::vector<bool>{true, false, true, false, false, true}));
  EXPECT_TRUE(picture.isClear(2, 1));
  EXPECT_FALSE(picture.isClear(1, 0));
  EXPECT_EQ(picture.at(0, 0), kBlue);
}

TEST(PixelArt, RejectsAFaultyGrid) {
  // Vectors let each case have its own number of rows and inks, down to none.
  struct Case {
    const char* name;
    std::vector<std::string_view> rows;
    std::vector<pixel_art::Ink> inks;
  };
  const std::vector<Case> cases = {
      {"short row", {"rrb", "rb"}, {kInks.begin(), kInks.end()}},
      {"long row", {"rrb", "rbrr"}, {kInks.begin(), kInks.end()}},
      {"unknown character", {"rrb", "rxb"}, {kInks.begin(), kInks.end()}},
      {"no rows", {}, {kInks.begin(), kInks.end()}},
      {"empty rows", {"", ""}, {kInks.begin(), kInks.end()}},
      {"character with two colours", {"rr"}, {{'r', kRed}, {'r', kBlue}}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(pixel_art::GridFault(c.rows, c.inks).empty()) << c.name;
    try {
      pixel_art::ToPicture(7, c.rows, c.inks);
      // ADD_FAILURE does not stop the test, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find("picture 7"), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace zumbelo
