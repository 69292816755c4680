// Reading the texts of data values as numbers, the way the data binding and its items do.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/float_text.h"  // TryDataTextToFloat
#include "foundation/number_format.h"

namespace pnd {

// A whole number (optional sign, decimal digits or "$"/"0x" hexadecimal, blanks around allowed)
// that fits 32 bits. False for anything else.
bool TryDataTextToInt(std::string_view aText, int32_t& aValue);
// The same within 64 bits.
bool TryDataTextToInt64(std::string_view aText, int64_t& aValue);

// The local date and time now.
TDateTime NowDateTime();

}  // namespace pnd
