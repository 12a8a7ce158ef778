// The program icon at the sizes desktops ask for. Every backend and the build's icon file scale it the
// same way: whole pixels repeated or dropped, never blended, masked pixels kept masked.
#pragma once

#include <array>

#include "platform/types.h"

namespace zumbelo::platform {

inline constexpr std::array kIconSizes{16, 32, 48};

// The picture as a size x size one: each pixel takes the source pixel under its centre.
Picture ScaledIcon(const Picture& picture, int size);

}  // namespace zumbelo::platform
