// The number rules every position computation follows: double arithmetic, ties-to-even stores into
// integers, integer division that rounds its operands first, and single-precision window coordinates.
// Each rule gives an answer for every input: a value beyond the 32-bit range stores as the nearest end
// of it, and a value that is not a number as 0, so no input can make a conversion undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace zumbelo {

// Nearest integer, ties to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline std::int32_t nearest(double v) {
  using Limits = std::numeric_limits<std::int32_t>;
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r <= Limits::min()) return Limits::min();
  if (r >= Limits::max()) return Limits::max();
  return static_cast<std::int32_t>(r);
}

// a \ b: both operands rounded with nearest, then divided with truncation toward zero. A divisor that
// rounds to 0 gives the far end of the range on the dividend's side (0 for 0), and the one quotient
// that does not fit, the lowest value divided by -1, gives the highest.
inline std::int32_t idiv(double a, double b) {
  using Limits = std::numeric_limits<std::int32_t>;
  const std::int32_t n = nearest(a);
  const std::int32_t d = nearest(b);
  if (d == 0) return n > 0 ? Limits::max() : n < 0 ? Limits::min() : 0;
  if (n == Limits::min() && d == -1) return Limits::max();
  return n / d;
}

inline float single(double v) {
  return static_cast<float>(v);
}

}  // namespace zumbelo
