// The drag-full-windows setting for desktops that have no such setting of their own: kept here, so
// that what the program reads back is what it wrote.
#pragma once

#include <cstdint>

namespace zumbelo::platform {

class StoredDragSetting {
 public:
  explicit StoredDragSetting(std::int32_t initial) : value_(initial) {}

  // SystemParametersInfoA's contract for SPI_GET/SETDRAGFULLWINDOWS: nonzero when the action is one of
  // the two and, for a get, there is somewhere to put the value. Any other action changes nothing.
  std::int32_t SystemParametersInfo(std::uint32_t uiAction, std::uint32_t uiParam, std::int32_t* pvParam);

  std::int32_t value() const { return value_; }

 private:
  std::int32_t value_;
};

}  // namespace zumbelo::platform
