// Helpers shared by the TDraw2D source files; not part of the public interface.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "foundation/rounding.h"

namespace pnd::draw2d_detail {

inline constexpr long double kPi = std::numbers::pi_v<long double>;
inline constexpr long double kTwoPi = 2 * kPi;

// Products of two 64-bit coordinates are formed exactly in 128 bits, so that the squares and
// cross terms of coordinates far beyond the document range neither wrap nor invoke undefined
// behaviour before they become floating point.
using Wide = __int128;

inline long double LD(int32_t v) { return static_cast<long double>(v); }
inline long double LD(int64_t v) { return static_cast<long double>(v); }
inline long double LD(Wide v) { return static_cast<long double>(v); }
inline Wide W(int64_t v) { return static_cast<Wide>(v); }

// The length of (dx, dy) as the plain square root of the sum of squares in extended precision.
inline long double Hypot(long double dx, long double dy) { return std::sqrt(dx * dx + dy * dy); }

inline int64_t SaturateWide(Wide v) {
  if (v > W(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
  if (v < W(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// Rounded half to even as Round does, in 128 bits: a value beyond the Int64 range keeps its size
// (up to 2^100, far past any sum with a coordinate that can still land in range). NaN gives 0.
inline Wide RoundWide(long double v) {
  if (std::isnan(v)) return 0;
  constexpr long double kFar = 0x1p100L;
  const long double r = std::rint(v);
  return r <= -kFar ? -(Wide{1} << 100) : r >= kFar ? (Wide{1} << 100) : static_cast<Wide>(r);
}

// An angle brought into 0 .. 2pi with 2pi itself excluded (whole turns added or subtracted).
inline long double AngleFullTurn(long double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a -= kTwoPi;
  return a;
}

// The two roots (-b +- Sqrt(disc)) / 2a of the line-curve quadratics, in that order.
struct TRoots {
  long double t1;
  long double t2;
};
inline TRoots QuadraticRoots(long double a, long double b, long double disc) {
  const long double s = std::sqrt(disc);
  return {(-b + s) / (2 * a), (-b - s) / (2 * a)};
}

}  // namespace pnd::draw2d_detail
