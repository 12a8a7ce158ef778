// The drawn pictures, one source file each. Each is built from its grid on first use and kept for the
// rest of the run, so every window wearing it shares the same pixels.
#pragma once

#include "platform/types.h"

namespace zumbelo {

const platform::Picture& PaperSlipPicture();
const platform::Picture& SmallHeartPicture();
const platform::Picture& HeartPicture();
const platform::Picture& StarPicture();
const platform::Picture& SmallStarPicture();
const platform::Picture& CharmTabletPicture();

}  // namespace zumbelo
