/*
 * Checks the rounding of a double to a 32-bit integer, and the integer division that rounds its
 * operands first. Two tables of cases feed two parameterised tests. Many rows are values a plain
 * cast or division has no defined answer for, such as NaN, infinities and a zero divisor.
 */
#include "app/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace zumbelo {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct NearestCase {
  double value;
  std::int32_t expected;
};

void PrintTo(const NearestCase& c, std::ostream* os) {
  *os << c.value;
}

class NearestTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestTest, RoundsTiesToEvenAndKeepsToTheRange) {
  EXPECT_EQ(nearest(GetParam().value), GetParam().expected);
}

// 0.49999999999999994 is the largest double below one half. Adding 0.5 and taking the floor would
// give 1, because that sum itself rounds up to 1.0.
INSTANTIATE_TEST_SUITE_P(Values, NearestTest,
                         ::testing::Values(NearestCase{2.5, 2}, NearestCase{3.5, 4}, NearestCase{-2.5, -2},
                                           NearestCase{-7.5, -8}, NearestCase{0.49999999999999994, 0},
                                           NearestCase{2147483646.5, 2147483646},
                                           // Beyond the range: the nearest end, never an undefined cast.
                                           NearestCase{2147483647.5, kMax}, NearestCase{1e300, kMax},
                                           NearestCase{kInf, kMax}, NearestCase{-2147483648.5, kMin},
                                           NearestCase{-kInf, kMin}, NearestCase{kNaN, 0}));

struct DivisionCase {
  double a;
  double b;
  std::int32_t expected;
};

void PrintTo(const DivisionCase& c, std::ostream* os) {
  *os << c.a << " \\ " << c.b;
}

class IntegerDivisionTest : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(IntegerDivisionTest, RoundsBothThenTruncatesAndHasAnAnswerForEveryPair) {
  EXPECT_EQ(idiv(GetParam().a, GetParam().b), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, IntegerDivisionTest,
                         ::testing::Values(DivisionCase{-7, 2, -3}, DivisionCase{7.5, 2.5, 4},
                                           DivisionCase{14865, 2, 7432},
                                           // A twips-per-pixel below one half rounds to a zero divisor.
                                           DivisionCase{15, 0.4, kMax}, DivisionCase{-15, 0.4, kMin},
                                           DivisionCase{0, 0, 0}, DivisionCase{kNaN, 2, 0},
                                           DivisionCase{-2147483648.0, -1, kMax}));

}  // namespace
}  // namespace zumbelo
