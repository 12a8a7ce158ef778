// Reads region data as ExtCreateRegion receives it: a header followed by its rectangles. Every backend
// that builds regions itself goes through here, so malformed data is refused the same way everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/win32_api.h"

namespace zumbelo::platform {

struct RegionData {
  RgnDataHeader header;
  std::vector<Rect32> rects;
};

// Gives the rectangles when the byte count covers a header of the rectangle kind and all of its
// rectangles, and every rectangle is well formed; nothing otherwise.
std::optional<RegionData> ParseRegionData(std::uint32_t byteCount, const std::byte* data);

}  // namespace zumbelo::platform
