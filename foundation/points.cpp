#include "foundation/points.h"

#include <algorithm>
#include <cmath>

#include "foundation/platform_types.h"
#include "foundation/rounding.h"
#include "foundation/units.h"
#include "foundation/view_transform.h"

namespace pnd {

namespace {
using ld = long double;

// The unit's factor, or 0 for a unit outside the seven (callers then leave values unchanged).
ld Factor(TQZLUnits aUnit) { return static_cast<ld>(UnitFactor(aUnit)); }
ld FactorForRead(TQZLUnits aUnit) { return IsKnownUnit(aUnit) ? Factor(aUnit) : 1000.0L; }
}  // namespace

float TQZLPto::GetX(TQZLUnits aUnit) const { return static_cast<float>(bX / FactorForRead(aUnit)); }
float TQZLPto::GetY(TQZLUnits aUnit) const { return static_cast<float>(bY / FactorForRead(aUnit)); }

void TQZLPto::SetX(float aX, TQZLUnits aUnit) {
  if (IsKnownUnit(aUnit)) bX = Round(aX * Factor(aUnit));
}
void TQZLPto::SetY(float aY, TQZLUnits aUnit) {
  if (IsKnownUnit(aUnit)) bY = Round(aY * Factor(aUnit));
}
void TQZLPto::SetValues(float aX, float aY, TQZLUnits aUnit) {
  SetX(aX, aUnit);
  SetY(aY, aUnit);
}
void TQZLPto::Move(float aX, float aY, TQZLUnits aUnit) {
  if (!IsKnownUnit(aUnit)) return;
  bX = SatAdd(bX, Round(aX * Factor(aUnit)));
  bY = SatAdd(bY, Round(aY * Factor(aUnit)));
}
TQZLPto TQZLPto::Define(float aX, float aY, TQZLUnits aUnit) {
  TQZLPto p;
  p.SetValues(aX, aY, aUnit);
  return p;
}

float TQZLPto::DrawX(const TPNDBaseDraw& drw) const { return drw.GetDrawX(bX); }
float TQZLPto::DrawY(const TPNDBaseDraw& drw) const { return drw.GetDrawY(bY); }
float TQZLPto::DrawGapX(int32_t aGap, const TPNDBaseDraw& drw) const { return drw.GetDrawX(SatAdd(bX, int64_t{aGap})); }
float TQZLPto::DrawGapY(int32_t aGap, const TPNDBaseDraw& drw) const { return drw.GetDrawY(SatAdd(bY, int64_t{aGap})); }
int32_t TQZLPto::PrintX(const TPNDBaseDraw& drw) const { return BaseToPrintX(drw, bX); }
int32_t TQZLPto::PrintY(const TPNDBaseDraw& drw) const { return BaseToPrintY(drw, bY); }

int32_t TQZLPto::GetDraw(int32_t aValue, int32_t aDPI) {
  return RoundToInt32(static_cast<ld>(int64_t{aValue} * aDPI) / 25400.0L);
}
void TQZLPto::SetDpIBaseX(float aX, int32_t dpi) { bX = Round(static_cast<ld>(aX) * 25400.0L / dpi); }
void TQZLPto::SetDpIBaseY(float aY, int32_t dpi) { bY = Round(static_cast<ld>(aY) * 25400.0L / dpi); }

double TQZLPto64::Distance(const TQZLPto64& P2) const {
  const double dx = static_cast<double>(X) - static_cast<double>(P2.X);
  const double dy = static_cast<double>(Y) - static_cast<double>(P2.Y);
  return std::sqrt(dx * dx + dy * dy);
}
bool TQZLPto64::PointInCircle(const TQZLPto64& Point, const TQZLPto64& Center, int64_t Radius) {
  return Point.Distance(Center) <= static_cast<double>(Radius);
}
float TQZLPto64::Angle(const TQZLPto64& APoint) const {
  // Differences in extended precision: coordinates far apart must not overflow Int64.
  return static_cast<float>(std::atan2(static_cast<ld>(Y) - static_cast<ld>(APoint.Y),
                                       static_cast<ld>(X) - static_cast<ld>(APoint.X)));
}

void TQZLRect::NormalizeRect() {
  if (Bottom < Top) std::swap(Top, Bottom);
  if (Right < Left) std::swap(Left, Right);
}

bool TQZLRect::IntersectRect(TQZLRect& Rect, const TQZLRect& R1, const TQZLRect& R2) {
  TQZLRect r = R1;
  if (R1.Left < R2.Left) r.Left = R2.Left;
  if (R1.Top < R2.Top) r.Top = R2.Top;
  if (R2.Right < R1.Right) r.Right = R2.Right;
  if (R2.Bottom < R1.Bottom) r.Bottom = R2.Bottom;
  const bool ok = !r.IsEmpty();
  Rect = ok ? r : TQZLRect{};
  return ok;
}

bool TQZLRect::UnionRect(TQZLRect& Rect, const TQZLRect& R1, const TQZLRect& R2) {
  TQZLRect r = R1;
  if (!R2.IsEmpty()) {
    r.Left = std::min(r.Left, R2.Left);
    r.Top = std::min(r.Top, R2.Top);
    r.Right = std::max(r.Right, R2.Right);
    r.Bottom = std::max(r.Bottom, R2.Bottom);
  }
  const bool ok = !r.IsEmpty();
  Rect = ok ? r : TQZLRect{};
  return ok;
}

TQZLRect TQZLRect::Intersect(const TQZLRect& R1, const TQZLRect& R2) {
  TQZLRect r;
  IntersectRect(r, R1, R2);
  return r;
}
TQZLRect TQZLRect::Union(const TQZLRect& R1, const TQZLRect& R2) {
  TQZLRect r;
  UnionRect(r, R1, R2);
  return r;
}

TQZLBPoint TQZLBPoint::FromPoint(const TPoint& p) { return Valid(p.X, p.Y); }

TQZLBPoint TQZLBPoint::operator*(float factor) const {
  return Valid(Round(static_cast<ld>(X) * factor), Round(static_cast<ld>(Y) * factor));
}
TQZLBPoint TQZLBPoint::operator/(float factor) const {
  if (factor == 0) return *this;
  const float reciprocal = 1.0f / factor;  // rounded to Single before it scales
  return Valid(Round(static_cast<ld>(X) * reciprocal), Round(static_cast<ld>(Y) * reciprocal));
}

// A scale that was never set (0 or below) reads as full size instead of dividing by zero.
// The divisor in extended precision: 1000 x the scale leaves Int64 above 1:9223372036854775.
float TQZLBase::MMX(int64_t aScale) const {
  return static_cast<float>(static_cast<ld>(X) / (1000.0L * static_cast<ld>(std::max<int64_t>(aScale, 1))));
}
float TQZLBase::MMY(int64_t aScale) const {
  return static_cast<float>(static_cast<ld>(Y) / (1000.0L * static_cast<ld>(std::max<int64_t>(aScale, 1))));
}

float TQZLRefLine::DrawX1(const TPNDBaseDraw& drw) const { return drw.GetDrawX(bX1); }
float TQZLRefLine::DrawY1(const TPNDBaseDraw& drw) const { return drw.GetDrawY(bY1); }
float TQZLRefLine::DrawX2(const TPNDBaseDraw& drw) const { return drw.GetDrawX(bX2); }
float TQZLRefLine::DrawY2(const TPNDBaseDraw& drw) const { return drw.GetDrawY(bY2); }

}  // namespace pnd
