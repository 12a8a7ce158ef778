// The program's 0xAARRGGBB pixels in each layout an X server may ask for.
#include "platform/x11/pixel_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zumbelo::platform::x11 {
namespace {

// Each channel keeps its top bits and moves to its mask. In 5-6-5, 0xff804020 becomes 0x8000 +
// 0x200 + 4 = 0x8204, stored as 04 82 when the least significant byte comes first.
TEST(PixelFormat, EveryTrueColourLayoutTakesThePixels) {
  // Three pixels, so that the 16- and 24-bit rows end short of a 32-bit boundary and show their
  // padding. The first has four different channels, which gives away any swap.
  const std::vector<std::uint32_t> row = {0xff804020, 0xffffffff, 0x80000000};
  const struct {
    const char* what;
    PixelFormat format;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"24 bits in 32, the backend's own layout",
       {.depth = 24},
       {0x20, 0x40, 0x80, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x80}},
      {"32 bits with alpha, most significant byte first",
       {.depth = 32, .lsbFirst = false},
       {0xff, 0x80, 0x40, 0x20, 0xff, 0xff, 0xff, 0xff, 0x80, 0x00, 0x00, 0x00}},
      {"16 bits, 5-6-5",
       {.depth = 16, .bitsPerPixel = 16, .redMask = 0xf800, .greenMask = 0x07e0, .blueMask = 0x001f},
       // 0x8204, 0xffff, 0x0000, then the row padded to 32 bits
       {0x04, 0x82, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00}},
      {"15 bits, 5-5-5, most significant byte first",
       {.depth = 15,
        .bitsPerPixel = 16,
        .redMask = 0x7c00,
        .greenMask = 0x03e0,
        .blueMask = 0x001f,
        .lsbFirst = false},
       {0x41, 0x04, 0x7f, 0xff, 0x00, 0x00, 0x00, 0x00}},
      {"24 bits packed in three bytes",
       {.depth = 24, .bitsPerPixel = 24},
       {0x20, 0x40, 0x80, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"blue and red the other way round",
       {.depth = 24, .redMask = 0xff, .blueMask = 0xff0000},
       {0x80, 0x40, 0x20, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> out;
    c.format.encodeRow(row, out);
    EXPECT_EQ(out, c.bytes) << c.what;
    // rowBytes must agree with what encodeRow wrote, padding included.
    EXPECT_EQ(out.size(), c.format.rowBytes(static_cast<int>(row.size()))) << c.what;
  }
}

// A row ends on a multiple of scanlinePad bits, 32 unless given: 33 pixels of 16 bits are 528
// bits, raised to 544, or 68 bytes. With a pad of 16 they stay at 66.
TEST(PixelFormat, RowsArePaddedAsTheServerAsks) {
  const PixelFormat sixteen{.depth = 16, .bitsPerPixel = 16};
  EXPECT_EQ(sixteen.rowBytes(33), 68u);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ((PixelFormat{.depth = 24, .bitsPerPixel = 24}.rowBytes(33)), 100u);
  EXPECT_EQ((PixelFormat{.depth = 16, .bitsPerPixel = 16, .scanlinePad = 16}.rowBytes(33)), 66u);
}

}  // namespace
}  // namespace zumbelo::platform::x11
