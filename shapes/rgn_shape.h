// One window outline, laid out byte for byte as region data with room for twenty rectangles, so that a
// record can be handed to ExtCreateRegion as it stands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/win32_api.h"

namespace zumbelo {

// The interface's rectangle, laid out as the system's: the core takes no name of Windows' own.
using platform::Rect32;

struct RgnShape {
  std::uint32_t dwSize = 0;
  std::uint32_t iType = 0;
  std::uint32_t nCount = 0;
  std::uint32_t nRgnSize = 0;
  Rect32 rcBound;
  std::array<Rect32, 20> Buffer{};
};
static_assert(sizeof(RgnShape) == 352);
// The record is read as region data: its header must line up with the one ExtCreateRegion parses.
static_assert(offsetof(RgnShape, Buffer) == sizeof(platform::RgnDataHeader));

inline constexpr int kShapeCount = 6;
using RgnShapeTable = std::array<RgnShape, kShapeCount>;

// Shape indexes.
namespace shape {
inline constexpr int kPaperSlip = 0;
inline constexpr int kSmallHeart = 1;
inline constexpr int kHeart = 2;
inline constexpr int kStar = 3;
inline constexpr int kSmallStar = 4;
inline constexpr int kCharmTablet = 5;
}  // namespace shape

}  // namespace zumbelo
