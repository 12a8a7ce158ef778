// Region data as the shape table lays it out for ExtCreateRegion: a header and its rectangles.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/win32_api.h"

namespace zumbelo::test {

inline std::vector<std::byte> RegionBytes(const std::vector<platform::Rect32>& rects) {
  platform::RgnDataHeader header;
  header.dwSize = sizeof(platform::RgnDataHeader);
  header.iType = platform::win32_api::RDH_RECTANGLES;
  header.nCount = static_cast<std::uint32_t>(rects.size());
  header.nRgnSize = static_cast<std::uint32_t>(rects.size() * sizeof(platform::Rect32));
  std::vector<std::byte> bytes(sizeof header + header.nRgnSize);
  std::memcpy(bytes.data(), &header, sizeof header);
  if (!rects.empty()) std::memcpy(bytes.data() + sizeof header, rects.data(), header.nRgnSize);
  return bytes;
}

}  // namespace zumbelo::test
