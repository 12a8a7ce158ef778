// The fireworks: ten sparks burst from a point, fly out in a fan, sink, fade and die.
#pragma once

#include <cstdint>

namespace zumbelo {

class Scene;

// Degrees to radians divisor, as the sparks have always used it.
inline constexpr double K = 57.32484076433;

// Milliseconds between two readings of the 32-bit tick count. Unsigned subtraction keeps a reading that
// wrapped past 2^32 in between a small, true difference instead of a huge one.
inline std::uint32_t TicksBetween(std::uint32_t t0, std::uint32_t t1) {
  return t1 - t0;
}

// Runs one burst from (x, y) twips and returns when every spark is dead.
void Fireworks(Scene& scene, double x, double y);
// Arms the spark in slot n unless it is alive.
void LaunchDot(Scene& scene, std::int32_t n, double sx, double sy, double angle, double speed);
// Advances every live spark by one step and kills those that are done.
void StepDots(Scene& scene);

}  // namespace zumbelo
