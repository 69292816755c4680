// Small numeric routines shared across the engine: text to unsigned, range tests, integer
// distance, grid steps, median, DPI scaling, and the number-editor keys of the property inspector.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "foundation/enums.h"

namespace pnd {

// Parses an unsigned number (decimal, or hexadecimal after "$", "x", "X" or "0x"; an optional
// sign; no blanks). A value above 4294967295, or below 0, raises EConvertError
// "StrToCardinal invalid value"; a text that is no number raises EConvertError naming the text.
uint32_t StrToCardinal(std::string_view s);

// True when aValue lies between the bounds, both included, whichever bound is larger.
constexpr bool IsBetween(int64_t aValue, int64_t aBound1, int64_t aBound2) {
  return aBound1 <= aBound2 ? (aValue >= aBound1 && aValue <= aBound2)
                            : (aValue >= aBound2 && aValue <= aBound1);
}

// |a - b| < 0.0001.
bool SameSingle(float a, float b);

// The distance of two points in base points: exact along an axis, otherwise the rounded square
// root of the integer sum of squares. Coordinates so far apart that the squares leave 64 bits
// still give the right distance (saturated at the Int64 limit).
int64_t BaseDistance(int64_t aX1, int64_t aY1, int64_t aX2, int64_t aY2);

// The multiple of aStep nearest to aValue, an exact half staying below: with q and r the
// truncating quotient and remainder, q goes up by one only when r > aStep div 2. Negative values
// therefore move toward zero (-1700 on 1000 gives -1000). A step of 0 or below means no grid and
// gives aValue unchanged. Where the nearest multiple lies beyond Int64, the one below is taken.
int64_t RoundToStep(int64_t aValue, int64_t aStep);

// The next multiple of aStep above aValue (aUp) or below it (a value on a multiple goes one step
// lower); a result below zero becomes 0. A step of 0 or below gives aValue unchanged; where the
// next multiple up lies beyond Int64, the one below it is taken.
int64_t NextStepValue(bool aUp, int64_t aValue, int64_t aStep);

// Sorts aValues ascending in place and returns the middle entry, or the mean of the two middle
// entries for an even count. An empty array gives 0 (a table column without values). NaNs sort
// last.
double MedianValue(std::span<double> aValues);

// aPixels at 96 DPI scaled to aDPI: Round(aPixels x aDPI / 96), halves to even, the product in 64
// bits; the result is limited to the Integer range.
int32_t ScaleDPI(int32_t aPixels, int32_t aDPI);

// Writes the number-editor keys of inspector field aN into aRow (an object, or null which becomes
// one): "F"n = "0.00 " + unit name, "FE"n = "0.00", and for the seven units "M"n and "X"n (aMin and
// aMax in aUnit, as numbers) and "I"n (the spin step for aUnit at aDrawScale).
void SetNumberFormat(nlohmann::ordered_json& aRow, uint16_t aN, TQZLUnits aUnit, int64_t aMin,
                     int64_t aMax, int64_t aDrawScale);

}  // namespace pnd
