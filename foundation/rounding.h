// The engine's one rounding rule and its relatives. Every conversion of a floating-point value to
// an integer count rounds to the nearest integer with an exact half going to the even neighbour.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace pnd {

namespace detail {
// Converts an already integral long double to Int64, saturating instead of invoking undefined
// behaviour: NaN gives 0, values beyond the range give the nearest bound.
inline int64_t SaturateToInt64(long double v) {
  if (std::isnan(v)) return 0;
  constexpr long double lo = static_cast<long double>(std::numeric_limits<int64_t>::min());
  constexpr long double hi = static_cast<long double>(std::numeric_limits<int64_t>::max());
  if (v <= lo) return std::numeric_limits<int64_t>::min();
  if (v >= hi) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(v);
}
}  // namespace detail

// Half to even (2.5 gives 2, 3.5 gives 4). Computed in extended precision under the default
// rounding mode, which is round-to-nearest-even. std::rint rounds exactly as std::nearbyint does
// and differs only in raising the inexact flag, which nothing here reads; it compiles to one
// instruction, where nearbyint is a library call that saves and restores the floating-point
// environment (a tenth of a large document's load went there).
inline int64_t Round(long double v) { return detail::SaturateToInt64(std::rint(v)); }
inline int64_t Round(double v) { return Round(static_cast<long double>(v)); }
inline int64_t Round(float v) { return Round(static_cast<long double>(v)); }

// Toward zero.
inline int64_t Trunc(long double v) { return detail::SaturateToInt64(std::trunc(v)); }
inline int64_t Trunc(double v) { return Trunc(static_cast<long double>(v)); }
inline int64_t Trunc(float v) { return Trunc(static_cast<long double>(v)); }

// A 64-bit count narrowed to the Integer range, saturating at its bounds instead of wrapping.
inline int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Saturating Int64 steps for coordinates. A point of a drawing at the largest scales, or of a
// damaged file, may lie at either end of the Int64 range; a sum, difference or product with it
// then stops at the nearest bound instead of overflowing. Within the range they are the plain
// operations.
inline int64_t SatAdd(int64_t a, int64_t b) {
  int64_t r = 0;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}
inline int64_t SatSub(int64_t a, int64_t b) {
  int64_t r = 0;
  if (!__builtin_sub_overflow(a, b, &r)) return r;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
inline int64_t SatMul(int64_t a, int64_t b) {
  int64_t r = 0;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}
// |a - b|, saturating at the Int64 maximum.
inline int64_t SatDistance(int64_t a, int64_t b) { return a < b ? SatSub(b, a) : SatSub(a, b); }
// a + (b - a) / 2 (the half rounded toward a), exact for any two values: the result lies between
// them, so only the difference needs the wider type.
inline int64_t Midway(int64_t a, int64_t b) {
  return static_cast<int64_t>(a + (static_cast<__int128>(b) - a) / 2);
}

// Round for a 32-bit result (device pixels and other Integer counts): half to even, saturating at
// the Integer bounds; NaN gives 0.
inline int32_t RoundToInt32(long double v) { return ClampToInt32(Round(v)); }

// Rounds to 10^digits (digits = -3 gives three decimals), halves to even, as the JSON writers use
// for lengths in document units. A value that rounds to zero is +0, so that "-0.0" (which reads
// back as 0 and writes "0.0") never reaches a file.
namespace detail {
// 10^n, exact in extended precision up to 10^27 (5^27 fits the 64-bit mantissa), so the table
// holds what pow answers there without its cost.
inline long double PowerOfTen(int n) {
  static constexpr auto kExact = [] {
    std::array<long double, 28> t{};
    long double p = 1;
    for (long double& v : t) {
      v = p;
      p *= 10;
    }
    return t;
  }();
  return n >= 0 && n < static_cast<int>(kExact.size()) ? kExact[static_cast<size_t>(n)]
                                                       : std::pow(10.0L, static_cast<long double>(n));
}
}  // namespace detail

inline double RoundTo(double v, int digits) {
  long double r;
  if (digits < 0) {
    const long double factor = detail::PowerOfTen(-digits);
    r = std::rint(static_cast<long double>(v) * factor) / factor;
  } else {
    const long double div = detail::PowerOfTen(digits);
    r = std::rint(static_cast<long double>(v) / div) * div;
  }
  return r == 0 ? 0.0 : static_cast<double>(r);
}

}  // namespace pnd
