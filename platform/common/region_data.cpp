/*
 * Checks raw region bytes in steps, each making the next one possible: room for a header, the
 * header's size and kind, room for its rectangles, then the order of their edges.
 */
#include "platform/common/region_data.h"

#include <cstring>

namespace zumbelo::platform {

std::optional<RegionData> ParseRegionData(std::uint32_t byteCount, const std::byte* data) {
  if (data == nullptr || byteCount < sizeof(RgnDataHeader)) return std::nullopt;
  RegionData region;
  std::memcpy(&region.header, data, sizeof(RgnDataHeader));
  const RgnDataHeader& h = region.header;
  if (h.dwSize != sizeof(RgnDataHeader) || h.iType != win32_api::RDH_RECTANGLES) return std::nullopt;
  // Summed in 64 bits, so a huge count cannot wrap round to a small size and pass the check.
  const std::uint64_t needed = sizeof(RgnDataHeader) + std::uint64_t{h.nCount} * sizeof(Rect32);
  if (needed > byteCount) return std::nullopt;
  region.rects.resize(h.nCount);
  if (h.nCount > 0) std::memcpy(region.rects.data(), data + sizeof(RgnDataHeader), h.nCount * sizeof(Rect32));
  for (const Rect32& r : region.rects) {
    // Equal edges pass, so an empty rectangle is accepted.
    if (r.right < r.left || r.bottom < r.top) return std::nullopt;
  }
  return region;
}

}  // namespace zumbelo::platform
