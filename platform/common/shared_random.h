// The program's one uniform generator. A reseed mixes the clock into the running state instead of
// restarting from it, so reseeds that read the same clock value still lead to different numbers.
#pragma once

#include <cstdint>
#include <random>

namespace zumbelo::platform {

class SharedRandom {
 public:
  SharedRandom();  // seeded from the system's entropy source
  explicit SharedRandom(std::uint64_t seed);

  double next();  // in [0, 1)
  void reseed(std::uint64_t clockValue);

 private:
  std::mt19937_64 engine_;
  std::uint64_t reseeds_ = 0;
};

}  // namespace zumbelo::platform
