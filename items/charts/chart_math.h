// Wide arithmetic shared by the flow box and the connector: anchors, hit areas and routes are
// formed in 128 bits and saturated to Int64, so that coordinates near the ends of the range
// neither wrap nor overflow.
#pragma once

#include <cstdint>
#include <limits>

namespace pnd::charts {

using Wide = __int128;

inline int64_t Sat(Wide v) {
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// The low 32 bits, as the 32-bit link records keep a position.
inline int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Whether v lies in the half-open range [c - r, c + r).
inline bool InHalfOpen(int64_t v, Wide c, Wide r) { return c - r <= v && v < c + r; }

}  // namespace pnd::charts
