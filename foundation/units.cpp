#include "foundation/units.h"

#include "foundation/rounding.h"

namespace pnd {

namespace {
constexpr int64_t kFactors[] = {1000, 25400, 10000, 100000, 1000000, 304800, 914000};
constexpr const char* kNames[] = {"mm", "inch", "cm", "dm", "m", "ft", "yd"};

int64_t FactorOrMM(TQZLUnits aUnit) { return IsKnownUnit(aUnit) ? kFactors[Ord(aUnit)] : kBasePerMM; }
}  // namespace

int64_t UnitFactor(TQZLUnits aUnit) { return IsKnownUnit(aUnit) ? kFactors[Ord(aUnit)] : 0; }

float BaseToMM(int64_t v) { return static_cast<float>(static_cast<long double>(v) / 1000.0L); }

int64_t MMToBase(float mm) { return Round(static_cast<long double>(mm) * 1000.0L); }

int32_t SingleMMBase(int32_t aBase) {
  // A Single holds every micrometre up to 16,384 mm (checked value by value): only larger lengths
  // take the round trip.
  constexpr int32_t kExact = 16'384'000;
  if (aBase >= -kExact && aBase <= kExact) return aBase;
  const int64_t v = MMToBase(BaseToMM(aBase));
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

float BaseToUnit(TQZLUnits aUnit, int64_t v) {
  return static_cast<float>(static_cast<long double>(v) / static_cast<long double>(FactorOrMM(aUnit)));
}

int64_t UnitToBase(TQZLUnits aUnit, float x) {
  return Round(static_cast<long double>(x) * static_cast<long double>(FactorOrMM(aUnit)));
}

std::string UnitName(TQZLUnits aUnit, bool aShort) {
  if (aShort) {
    if (aUnit == TQZLUnits::unINCH) return "inch";
    if (aUnit == TQZLUnits::unCM) return "cm";
    return "mm";
  }
  return IsKnownUnit(aUnit) ? kNames[Ord(aUnit)] : "mm";
}

namespace {
// The steps 0.1, 0.2, 0.5 and 1 from the first drawing scale that each step starts at.
double ScaledIncrement(int64_t aDrawScale, int64_t aFrom02, int64_t aFrom05, int64_t aFrom1) {
  if (aDrawScale >= aFrom1) return 1.0;
  if (aDrawScale >= aFrom05) return 0.5;
  if (aDrawScale >= aFrom02) return 0.2;
  return 0.1;
}
}  // namespace

double UnitSpinIncrement(TQZLUnits aUnit, int64_t aDrawScale) {
  switch (aUnit) {
    case TQZLUnits::unMM:
    case TQZLUnits::unCM:
      return 0.1;
    case TQZLUnits::unINCH:
      return 0.05;
    case TQZLUnits::unDM:
      return ScaledIncrement(aDrawScale, 10, 20, 50);
    case TQZLUnits::unM:
    case TQZLUnits::unFt:
    case TQZLUnits::unYd:
      return ScaledIncrement(aDrawScale, 50, 100, 500);
  }
  return 0.0;
}

}  // namespace pnd
