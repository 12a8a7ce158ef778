/*
 * Draws uniform numbers from one Mersenne Twister and reseeds it in place. The starting state
 * comes from the entropy source or, for repeatable runs, from a given seed.
 */
#include "platform/common/shared_random.h"

#include <array>

namespace zumbelo::platform {

namespace {
std::mt19937_64 SeededFromEntropy() {
  std::random_device device;
  std::seed_seq seq{device(), device(), device(), device()};
  return std::mt19937_64(seq);
}
}  // namespace

SharedRandom::SharedRandom() : engine_(SeededFromEntropy()) {}

SharedRandom::SharedRandom(std::uint64_t seed) : engine_(seed) {}

double SharedRandom::next() {
  // The top 53 bits as a fraction: uniform over [0, 1), never 1.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

void SharedRandom::reseed(std::uint64_t clockValue) {
  ++reseeds_;
  const std::uint64_t carried = engine_();
  // seed_seq keeps 32 bits of each word, so the 64-bit values go in as halves. The count adds a
  // part that differs from one reseed to the next even if the others agree.
  std::array<std::uint32_t, 6> words{
      static_cast<std::uint32_t>(carried),    static_cast<std::uint32_t>(carried >> 32),
      static_cast<std::uint32_t>(clockValue), static_cast<std::uint32_t>(clockValue >> 32),
      static_cast<std::uint32_t>(reseeds_),   static_cast<std::uint32_t>(reseeds_ >> 32)};
  std::seed_seq seq(words.begin(), words.end());
  engine_.seed(seq);
}

}  // namespace zumbelo::platform
