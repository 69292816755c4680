/*
 * Fixes the numeric rules for rounding, saturating integer arithmetic and enum sets. Halves go to
 * the even neighbour, and results outside the target type stop at its nearest bound instead of
 * wrapping. Most tests run a table of inputs and expected results through the functions, with the
 * bounds themselves among the inputs. The last test declares its own enum to check ordinals and
 * set operators.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/enum_set.h"
#include "foundation/rounding.h"

namespace pnd {
namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case { long double in; int64_t round, trunc; };
  const Case cases[] = {
      {2.5L, 2, 2}, {3.5L, 4, 3}, {-2.5L, -2, -2}, {-3.5L, -4, -3}, {0.5L, 0, 0},
      {1.5L, 2, 1}, {2.4999L, 2, 2}, {-0.4L, 0, 0}, {1e15L + 0.5L, 1000000000000000LL, 1000000000000000LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.in), c.round) << static_cast<double>(c.in);
    EXPECT_EQ(Trunc(c.in), c.trunc) << static_cast<double>(c.in);
  }
}

TEST(Rounding, NonFiniteValuesSaturateInsteadOfUndefinedBehaviour) {
  // NaN has no nearest bound, so it is given the fixed result 0.
  EXPECT_EQ(Round(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(Round(std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Trunc(-std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::min());
}

TEST(Rounding, IntegerResultsSaturateAtTheIntegerBounds) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case { long double in; int32_t out; };
  const Case cases[] = {
      {2.5L, 2}, {-3.5L, -4}, {2147483646.5L, 2147483646}, {2147483647.5L, kMax}, {3e9L, kMax},
      {-2147483648.5L, kMin}, {-3e9L, kMin}, {std::numeric_limits<long double>::quiet_NaN(), 0},
      {std::numeric_limits<long double>::infinity(), kMax},
  };
  // Rounding comes before the clamp: 2147483647.5 goes to the even 2147483648, one too many, and
  // ends at kMax, while 2147483646.5 goes to 2147483646 and needs no clamp.
  for (const auto& c : cases) EXPECT_EQ(RoundToInt32(c.in), c.out) << static_cast<double>(c.in);
  // The low 32 bits of 2^40 are all zero, so a plain narrowing would give 0 here instead of the
  // bound.
  EXPECT_EQ(ClampToInt32(int64_t{1} << 40), kMax);
  EXPECT_EQ(ClampToInt32(-(int64_t{1} << 40)), kMin);
  EXPECT_EQ(ClampToInt32(-123), -123);
}

TEST(Rounding, Int64StepsAreExactInRangeAndSaturateBeyond) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Each row holds the two operands, then the expected sum, difference, product, distance and
  // middle. For kMin and -1 the product would be 2^63, one above kMax, so kMax is expected.
  struct Case { int64_t a, b, add, sub, mul, distance, midway; };
  const Case cases[] = {
      {7, -3, 4, 10, -21, 10, 2},                       // in range: the plain operations
      {-7, 2, -5, -9, -14, 9, -3},                      // the half truncates toward a
      {kMax, 1, kMax, kMax - 1, kMax, kMax - 1, kMax - (kMax - 1) / 2},
      {kMax, -1, kMax - 1, kMax, -kMax, kMax, kMax - kMax / 2 - 1},
      {kMin, -1, kMin, kMin + 1, kMax, kMax, kMin + kMax / 2},
      {kMin, kMax, -1, kMin, kMin, kMax, -1},  // the exact middle, -0.5, toward a
      {kMax, kMin, -1, kMax, kMin, kMax, 0},
      {kMin, kMin, kMin, 0, kMax, 0, kMin},
      {kMax, kMax, kMax, 0, kMax, 0, kMax},
      {0, kMin, kMin, kMax, 0, kMax, kMin / 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SatAdd(c.a, c.b), c.add) << c.a << " + " << c.b;
    EXPECT_EQ(SatSub(c.a, c.b), c.sub) << c.a << " - " << c.b;
    EXPECT_EQ(SatMul(c.a, c.b), c.mul) << c.a << " * " << c.b;
    EXPECT_EQ(SatDistance(c.a, c.b), c.distance) << c.a << " to " << c.b;
    // The distance must not depend on the order of its arguments. Midway is not checked this way
    // because it does: kMin with kMax gives -1, the reverse gives 0.
    EXPECT_EQ(SatDistance(c.b, c.a), c.distance) << c.b << " to " << c.a;
    EXPECT_EQ(Midway(c.a, c.b), c.midway) << c.a << " and " << c.b;
  }
}

TEST(Rounding, RoundToThreeDecimals) {
  // The second argument is a power of ten, so -3 keeps three decimals: 1234.56 thousandths round
  // to 1235.
  EXPECT_DOUBLE_EQ(RoundTo(1.23456, -3), 1.235);
  EXPECT_DOUBLE_EQ(RoundTo(2.0625, -3), 2.062);  // an exact binary half goes to even
  EXPECT_DOUBLE_EQ(RoundTo(2.0635, -3), 2.063);  // 2.0635 is stored slightly below the half
  EXPECT_DOUBLE_EQ(RoundTo(2.0, -3), 2.0);
}

enum class TColourTest : uint8_t { ctRed, ctGreen, ctBlue };
}  // namespace
// Stands directly in pnd, which is why the unnamed namespace is closed before it and reopened
// after. The count must match the enum: with 3, ordinals 0 to 2 are accepted.
PND_ENUM_COUNT(TColourTest, 3);
namespace {

TEST(EnumSet, OrdinalsAreCheckedAndSetsCombine) {
  EXPECT_EQ(EnumFromOrdinal<TColourTest>(2), TColourTest::ctBlue);
  EXPECT_THROW(EnumFromOrdinal<TColourTest>(3), ERangeError);
  EXPECT_THROW(EnumFromOrdinal<TColourTest>(-1), ERangeError);

  TSet<TColourTest> a{TColourTest::ctRed, TColourTest::ctBlue};
  TSet<TColourTest> b{TColourTest::ctBlue};
  // Each member takes the bit of its ordinal: ctRed is bit 0 and ctBlue bit 2, giving 0b101.
  EXPECT_EQ(a.Bits(), 0b101u);
  EXPECT_EQ((a * b), b);
  EXPECT_EQ((a - b).Bits(), 0b001u);
  // The comparison means subset, not numeric order: b lies within a, but ctRed is missing from b.
  EXPECT_TRUE(b <= a);
  EXPECT_FALSE(a <= b);
  EXPECT_EQ(TSet<TColourTest>::FromBits(0xFF).Bits(), 0b111u);  // unknown bits are dropped
}

}  // namespace
}  // namespace pnd
