// Saturating integer step for lengths: a length times the drawing scale stays inside the Int64
// range instead of overflowing. (Narrowing to a 32-bit field is ClampToInt32 of
// foundation/rounding.h.)
#pragma once

#include <cstdint>
#include <limits>

namespace pnd {

inline int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t r = 0;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

}  // namespace pnd
