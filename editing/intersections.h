// A crossing point of two items found by the background intersection search.
#pragma once

#include <cstdint>

#include "foundation/points.h"

namespace pnd {

struct TIntSecPoint {
  TQZLPto64 fPoint;
  int32_t fID1 = 0;  // internal ids of the two crossing items
  int32_t fID2 = 0;
};

}  // namespace pnd
