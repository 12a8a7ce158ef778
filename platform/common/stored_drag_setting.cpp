/*
 * Answers reads and writes of the drag setting from one stored number, and reports any other
 * action as failed.
 */
#include "platform/common/stored_drag_setting.h"

#include "platform/win32_api.h"

namespace zumbelo::platform {

std::int32_t StoredDragSetting::SystemParametersInfo(std::uint32_t uiAction, std::uint32_t uiParam,
                                                     std::int32_t* pvParam) {
  switch (uiAction) {
    case win32_api::SPI_GETDRAGFULLWINDOWS:
      if (pvParam == nullptr) return 0;
      *pvParam = value_;
      return 1;
    case win32_api::SPI_SETDRAGFULLWINDOWS:
      // Any nonzero parameter is stored as 1, so a write of 5 reads back as 1.
      value_ = uiParam != 0 ? 1 : 0;
      return 1;
    default:
      return 0;
  }
}

}  // namespace zumbelo::platform
