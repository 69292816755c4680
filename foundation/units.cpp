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

}  // namespace pnd
