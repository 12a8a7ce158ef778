// Regions for backends without a window system that owns them: ExtCreateRegion keeps the parsed
// rectangles under a handle, SetWindowRgn takes them out again. Windows frees a region given to
// SetWindowRgn whether the call works or not; taking a region out frees it here the same way.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/common/region_data.h"
#include "platform/win32_api.h"

namespace zumbelo::platform {

struct StoredRegion {
  std::vector<Rect32> rects;
  std::uint32_t bytes = 0;  // the byte count the region was made from
};

class RegionTable {
 public:
  // ExtCreateRegion's contract: a handle, or 0 when the data is no region or the transform is not the
  // identity (outlines are only ever used as they stand).
  RegionHandle create(const XForm* transform, std::uint32_t byteCount, const std::byte* data);
  // Frees the region and gives its rectangles; nothing for a handle that is no region.
  std::optional<StoredRegion> take(RegionHandle handle);

 private:
  std::map<RegionHandle, StoredRegion> regions_;
  RegionHandle next_ = 1;
};

}  // namespace zumbelo::platform
