#include "foundation/conversions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"
#include "foundation/integer_text.h"
#include "foundation/rounding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using Int128 = __int128;
constexpr Int128 kInt64Max = std::numeric_limits<int64_t>::max();
constexpr Int128 kInt64Min = std::numeric_limits<int64_t>::min();

int64_t SaturateInt64(Int128 v) {
  if (v > kInt64Max) return std::numeric_limits<int64_t>::max();
  if (v < kInt64Min) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

Int128 Abs128(Int128 v) { return v < 0 ? -v : v; }

// q x aStep for a positive step; when that leaves the Int64 range (only possible one step past
// a value that was inside it) the multiple one step nearer to zero is taken.
int64_t MultipleInRange(Int128 q, int64_t aStep) {
  Int128 r = q * aStep;
  if (r > kInt64Max) r -= aStep;
  if (r < kInt64Min) r += aStep;
  return static_cast<int64_t>(r);
}

}  // namespace

uint32_t StrToCardinal(std::string_view s) {
  TIntegerText n;
  if (!ReadIntegerText(s, n)) throw EConvertError("\"" + std::string(s) + "\" is not a valid number");
  if (n.overflow || n.magnitude > std::numeric_limits<uint32_t>::max() ||
      (n.negative && n.magnitude != 0))
    throw EConvertError("StrToCardinal invalid value");
  return static_cast<uint32_t>(n.magnitude);
}

bool SameSingle(float a, float b) {
  return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < 0.0001;
}

int64_t BaseDistance(int64_t aX1, int64_t aY1, int64_t aX2, int64_t aY2) {
  // 128-bit differences and squares: identical to the 64-bit arithmetic wherever that fits, and
  // still right for points more than about 3 km apart, where 64-bit squares would overflow.
  const Int128 dx = Abs128(static_cast<Int128>(aX2) - aX1);
  const Int128 dy = Abs128(static_cast<Int128>(aY2) - aY1);
  if (dx == 0) return SaturateInt64(dy);
  if (dy == 0) return SaturateInt64(dx);
  // Beyond Int64 along either axis the distance is too (and the squares could leave 128 bits).
  if (dx > kInt64Max || dy > kInt64Max) return std::numeric_limits<int64_t>::max();
  const unsigned __int128 sum =
      static_cast<unsigned __int128>(dx) * static_cast<unsigned __int128>(dx) +
      static_cast<unsigned __int128>(dy) * static_cast<unsigned __int128>(dy);
  return Round(std::sqrt(static_cast<long double>(sum)));
}

int64_t RoundToStep(int64_t aValue, int64_t aStep) {
  if (aStep <= 0) return aValue;
  Int128 q = aValue / aStep;
  const int64_t r = aValue % aStep;
  if (r > aStep / 2) ++q;
  return MultipleInRange(q, aStep);
}

int64_t NextStepValue(bool aUp, int64_t aValue, int64_t aStep) {
  if (aStep <= 0) return aValue;
  Int128 q = aValue / aStep;
  const int64_t r = aValue % aStep;
  if (aUp)
    ++q;
  else if (r == 0)
    --q;
  if (q < 0) q = 0;
  return MultipleInRange(q, aStep);
}

double MedianValue(std::span<double> aValues) {
  if (aValues.empty()) return 0.0;
  // A plain < is no strict weak order once a NaN is present, and sorting with it is undefined;
  // NaNs are placed after every number instead.
  std::sort(aValues.begin(), aValues.end(), [](double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
  });
  const size_t n = aValues.size();
  if (n % 2 == 1) return aValues[n / 2];
  return (aValues[n / 2 - 1] + aValues[n / 2]) / 2.0;
}

int32_t ScaleDPI(int32_t aPixels, int32_t aDPI) {
  if (aDPI == 96) return aPixels;
  const int64_t product = static_cast<int64_t>(aPixels) * aDPI;
  return RoundToInt32(static_cast<long double>(product) / 96.0L);
}

void SetNumberFormat(nlohmann::ordered_json& aRow, uint16_t aN, TQZLUnits aUnit, int64_t aMin,
                     int64_t aMax, int64_t aDrawScale) {
  const std::string n = std::to_string(aN);
  aRow["F" + n] = "0.00 " + UnitName(aUnit, false);
  aRow["FE" + n] = "0.00";
  if (!IsKnownUnit(aUnit)) return;
  aRow["M" + n] = static_cast<double>(BaseToUnit(aUnit, aMin));
  aRow["X" + n] = static_cast<double>(BaseToUnit(aUnit, aMax));
  aRow["I" + n] = UnitSpinIncrement(aUnit, aDrawScale);
}

}  // namespace pnd
