// Readable colours in test failure messages.
#pragma once

#include <ostream>

#include "platform/types.h"

namespace zumbelo::platform {

inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

}  // namespace zumbelo::platform
