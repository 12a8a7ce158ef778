// The six window outlines. Each record is written field by field exactly as the outline is drawn, so
// the rectangles line up with the pixels of the matching picture.
#include "shapes/rgn_data.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace zumbelo {

namespace {

constexpr std::size_t kBufferSize = std::tuple_size_v<decltype(RgnShape::Buffer)>;

// Writes the header and the rectangles, and clears every entry after them so the record reads the same
// however it was filled before. The bound is stored as given, not computed from the rectangles.
template <std::size_t N>
void Fill(RgnShape& shape, const Rect32& bound, const std::array<Rect32, N>& rects) {
  static_assert(N >= 1 && N <= kBufferSize, "an outline holds one to twenty rectangles");
  shape.dwSize = static_cast<std::uint32_t>(sizeof(platform::RgnDataHeader));
  shape.iType = platform::win32_api::RDH_RECTANGLES;
  shape.nCount = static_cast<std::uint32_t>(N);
  shape.nRgnSize = static_cast<std::uint32_t>(N * sizeof(Rect32));
  shape.rcBound = bound;
  shape.Buffer = {};
  std::copy(rects.begin(), rects.end(), shape.Buffer.begin());
}

}  // namespace

void FillRgnPaperSlip(RgnShape& shape) {
  static constexpr auto kRects = std::to_array<Rect32>({
      {1, 2, 41, 111},
  });
  Fill(shape, {1, 2, 41, 111}, kRects);
}

void FillRgnSmallHeart(RgnShape& shape) {
  static constexpr auto kRects = std::to_array<Rect32>({
      {2, 1, 4, 2},
      {7, 1, 9, 2},
      {1, 2, 5, 3},
      {6, 2, 10, 3},
      {1, 3, 10, 4},
      {1, 4, 10, 5},
      {2, 5, 9, 6},
      {3, 6, 8, 7},
      {4, 7, 7, 8},
      {5, 8, 6, 9},
  });
  // The bound's top is row 0, one above the first rectangle; region data only needs it to enclose them.
  Fill(shape, {1, 0, 10, 9}, kRects);
}

void FillRgnHeart(RgnShape& shape) {
  static constexpr auto kRects = std::to_array<Rect32>({
      {4, 2, 7, 3},
      {13, 2, 16, 3},
      {3, 3, 9, 4},
      {11, 3, 17, 4},
      {2, 4, 18, 5},
      {1, 5, 19, 10},
      {2, 10, 18, 12},
      {3, 12, 17, 13},
      {4, 13, 16, 14},
      {6, 14, 14, 15},
      {8, 15, 12, 16},
      {9, 16, 11, 18},
  });
  Fill(shape, {1, 2, 19, 18}, kRects);
}

void FillRgnStar(RgnShape& shape) {
  static constexpr auto kRects = std::to_array<Rect32>({
      {9, 1, 11, 4},    {8, 4, 12, 6},    {7, 6, 13, 7},    {1, 7, 19, 8},    {2, 8, 18, 9},
      {4, 9, 16, 10},   {5, 10, 15, 11},  {6, 11, 14, 13},  {5, 13, 15, 14},  {5, 14, 9, 15},
      {11, 14, 15, 15}, {5, 15, 8, 16},   {12, 15, 15, 16}, {4, 16, 7, 17},   {13, 16, 16, 17},
      {4, 17, 6, 18},   {14, 17, 16, 18}, {4, 18, 5, 19},   {15, 18, 16, 19},
  });
  Fill(shape, {1, 1, 19, 19}, kRects);
}

void FillRgnSmallStar(RgnShape& shape) {
  static constexpr auto kRects = std::to_array<Rect32>({
      {5, 1, 6, 3},
      {4, 3, 7, 4},
      {1, 4, 10, 5},
      {2, 5, 9, 6},
      {3, 6, 8, 8},
      {2, 8, 5, 9},
      {6, 8, 9, 9},
      {2, 9, 3, 10},
      {8, 9, 9, 10},
  });
  Fill(shape, {1, 1, 10, 10}, kRects);
}

void FillRgnCharmTablet(RgnShape& shape) {
  static constexpr auto kRects = std::to_array<Rect32>({
      {8, 1, 25, 2},
      {6, 2, 27, 3},
      {4, 3, 29, 4},
      {2, 4, 31, 57},
      {5, 57, 28, 58},
  });
  Fill(shape, {2, 1, 31, 58}, kRects);
}

}  // namespace zumbelo
