/*
 * Keeps parsed regions under handles until they are claimed. create stores what ParseRegionData
 * accepts, and take moves the entry out, so a second take of the same handle finds nothing.
 */
#include "platform/common/region_table.h"

namespace zumbelo::platform {

namespace {
bool IsIdentity(const XForm& x) {
  return x.eM11 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eM22 == 1 && x.eDx == 0 && x.eDy == 0;
}
}  // namespace

RegionHandle RegionTable::create(const XForm* transform, std::uint32_t byteCount, const std::byte* data) {
  if (transform != nullptr && !IsIdentity(*transform)) return 0;
  std::optional<RegionData> parsed = ParseRegionData(byteCount, data);
  if (!parsed) return 0;
  // Counting starts at 1, which leaves 0 free to mean failure.
  const RegionHandle handle = next_++;
  regions_.emplace(handle, StoredRegion{std::move(parsed->rects), byteCount});
  return handle;
}

std::optional<StoredRegion> RegionTable::take(RegionHandle handle) {
  const auto it = regions_.find(handle);
  if (it == regions_.end()) return std::nullopt;
  // Moved out before the erase, which destroys the entry.
  StoredRegion region = std::move(it->second);
  regions_.erase(it);
  return region;
}

}  // namespace zumbelo::platform
