// Reading decimal texts as numbers: data values, geographic coordinates, geodata files.
#pragma once

#include <string_view>

#include "foundation/number_format.h"

namespace pnd {

// The text without the characters of code 32 or less at both ends.
std::string_view TrimBlanks(std::string_view aText);

// A decimal number with the settings' decimal separator: optional sign, digits with at most one
// separator, an optional exponent; blanks around allowed. False for anything else and for
// values beyond the double range ("nan", "inf" and overflowing exponents are no numbers).
bool TryDataTextToFloat(std::string_view aText, const TFormatSettings& aSettings, double& aValue);
// The same in extended precision.
bool TryDataTextToExtended(std::string_view aText, const TFormatSettings& aSettings, long double& aValue);

}  // namespace pnd
