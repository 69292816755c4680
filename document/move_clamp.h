// The clamp of a move against the label, shared by the item base and the kinds that clamp other
// points than their own (the arc clamps its arc points).
#pragma once

#include <type_traits>

namespace pnd {

// Shrinks a move d of a coordinate v so that v stays within [0, extent]: a positive move is cut
// at the far edge (to nothing when v lies on it), a negative one at 0. Integer coordinates are
// compared in 128 bits, so that a coordinate near the end of the Int64 range (a damaged file)
// cannot overflow the sum.
template <class T>
void ClampMove(T v, T extent, T& d) {
  using W = std::conditional_t<std::is_integral_v<T>, __int128, T>;
  if (d > 0) {
    if (v == extent)
      d = 0;
    else if (W{v} + W{d} > W{extent})
      d = static_cast<T>(W{extent} - W{v});
  } else if (d < 0 && W{v} + W{d} < 0) {
    d = static_cast<T>(-W{v});
  }
}

}  // namespace pnd
