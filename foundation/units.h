// Display units and the conversion of lengths between base points (micrometres) and them.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/enums.h"

namespace pnd {

constexpr int64_t kBasePerMM = 1000;

// True for the seven units of TQZLUnits; a value cast from a file or a host may be outside.
constexpr bool IsKnownUnit(TQZLUnits aUnit) { return IsValidOrdinal<TQZLUnits>(Ord(aUnit)); }

// Base points per display unit: mm 1000, inch 25400, cm 10000, dm 100000, m 1000000, ft 304800
// and yd 914000. The yard is 914 mm throughout the engine (documents saved in yards rely on it).
// A unit outside the seven answers 0; callers decide what that means for them.
int64_t UnitFactor(TQZLUnits aUnit);

// v / 1000 as Single.
float BaseToMM(int64_t v);
// Round(mm x 1000).
int64_t MMToBase(float mm);
// The length a setter taking millimetres as Single keeps of aBase: aBase itself up to 16 m, beyond
// that the nearest length a Single holds. Record readers pass stored lengths through it, so that a
// record and its JSON object (read through the setters) give the same item.
int32_t SingleMMBase(int32_t aBase);
// v / factor(aUnit) as Single; a unit outside the seven counts as mm.
float BaseToUnit(TQZLUnits aUnit, int64_t v);
// Round(x x factor(aUnit)); a unit outside the seven counts as mm.
int64_t UnitToBase(TQZLUnits aUnit, float x);
// "mm", "inch", "cm", "dm", "m", "ft", "yd"; with aShort only "inch" and "cm" remain and every
// other unit gives "mm".
std::string UnitName(TQZLUnits aUnit, bool aShort);

// The step of the inspector's number editor for a length in aUnit: 0.1 for mm and cm, 0.05 for
// inch; for dm, and for m, ft and yd, a step that grows with the drawing scale (0.1, 0.2, 0.5, 1),
// so that a large-scale drawing is not edited in steps too fine to see. A unit outside the seven
// answers 0 (no step).
double UnitSpinIncrement(TQZLUnits aUnit, int64_t aDrawScale);

}  // namespace pnd
