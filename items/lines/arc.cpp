/*
 * Keeps a circular arc in three forms that must agree: two opposite corners of the circle's
 * square, the centre, radius and angles, and four points on the arc, of which the last is the
 * derived middle. ArcFromPoints derives the other forms when a point is edited, while CalcBounds
 * takes centre and radius from the corners and, if fCalcPoints is set, has PointsFromArc recompute
 * the points from the angles. Moves and turns set that flag according to which form they have
 * already updated. Hit tests, snapping and the SVG output read the resulting state; the record and
 * JSON readers restore angles and rebuild the points.
 */
#include "items/lines/arc.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/item_json.h"
#include "document/move_clamp.h"
#include "foundation/binary_stream.h"
#include "foundation/draw2d.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/units.h"
#include "items/lines/line_common.h"

namespace pnd {

namespace {

using L = long double;
constexpr double kPi = std::numbers::pi;

// The catch area is a square of gap units around the point, edges included. The saturating sums
// keep it from wrapping for coordinates near the integer limits.
bool Near(const TQZLPto& p, int64_t bx, int64_t by, int32_t gap) {
  return SatSub(p.bX, gap) <= bx && bx <= SatAdd(p.bX, gap) && SatSub(p.bY, gap) <= by && by <= SatAdd(p.bY, gap);
}

// Returns true in every case, so that a caller can chain it after a test with && and aRef is
// written only on a hit.
bool Found(const TQZLPto& p, TQZRefType aShape, TQZLRef& aRef) {
  aRef.bX = p.bX;
  aRef.bY = p.bY;
  aRef.FindRef(aShape);
  return true;
}

L Distance(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // Each operand is converted before the subtraction, because an int64_t difference of far points
  // could overflow.
  const L dx = static_cast<L>(x2) - x1, dy = static_cast<L>(y2) - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// The stored angles must be numbers: a damaged record could otherwise hand NaN to every
// computation of the arc.
double FiniteAngle(double aValue, const char* aName) {
  if (!std::isfinite(aValue)) throw EReadError(std::string("The arc's ") + aName + " is not a finite number");
  return aValue;
}

}  // namespace

// The two constructors that take a shape delegate here, so the line ends are initialised before
// any geometry is set.
TPNDBaseArc::TPNDBaseArc(TPNDBaseLabel& aOwner, bool aPreview)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itArc), TPNDLineEnds(static_cast<TPNDBaseItem&>(*this)) {
  InitLineEnds();
}

TPNDBaseArc::TPNDBaseArc(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPNDBaseItem(aOwner, aPreview, TQZLItemType::itArc, aLayer), TPNDLineEnds(static_cast<TPNDBaseItem&>(*this)) {
  InitLineEnds();
}

TPNDBaseArc::TPNDBaseArc(TPNDBaseLabel& aOwner, bool aPreview, int64_t cx, int64_t cy, int64_t r, float angStart,
                         float angEnd)
    : TPNDBaseArc(aOwner, aPreview) {
  fBaseX = cx;
  fBaseY = cy;
  fBaseRadio = r;
  fStartAngle = angStart;
  fEndAngle = angEnd;
  // The centre form names no direction: it runs as a three-point arc is reported, from start to
  // end in the direction of increasing angle.
  fClockWise = true;
  fSweepAngle = TDraw2D::ArcSweep(fStartAngle, fEndAngle, true);
  // The corners must match centre and radius, since CalcBounds later derives both from them.
  // Centre (50, 50) with radius 20 gives (30, 30) and (70, 70).
  SetBase(1, SatSub(cx, r), SatSub(cy, r));
  SetBase(2, SatAdd(cx, r), SatAdd(cy, r));
  // Needs the sweep set above, because the middle point is computed from it.
  PointsFromArc();
  ArcBounds();
}

TPNDBaseArc::TPNDBaseArc(TPNDBaseLabel& aOwner, bool aPreview, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                         int64_t x3, int64_t y3)
    : TPNDBaseArc(aOwner, aPreview) {
  fArcPoints[0] = TQZLPto{x1, y1};
  fArcPoints[1] = TQZLPto{x2, y2};
  fArcPoints[2] = TQZLPto{x3, y3};
  ArcFromPoints();
}

// ---- Geometry ----

int64_t TPNDBaseArc::BaseCenterX() const { return Midway(GetPoint(1).bX, GetPoint(2).bX); }
int64_t TPNDBaseArc::BaseCenterY() const { return Midway(GetPoint(1).bY, GetPoint(2).bY); }
// Half the width between the corners; their height is not consulted. The difference is taken in
// 128 bits, as it may exceed int64_t where its half does not.
int64_t TPNDBaseArc::BaseRadio() const {
  return static_cast<int64_t>((static_cast<__int128>(GetPoint(2).bX) - GetPoint(1).bX) / 2);
}

TQZLPto TPNDBaseArc::CirclePoint(double a) const {
  return TQZLPto{Round(std::cos(static_cast<L>(a)) * fBaseRadio + fBaseX),
                 Round(std::sin(static_cast<L>(a)) * fBaseRadio + fBaseY)};
}

TQZLPto TPNDBaseArc::MiddlePoint() const {
  // A zero radius has no direction to follow, so the middle falls on the centre.
  if (fBaseRadio == 0) return TQZLPto{fBaseX, fBaseY};
  // Halfway along the signed sweep, so that the middle lies on the arc in either direction and
  // also when the arc passes angle 0.
  const double m = TDraw2D::NormalizeAngle(fStartAngle + fSweepAngle / 2);
  // With start 3pi/2 and sweep pi the angle is 2pi, the direction of 0, so the middle is (fBaseX +
  // radius, fBaseY). Averaging start and end pi/2 would give pi, on the opposite side.
  return TQZLPto{SatAdd(fBaseX, Round(std::cos(static_cast<L>(m)) * fBaseRadio)),
                 SatAdd(fBaseY, Round(std::sin(static_cast<L>(m)) * fBaseRadio))};
}

// Refits the circle through the first three points and rewrites everything else from it. It must
// run after any change to one of them.
void TPNDBaseArc::ArcFromPoints() {
  const TQZLPto& a = fArcPoints[0];
  const TQZLPto& b = fArcPoints[1];
  const TQZLPto& c = fArcPoints[2];
  TDraw2D::ArcThreePoints(a.bX, a.bY, b.bX, b.bY, c.bX, c.bY, fBaseX, fBaseY, fBaseRadio, fStartAngle, fEndAngle,
                          fSweepAngle, fClockWise);
  // Keeps the corners in step with the new circle; otherwise the next CalcBounds would bring back
  // the old centre and radius.
  SetBase(1, SatSub(fBaseX, fBaseRadio), SatSub(fBaseY, fBaseRadio));
  SetBase(2, SatAdd(fBaseX, fBaseRadio), SatAdd(fBaseY, fBaseRadio));
  fArcPoints[3] = MiddlePoint();
  ArcBounds();
}

// The reverse of ArcFromPoints: places the points from centre, radius and angles, rounding each to
// whole units. The second point goes halfway between the ends, wherever it was before.
void TPNDBaseArc::PointsFromArc() {
  const double s = fStartAngle + fEndAngle;
  // A start not below the end means that the increasing direction passes angle 0, so one full turn
  // is added before halving. Start 3pi/2 and end pi/2 give (2pi + 2pi) / 2 = 2pi, the direction of
  // 0.
  const double b = fStartAngle >= fEndAngle ? (s + 2 * kPi) / 2 : s / 2;
  // The halfway angle holds for the increasing direction. The other direction covers the rest of
  // the circle, whose middle lies opposite: from 0 to pi/2 it is pi/4 + pi = 5pi/4.
  const double c = TDraw2D::NormalizeAngle(fClockWise ? b : b + kPi);
  fArcPoints[0] = CirclePoint(fStartAngle);
  fArcPoints[1] = CirclePoint(c);
  fArcPoints[2] = CirclePoint(fEndAngle);
  fArcPoints[3] = MiddlePoint();
  fCalcPoints = false;
}

void TPNDBaseArc::ArcBounds() {
  TQZLRect r;
  r.EmptyRect();
  // The second point is left out, so the box does not depend on where between the ends it was
  // picked.
  for (int i : {0, 2, 3}) {
    const TQZLPto& p = fArcPoints[static_cast<size_t>(i)];
    if (p.bX > r.Right) r.Right = p.bX;
    if (p.bY > r.Bottom) r.Bottom = p.bY;
    if (r.Left == -1 || p.bX < r.Left) r.Left = p.bX;
    if (r.Top == -1 || p.bY < r.Top) r.Top = p.bY;
  }
  r.NormalizeRect();
  fBoundsRect = r;
}

// The corners are the source here: a centre or radius changed without them is overwritten.
void TPNDBaseArc::CalcBounds() {
  fBaseX = BaseCenterX();
  fBaseY = BaseCenterY();
  fBaseRadio = BaseRadio();
  // Recomputing is skipped when the points are already up to date, as it would replace them with
  // freshly rounded ones.
  if (fCalcPoints) PointsFromArc();
  ArcBounds();
}

TQZLPto TPNDBaseArc::GetPto(int aIndex) const {
  // Only the three defining points are served here; the millimetre and unit getters also accept 4,
  // the middle. Other indexes give a default point.
  return aIndex >= 1 && aIndex <= 3 ? fArcPoints[static_cast<size_t>(aIndex - 1)] : TQZLPto{};
}

float TPNDBaseArc::GetPtoMMX(int aIndex) const {
  return aIndex >= 1 && aIndex <= 4 ? GetValMM(fArcPoints[static_cast<size_t>(aIndex - 1)].bX) : 0;
}

float TPNDBaseArc::GetPtoMMY(int aIndex) const {
  return aIndex >= 1 && aIndex <= 4 ? GetValMM(fArcPoints[static_cast<size_t>(aIndex - 1)].bY) : 0;
}

float TPNDBaseArc::GetPX(int aIndex) const {
  return aIndex >= 1 && aIndex <= 4 ? fArcPoints[static_cast<size_t>(aIndex - 1)].GetX(QZLab().Units()) : 0;
}

float TPNDBaseArc::GetPY(int aIndex) const {
  return aIndex >= 1 && aIndex <= 4 ? fArcPoints[static_cast<size_t>(aIndex - 1)].GetY(QZLab().Units()) : 0;
}

void TPNDBaseArc::SetPX(int aIndex, float aValue) {
  // The middle cannot be set, since it follows from the others. Each accepted value refits the
  // circle at once, so changing X and then Y passes through an intermediate arc.
  if (aIndex < 1 || aIndex > 3) return;
  fArcPoints[static_cast<size_t>(aIndex - 1)].SetX(aValue, QZLab().Units());
  ArcFromPoints();
}

void TPNDBaseArc::SetPY(int aIndex, float aValue) {
  if (aIndex < 1 || aIndex > 3) return;
  fArcPoints[static_cast<size_t>(aIndex - 1)].SetY(aValue, QZLab().Units());
  ArcFromPoints();
}

void TPNDBaseArc::MoveBasePoint(int aIndex, int64_t aValX, int64_t aValY) {
  if (aIndex < 1 || aIndex > 3) return;
  fArcPoints[static_cast<size_t>(aIndex - 1)] = TQZLPto{aValX, aValY};
  // The fit must come first, because CalcBounds reads the corners it sets. If fCalcPoints is set,
  // CalcBounds then also moves the second point to halfway between the ends.
  ArcFromPoints();
  CalcBounds();
}

// Takes the whole shape state, including derived values and the flag, so that SetGripArcShape can
// put it back without recomputing and thus without rounding drift.
TQZArcShape TPNDBaseArc::GripArcShape() const {
  TQZArcShape s;
  s.arcPoints = fArcPoints;
  s.corner1 = GetPoint(1);
  s.corner2 = GetPoint(2);
  s.startAngle = fStartAngle;
  s.endAngle = fEndAngle;
  s.sweepAngle = fSweepAngle;
  s.clockWise = fClockWise;
  s.calcPoints = fCalcPoints;
  s.centerX = fBaseX;
  s.centerY = fBaseY;
  s.radius = fBaseRadio;
  return s;
}

void TPNDBaseArc::SetGripArcShape(const TQZArcShape& aShape) {
  fArcPoints = aShape.arcPoints;
  SetBase(1, aShape.corner1.bX, aShape.corner1.bY);
  SetBase(2, aShape.corner2.bX, aShape.corner2.bY);
  fStartAngle = aShape.startAngle;
  fEndAngle = aShape.endAngle;
  fSweepAngle = aShape.sweepAngle;
  fClockWise = aShape.clockWise;
  fCalcPoints = aShape.calcPoints;
  fBaseX = aShape.centerX;
  fBaseY = aShape.centerY;
  fBaseRadio = aShape.radius;
  // Only the bounds are derived again; they are the one part that the shape does not carry.
  ArcBounds();
}

// ---- Hit tests and snapping ----

bool TPNDBaseArc::PickTest(int64_t bx, int64_t by, int32_t gap, bool) const {
  // The line can be hit at least 2 units to either side. Radius 100 with gap 1 accepts distances
  // from 98 to 102.
  const L tolerance = gap < 2 ? 2 : gap;
  const L d = Distance(fBaseX, fBaseY, bx, by);
  const L r = std::fabs(static_cast<L>(fBaseRadio));
  if (!(r - tolerance <= d && d <= r + tolerance)) return false;
  const double a = TDraw2D::NormalizeAngle(
      static_cast<double>(std::atan2(static_cast<L>(by) - fBaseY, static_cast<L>(bx) - fBaseX)));
  const double start = TDraw2D::NormalizeAngle(fStartAngle), end = TDraw2D::NormalizeAngle(fEndAngle);
  if (TDraw2D::ArcContainsAngle(start, end, a, fClockWise)) return true;
  // Just past an end the hit still counts, by gap + 1 units along the circle turned into an angle:
  // gap 3 at radius 100 gives 0.04 radians. Without a positive radius a fixed angle stands in for
  // the division.
  const double e = fBaseRadio > 0 ? (static_cast<double>(gap) + 1) / static_cast<double>(fBaseRadio) : 0.03;
  return TDraw2D::AngleDiff(a, fStartAngle) <= e || TDraw2D::AngleDiff(a, fEndAngle) <= e;
}

bool TPNDBaseArc::InRect(const TQZLRect& aRect, bool aCross) const {
  if (!aCross) return TPNDBaseItem::InRect(aRect, aCross);
  return TDraw2D::ArcIntersectsRect(fBaseX, fBaseY, fBaseRadio, fStartAngle, fEndAngle, aRect);
}

// Looks only for the kind of point that aSnap asks for, and aRef stays untouched when nothing is
// close enough.
bool TPNDBaseArc::SearchPoint(int64_t bx, int64_t by, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef) const {
  switch (aSnap) {
    case TQZLSnap::snMiddle:
      return Near(fArcPoints[3], bx, by, gap) && Found(fArcPoints[3], TQZRefType::rtyRect, aRef);
    case TQZLSnap::snEnd:
      if (Near(fArcPoints[0], bx, by, gap)) return Found(fArcPoints[0], TQZRefType::rtyRect, aRef);
      return Near(fArcPoints[2], bx, by, gap) && Found(fArcPoints[2], TQZRefType::rtyRect, aRef);
    case TQZLSnap::snTangent: {
      if (fBaseRadio <= 0) return false;
      const L r = static_cast<L>(fBaseRadio);
      if (std::fabs(Distance(fBaseX, fBaseY, bx, by) - r) > gap) return false;
      // With both coordinates at -1 there is no earlier point to draw a tangent from, so the
      // position is projected onto the circle instead, provided that its angle lies on the arc.
      if (aRef.lbX == -1 && aRef.lbY == -1) {
        const double a = static_cast<double>(std::atan2(static_cast<L>(by) - fBaseY, static_cast<L>(bx) - fBaseX));
        if (!TDraw2D::ArcContainsAngle(fStartAngle, fEndAngle, a, fClockWise)) return false;
        const TQZLPto p{SatAdd(fBaseX, Round(std::cos(static_cast<L>(a)) * r)),
                        SatAdd(fBaseY, Round(std::sin(static_cast<L>(a)) * r))};
        return Found(p, TQZRefType::rtyCircle, aRef);
      }
      const L o = Distance(fBaseX, fBaseY, aRef.lbX, aRef.lbY);
      if (r >= o) return false;  // no tangent from inside the circle
      const L t = std::atan2(static_cast<L>(aRef.lbY) - fBaseY, static_cast<L>(aRef.lbX) - fBaseX);
      // Centre, outer point and touching point form a right triangle, so the touching points lie
      // alpha to either side of the direction t. With r = 3 and o = 5, cos alpha is 0.6 and alpha
      // about 53 degrees. The check above keeps r / o below 1.
      const L alpha = std::acos(r / o);
      auto touching = [&](L angle, TQZLPto& p) {
        const double n = TDraw2D::NormalizeAngle(static_cast<double>(angle));
        p = TQZLPto{SatAdd(fBaseX, Round(std::cos(static_cast<L>(n)) * r)),
                    SatAdd(fBaseY, Round(std::sin(static_cast<L>(n)) * r))};
        return TDraw2D::ArcContainsAngle(fStartAngle, fEndAngle, n, fClockWise);
      };
      TQZLPto t1, t2;
      // Both calls must run, because each also fills its point. A touching point counts only if it
      // lies on the drawn part of the circle.
      const bool on1 = touching(t + alpha, t1), on2 = touching(t - alpha, t2);
      if (!on1 && !on2) return false;
      if (on1 && on2) {
        // In extended precision: squares of far differences overflow any integer type.
        auto sq = [&](const TQZLPto& p) {
          const L dx = static_cast<L>(p.bX) - bx, dy = static_cast<L>(p.bY) - by;
          return dx * dx + dy * dy;
        };
        // With two valid tangents the one nearer to the given position wins; on a tie it is t1.
        return Found(sq(t2) < sq(t1) ? t2 : t1, TQZRefType::rtyCircle, aRef);
      }
      return Found(on1 ? t1 : t2, TQZRefType::rtyCircle, aRef);
    }
    default:
      return false;
  }
}

void TPNDBaseArc::CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const {
  // The ends are computed from the angles, not taken from fArcPoints. An end with a terminator
  // widens the range by its size, a bare one by 0.
  const TQZLPto s = CirclePoint(fStartAngle), e = CirclePoint(fEndAngle);
  WidenFit(s.bX, s.bY, fFromType != TQZLTermType::ttNone ? fSizeFrom : 0, aMinX, aMaxX, aMinY, aMaxY);
  WidenFit(e.bX, e.bY, fToType != TQZLTermType::ttNone ? fSizeTo : 0, aMinX, aMaxX, aMinY, aMaxY);
  lines::WidenByQuarterPoints(fBaseX, fBaseY, fBaseRadio, fStartAngle, fEndAngle, fClockWise, false, aMinX, aMaxX,
                              aMinY, aMaxY);
}

// ---- Moves ----

void TPNDBaseArc::CheckMove(float& ax, float& ay) const {
  const TQZLUnits units = QZLab().Units();
  const float w = BaseToUnit(units, QZLab().LabelExtentWidth());
  const float h = BaseToUnit(units, QZLab().LabelExtentHeight());
  // Works in the label's units on the three defining points. Each clamp acts on the move left by
  // the one before, so the order does not loosen the limit.
  for (int i = 1; i <= 3; ++i) {
    ClampMove(GetPX(i), w, ax);
    ClampMove(GetPY(i), h, ay);
  }
}

void TPNDBaseArc::CheckMoveBase(int64_t& dx, int64_t& dy, TQZLMoveOpt) const {
  const int64_t w = QZLab().LabelExtentWidth(), h = QZLab().LabelExtentHeight();
  for (int i = 0; i < 3; ++i) {
    ClampMove(fArcPoints[static_cast<size_t>(i)].bX, w, dx);
    ClampMove(fArcPoints[static_cast<size_t>(i)].bY, h, dy);
  }
  // The circle's edges that lie on the arc stay on the label too.
  const TQZLPto p1 = GetPoint(1), p2 = GetPoint(2);
  // Angles grow from x towards y, so angle 0 is the right edge, at corner 2, and pi the left one,
  // at corner 1. In the same way pi/2 is the largest y and 3pi/2 the smallest. Only the edge that
  // leads the move matters.
  if (dx != 0) {
    if (dx > 0 && TDraw2D::IsAngleWithinArc(0, fStartAngle, fEndAngle)) ClampMove(p2.bX, w, dx);
    if (dx < 0 && TDraw2D::IsAngleWithinArc(kPi, fStartAngle, fEndAngle)) ClampMove(p1.bX, w, dx);
  }
  if (dy != 0) {
    if (dy > 0 && TDraw2D::IsAngleWithinArc(kPi / 2, fStartAngle, fEndAngle)) ClampMove(p2.bY, h, dy);
    if (dy < 0 && TDraw2D::IsAngleWithinArc(3 * kPi / 2, fStartAngle, fEndAngle)) ClampMove(p1.bY, h, dy);
  }
}

void TPNDBaseArc::MoveBase(TQZLMoveOpt aOpt, bool aBounds, int64_t dx, int64_t dy, int64_t gridX, int64_t gridY) {
  // The bounds are held back by passing false, since the arc points have not moved yet and the
  // steps below settle them.
  TPNDBaseItem::MoveBase(aOpt, false, dx, dy, gridX, gridY);
  for (TQZLPto& p : fArcPoints) p.BaseMove(dx, dy);
  if (!aBounds) return;
  // The arc points have moved already: the bounds follow them instead of recomputing them.
  fCalcPoints = false;
  CalcBounds();
  // Set again so that a later CalcBounds rebuilds the points from the angles.
  fCalcPoints = true;
}

void TPNDBaseArc::Move(float ax, float ay, TQZLMoveOpt moveOP) {
  // Unlike MoveBase, this leaves the arc points to be recomputed: the flag must be set before the
  // base class moves the item.
  fCalcPoints = true;
  TPNDBaseItem::Move(ax, ay, moveOP);
}

void TPNDBaseArc::RotateLeft() {
  const int64_t h = QZLab().LabelExtentHeight();
  // The old x is saved because the next line overwrites it. With height 100 the centre (30, 20)
  // goes to (20, 70).
  const int64_t cx = fBaseX;
  fBaseX = fBaseY;
  fBaseY = SatSub(h, cx);
  // Both ends turn by the same quarter, so the sweep and the direction stay as they are.
  fStartAngle = TDraw2D::NormalizeAngle(fStartAngle - kPi / 2);
  fEndAngle = TDraw2D::NormalizeAngle(fEndAngle - kPi / 2);
  fCalcPoints = true;
  TPNDBaseItem::RotateLeft();
}

void TPNDBaseArc::RotateRight() {
  const int64_t w = QZLab().LabelExtentWidth();
  // The mirror of RotateLeft, measured from the width: at width 200 the centre (30, 20) goes to
  // (180, 30).
  const int64_t cy = fBaseY;
  fBaseY = fBaseX;
  fBaseX = SatSub(w, cy);
  fStartAngle = TDraw2D::NormalizeAngle(fStartAngle + kPi / 2);
  fEndAngle = TDraw2D::NormalizeAngle(fEndAngle + kPi / 2);
  fCalcPoints = true;
  TPNDBaseItem::RotateRight();
}

// The reference point is the middle of the drawn line, not the centre of the circle.
TQZLBase TPNDBaseArc::CenterPoint() const { return TQZLBase::Create(fArcPoints[3].bX, fArcPoints[3].bY); }

void TPNDBaseArc::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  using P = TQZLInsType;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID, B::iyLayer, B::iyBorder, B::iySize};
  aProps *= TQZLInpectorTypes{P::iyLine, P::iyLink};
}

// ---- SVG ----

void TPNDBaseArc::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>&, TQZLExportSVG ExportType,
                           float Factor, bool attrID) const {
  auto n = [&](float v) { return SVGNumber(ExportType, v, Factor); };
  const auto start = static_cast<float>(fStartAngle), end = static_cast<float>(fEndAngle);
  const std::string radius = n(GetValMM(fBaseRadio));
  // The two flags of the path command choose among the four arcs that join the ends. The first is
  // 1 when the sweep exceeds half a turn, the second when the angle increases: a clockwise sweep
  // of 3pi/2 writes 1,1.
  svg.push_back("<path" + GetAttrID(attrID) + " d=\"M " + n(ArcPointMMX(start, fBaseRadio, fBaseX)) + "," +
                n(ArcPointMMY(start, fBaseRadio, fBaseY)) + " A " + radius + "," + radius + " 0 " +
                (std::fabs(fSweepAngle) <= kPi ? "0" : "1") + "," + (fClockWise ? "1" : "0") + " " +
                n(ArcPointMMX(end, fBaseRadio, fBaseX)) + "," + n(ArcPointMMY(end, fBaseRadio, fBaseY)) + "\" " +
                SVGStroke(GetColor()) + " fill=\"none\" stroke-width=\"" +
                SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, GetPenWidth(), Factor) + "\"" +
                SVGDashArray(fLineType) + "/>");
  // The markers take the tangent's direction at each end.
  auto tangent = [&](const TQZLPto& p) {
    // For a point at angle a this gives a - pi/2, the direction of travel when the angle
    // decreases. At angle 0 it is -pi/2.
    return std::atan2(static_cast<double>(fBaseX) - static_cast<double>(p.bX),
                      static_cast<double>(p.bY) - static_cast<double>(fBaseY));
  };
  const double t1 = tangent(fArcPoints[0]), t3 = tangent(fArcPoints[2]);
  // Half a turn is added where needed so that both markers point away from the line. A clockwise
  // arc starting at angle 0 leaves towards +pi/2, so its start marker takes -pi/2.
  const auto from = static_cast<float>(fClockWise ? t1 : t1 + kPi);
  const auto to = static_cast<float>(fClockWise ? t3 + kPi : t3);
  AppendSVGMarkers(svg, ExportType, Factor, GetPtoMMX(1), GetPtoMMY(1), from, 0, GetPtoMMX(3), GetPtoMMY(3), to, 0,
                   true);
}

// ---- Binary record ----

void TPNDBaseArc::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  // From here the order and widths must match ReadData exactly. The arc points are not written
  // here, since the reader rebuilds them from the corners and the angles.
  TPNDBaseItem::WriteData(bW);
  WriteEndTypes(bW);
  WriteEndLooks(bW);
  bW.WriteDouble(fStartAngle);
  bW.WriteDouble(fEndAngle);
  bW.WriteDouble(fSweepAngle);
  bW.WriteBoolean(fClockWise);
  bW.WriteInt32(Ord(fLineType));
}

void TPNDBaseArc::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPNDBaseItem::ReadData(aVersion, bR, aReadType);
  ReadEndTypes(bR);
  ReadEndLooks(bR);
  // The checks run as the values arrive, so a damaged angle throws before any point is computed
  // from it.
  fStartAngle = FiniteAngle(bR.ReadDouble(), "start angle");
  fEndAngle = FiniteAngle(bR.ReadDouble(), "end angle");
  fSweepAngle = FiniteAngle(bR.ReadDouble(), "sweep angle");
  fClockWise = bR.ReadBoolean();
  fLineType = lines::StoredEnum<TQZLineType>(bR.ReadInt32());
  // Placing comes before CalcBounds, so that the points are computed from the corners as they
  // stand after it.
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
  fCalcPoints = true;
  CalcBounds();
}

// ---- JSON ----

nlohmann::ordered_json TPNDBaseArc::WriteJson() const {
  nlohmann::ordered_json j = TPNDBaseItem::WriteJson();
  WriteEndsJson(j);
  // The angles are doubles, written as the shortest decimal that reads back to the same double:
  // rounded, a reloaded arc would move its ends and differ from the binary record of the same
  // document. Older files hold three decimals; they read the same way.
  JsonPut(j, "StartAngle", fStartAngle);
  JsonPut(j, "EndAngle", fEndAngle);
  JsonPut(j, "SweepAngle", fSweepAngle);
  JsonPut(j, "ClockWise", fClockWise);
  JsonPut(j, "LineType", Ord(fLineType));
  return j;
}

void TPNDBaseArc::ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
  TPNDBaseItem::ReadJson(aVersion, aJson);
  ReadEndsJson(aJson);
  // Gives the angles the same finiteness rule as the binary reader, but reports a failure as
  // EConvertError with the member's name.
  auto angle = [&](const char* aKey) {
    const double v = JsonDouble(aJson, aKey);
    if (!std::isfinite(v)) throw EConvertError(std::string("JSON member \"") + aKey + "\" is not a finite number");
    return v;
  };
  fStartAngle = angle("StartAngle");
  fEndAngle = angle("EndAngle");
  fSweepAngle = angle("SweepAngle");
  fClockWise = JsonBool(aJson, "ClockWise");
  fLineType = lines::StoredEnum<TQZLineType>(JsonInt64(aJson, "LineType"));
  // The JSON members read here hold angles but no points, so CalcBounds has to recompute them.
  fCalcPoints = true;
  CalcBounds();
}

}  // namespace pnd
