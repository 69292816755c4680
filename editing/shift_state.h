// The keyboard and mouse modifiers a host passes with a press; the editor reads Shift and Ctrl.
#pragma once

#include <cstdint>

#include "foundation/enum_set.h"

namespace pnd {

enum class TShiftKey : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
PND_ENUM_COUNT(TShiftKey, 7);
using TShiftState = TSet<TShiftKey>;

}  // namespace pnd
