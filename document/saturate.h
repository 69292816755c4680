// Saturating integer steps for lengths: a 32-bit field takes the nearest value it can hold, and a
// length times the drawing scale stays inside the Int64 range instead of overflowing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pnd {

inline int32_t SaturateInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

inline int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t r = 0;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

}  // namespace pnd
