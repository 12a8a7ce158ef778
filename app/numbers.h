// The number rules every position computation follows: double arithmetic, ties-to-even stores into
// integers, integer division that rounds its operands first, and single-precision window coordinates.
#pragma once

#include <cmath>
#include <cstdint>

namespace zumbelo {

// Nearest integer, ties to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline std::int32_t nearest(double v) {
  return static_cast<std::int32_t>(std::nearbyint(v));
}

// a \ b: both operands rounded with nearest, then divided with truncation toward zero.
inline std::int32_t idiv(double a, double b) {
  return nearest(a) / nearest(b);
}

inline float single(double v) {
  return static_cast<float>(v);
}

inline double floorv(double v) {
  return std::floor(v);
}

}  // namespace zumbelo
