#include "platform/common/shared_random.h"

#include <gtest/gtest.h>

#include <set>

namespace zumbelo::platform {
namespace {

// A burst reseeds eleven times within a millisecond or two; each spark must still get its own draws.
TEST(SharedRandom, ReseedsFromTheSameClockReadingNeverRepeatASequence) {
  SharedRandom random(42);
  std::set<double> firstDraws;
  for (int spark = 0; spark < 11; ++spark) {
    random.reseed(123456);  // the clock has not moved
    firstDraws.insert(random.next());
  }
  EXPECT_EQ(firstDraws.size(), 11u);
}

TEST(SharedRandom, StaysInTheHalfOpenUnitInterval) {
  SharedRandom random;
  for (int i = 0; i < 100000; ++i) {
    const double v = random.next();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
}

}  // namespace
}  // namespace zumbelo::platform
