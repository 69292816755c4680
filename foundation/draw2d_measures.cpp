// Measures, angle arithmetic, circles and arcs through points, level gauge segments.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/draw2d.h"
#include "foundation/draw2d_detail.h"

namespace pnd {

using namespace draw2d_detail;

namespace {

// Sum of two squares of coordinate differences; exact for every difference below 2^32.
long double SumSq(long double dx, long double dy) { return dx * dx + dy * dy; }

// Centre as ThreePointCentre solves it, kept in double; each CircleThreePoints overload rounds or
// narrows it afterwards.
struct TCentre {
  double X;
  double Y;
};

// Circumcentre of three points; false for collinear points (an exactly zero denominator).
bool ThreePointCentre(double x1, double y1, double x2, double y2, double x3, double y3, TCentre& c) {
  // Subtracting the circle equations of P1 and P2, then of P1 and P3, removes the squared unknowns
  // and leaves two linear equations with right sides g and k. For (0,0), (4,0), (0,2): g = -16, k
  // = -4, den = 16, so the centre is (32/16, 16/16) = (2, 1).
  const double g = static_cast<long double>(x1) * x1 - static_cast<long double>(x2) * x2 +
                   static_cast<long double>(y1) * y1 - static_cast<long double>(y2) * y2;
  const double k = static_cast<long double>(x1) * x1 - static_cast<long double>(x3) * x3 +
                   static_cast<long double>(y1) * y1 - static_cast<long double>(y3) * y3;
  const double den = 2 * ((static_cast<long double>(y1) - y3) * (static_cast<long double>(x1) - x2) -
                          (static_cast<long double>(y1) - y2) * (static_cast<long double>(x1) - x3));
  // Coinciding points also end here. Nearly collinear ones pass and give a centre far away.
  if (den == 0 || !std::isfinite(den)) return false;
  c.X = ((static_cast<long double>(y1) - y3) * g - (static_cast<long double>(y1) - y2) * k) / den;
  c.Y = (k * (static_cast<long double>(x1) - x2) - g * (static_cast<long double>(x1) - x3)) / den;
  return std::isfinite(c.X) && std::isfinite(c.Y);
}

// Centre and radius of the arc through three integer points; false when collinear.
bool ArcCentre(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
               long double& cx, long double& cy, long double& r) {
  // The differences belong to the legs P1-P2 (a, c) and P2-P3 (d, b), and u is their cross
  // product. It is zero for collinear points and also when two of the three coincide.
  const double a = LD(x2) - LD(x1);
  const double b = LD(y3) - LD(y2);
  const double c = LD(y2) - LD(y1);
  const double d = LD(x3) - LD(x2);
  const double u = static_cast<long double>(a) * b - static_cast<long double>(c) * d;
  if (u == 0) return false;
  // v and w are differences of squared distances from the origin, written as (x2 - x1)(x2 + x1) so
  // that large squares are not subtracted from each other. For (0,0), (4,0), (4,2): u = 8, v = 16,
  // w = 4, hence cx = 32/16 = 2 and cy = 16/16 = 1.
  const double v = a * (LD(x2) + LD(x1)) + c * (LD(y2) + LD(y1));
  const double w = d * (LD(x3) + LD(x2)) + b * (LD(y3) + LD(y2));
  cx = (static_cast<long double>(b) * v - static_cast<long double>(c) * w) / (2.0L * u);
  cy = (static_cast<long double>(a) * w - static_cast<long double>(d) * v) / (2.0L * u);
  // Measured from the unrounded centre, so a caller that rounds both gets a radius without the
  // centre's rounding error in it.
  r = std::sqrt(SumSq(LD(x2) - cx, LD(y2) - cy));
  return std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r);
}

// Angles, orientation and signed sweep of the arc P1 -> P2 -> P3 measured from (cx, cy).
void ArcAngles(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
               long double cx, long double cy, double& angStart, double& angEnd, double& angSweep,
               bool& ClockWise) {
  angStart = TDraw2D::NormalizeAngle(static_cast<double>(std::atan2(LD(y1) - cy, LD(x1) - cx)));
  angEnd = TDraw2D::NormalizeAngle(static_cast<double>(std::atan2(LD(y3) - cy, LD(x3) - cx)));
  // The direction comes from the points themselves and not from the angles, so a rounded centre
  // cannot flip it. A positive cross product means the angle grows from P1 over P2 to P3.
  ClockWise = TDraw2D::CrossProduct(x1, y1, x2, y2, x3, y3) > 0;
  // Both angles lie within one turn, so a single correction is enough to give the sweep the sign
  // of the direction: from 5.5 to 0.5 clockwise is -5 + 6.283 = 1.283. Equal angles keep a sweep
  // of 0.
  long double sweep = static_cast<long double>(angEnd) - angStart;
  if (ClockWise && sweep < 0) sweep += kTwoPi;
  if (!ClockWise && sweep > 0) sweep -= kTwoPi;
  angSweep = static_cast<double>(sweep);
}

}  // namespace

// ---- Measures -----------------------------------------------------------------------------------

int64_t TDraw2D::Int64Sqrt(int64_t aValue) {
  // Zero and negative input both give 0; otherwise the root is cut down, so 15 gives 3.
  if (aValue <= 0) return 0;
  return Trunc(std::sqrt(LD(aValue)));
}

int64_t TDraw2D::Distance(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (x1 == x2 && y1 == y2) return 0;
  // Axis-parallel distances are exact: they never pass through floating point.
  if (x1 == x2) return SaturateWide(W(y2) - W(y1) < 0 ? W(y1) - W(y2) : W(y2) - W(y1));
  if (y1 == y2) return SaturateWide(W(x2) - W(x1) < 0 ? W(x1) - W(x2) : W(x2) - W(x1));
  // Only slanted distances take the root and are rounded to the grid: (0,0) to (1,1) gives 1.
  return Round(std::sqrt(SumSq(LD(x2) - LD(x1), LD(y2) - LD(y1))));
}

double TDraw2D::Magnitude(int64_t x, int64_t y) {
  return static_cast<double>(std::sqrt(SumSq(LD(x), LD(y))));
}

// Widening one factor makes each product a wide one, and saturation comes after the sum, so large
// products of opposite sign can still cancel.
int64_t TDraw2D::DotProduct(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return SaturateWide(W(x1) * x2 + W(y1) * y2);
}

// Twice the signed area of the triangle P1, P2, P3: (0,0), (1,0), (0,1) gives +1, and swapping two
// points changes the sign. ArcAngles takes its direction from this sign.
double TDraw2D::CrossProduct(double x1, double y1, double x2, double y2, double x3, double y3) {
  return static_cast<double>((static_cast<long double>(x2) - x1) * (static_cast<long double>(y3) - y1) -
                             (static_cast<long double>(y2) - y1) * (static_cast<long double>(x3) - x1));
}

TQZLPto64 TDraw2D::VectorPerpendicular(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2) {
  // Turns the vector (dx, dy) into (-dy, dx), keeping its length: (3, 1) becomes (-1, 3).
  return TQZLPto64{SaturateWide(W(Y1) - Y2), SaturateWide(W(X2) - X1)};
}

TPointF TDraw2D::VectorPerpendicular(float X1, float Y1, float X2, float Y2) {
  return TPointF{static_cast<float>(-(static_cast<long double>(Y2) - Y1)),
                 static_cast<float>(static_cast<long double>(X2) - X1)};
}

int64_t TDraw2D::PointSide(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t PX, int64_t PY) {
  // a * b + c * d is the cross product of the line's direction with the vector from P1 to the
  // point, so it is 0 on the line and changes sign across it. For the line (0,0)-(10,0) and the
  // point (5,3) it is 5 * 0 + 3 * 10 = 30.
  const Wide a = W(PX) - X1, b = W(Y1) - Y2, c = W(PY) - Y1, d = W(X2) - X1;
  // Differences of far points reach 2^64, their products 2^128, past even the wide type: such a
  // side value lies far beyond Int64 anyway, and its sign comes from the extended product.
  constexpr long double kSafe = 0x1p125L;
  const long double ab = static_cast<long double>(a) * static_cast<long double>(b);
  const long double cd = static_cast<long double>(c) * static_cast<long double>(d);
  // With both products below 2^125 their sum stays below 2^126, so the exact integer form can be
  // used; the extended values serve only to choose the branch.
  if (std::fabs(ab) < kSafe && std::fabs(cd) < kSafe) return SaturateWide(a * b + c * d);
  const long double v = ab + cd;
  return v > 0 ? std::numeric_limits<int64_t>::max() : v < 0 ? std::numeric_limits<int64_t>::min() : 0;
}

int64_t TDraw2D::DistancePointToLine(int64_t pX, int64_t pY, int64_t ax1, int64_t ay1, int64_t ax2,
                                     int64_t ay2) {
  const Wide dy = W(ay2) - ay1;
  const Wide dx = W(ax2) - ax1;
  // Twice the area of the triangle formed with the point; divided by the base length it gives the
  // height. The line counts as endless, so the foot may lie outside the two points. Line
  // (0,0)-(3,4) and point (5,0): 20 / 5 = 4.
  Wide num = dy * pX - dx * pY + W(ax2) * ay1 - W(ay2) * ax1;
  if (num < 0) num = -num;
  // The root is truncated, and so is the division by it.
  const Wide root = Trunc(std::sqrt(LD(dy) * LD(dy) + LD(dx) * LD(dx)));
  // Integer ends that differ are at least 1 apart, so only a line of zero length gets here, and it
  // reports 0 wherever the point is.
  if (root == 0) return 0;
  return SaturateWide(num / root);
}

double TDraw2D::AnglePointToLine(int64_t pX, int64_t pY, int64_t ax1, int64_t ay1, int64_t ax2,
                                 int64_t ay2) {
  // Both legs start at (ax1, ay1), which makes this the angle at that point. It has no sign.
  const long double ux = LD(ax2) - LD(ax1), uy = LD(ay2) - LD(ay1);
  const long double vx = LD(pX) - LD(ax1), vy = LD(pY) - LD(ay1);
  const long double den = std::sqrt(SumSq(ux, uy)) * std::sqrt(SumSq(vx, vy));
  // A leg of zero length has no direction: report no angle rather than dividing by zero.
  if (den == 0) return 0;
  // Rounding can push the cosine of (anti)parallel legs just beyond +-1, outside ArcCos's domain.
  const long double cosine = std::clamp((ux * vx + uy * vy) / den, -1.0L, 1.0L);
  // The result is in degrees, 0 to 180, while the angle arithmetic below works in radians.
  return static_cast<double>(std::acos(cosine) * 180.0L / kPi);
}

// ---- Angle arithmetic ---------------------------------------------------------------------------

double TDraw2D::NormalizeAngle(double angle) {
  // The result lies in 0..2 pi with both ends possible: a full turn is kept and not folded to 0.
  // For -pi/2 the floor is -1, which adds one turn and gives 3 pi/2.
  if (angle > kTwoPi || angle < 0)
    return static_cast<double>(angle - std::floor(angle / kTwoPi) * kTwoPi);
  return angle;
}

double TDraw2D::AngleDiff(double a, double b) {
  // Expects angles no more than a turn apart and returns the shorter way round, at most pi: 0.1
  // and 6.2 differ by 6.1, which becomes 0.183.
  const long double d = std::fabs(static_cast<long double>(a) - b);
  return static_cast<double>(d <= kPi ? d : kTwoPi - d);
}

double TDraw2D::SweepCCW(double aStart, double aEnd) {
  long double s = static_cast<long double>(aEnd) - aStart;
  // Measures in the direction of growing angle, the one ArcSweep follows when aClockWise is true.
  // Adding one turn suffices for normalized angles; equal angles give 0, not a full circle.
  if (s < 0) s += kTwoPi;
  return static_cast<double>(s);
}

double TDraw2D::ArcSweep(double aStartAng, double aEndAng, bool aClockWise) {
  // The extent is not negative in either direction, unlike the signed sweep of ArcAngles, provided
  // both angles lie within the same turn. From 1 to 2 it is 1 clockwise, and 1 - (2 - 6.283) =
  // 5.283 the other way.
  long double end = aEndAng;
  if (aClockWise) {
    if (end < aStartAng) end += kTwoPi;
    return static_cast<double>(end - aStartAng);
  }
  if (end > aStartAng) end -= kTwoPi;
  return static_cast<double>(aStartAng - end);
}

double TDraw2D::ArcParam(double startAng, double /*endAng*/, bool aClockWise, double ang) {
  // How far ang lies from the start when travelling in the arc's direction. The end is not
  // consulted, so an angle past it simply yields more than the arc's sweep; a caller compares the
  // two to test membership.
  const long double start = NormalizeAngle(startAng);
  long double a = NormalizeAngle(ang);
  if (aClockWise) {
    if (a < start) a += kTwoPi;
    return static_cast<double>(a - start);
  }
  if (a > start) a -= kTwoPi;
  return static_cast<double>(start - a);
}

bool TDraw2D::ArcContainsAngle(double angStart, double angEnd, double angFind, bool ClockWise) {
  // Swapping the ends and reversing the direction describes the same arc, so two tests cover four
  // cases. From 5.5 clockwise to 0.5 becomes 0.5 to 5.5 reversed, and 6 is found because it is >=
  // 5.5. Angles are not normalized here, so all three must come from the same turn.
  if (angStart > angEnd) {
    std::swap(angStart, angEnd);
    ClockWise = !ClockWise;
  }
  if (ClockWise) return angStart <= angFind && angFind <= angEnd;
  return angFind <= angStart || angFind >= angEnd;
}

bool TDraw2D::IsAngleWithinArc(double angle, double initialAngle, double finalAngle) {
  // Brings any angle into -pi..pi, so the arguments may be any number of turns apart. The arc runs
  // from the initial to the final angle with growing angle; 3.0 to 3.5 becomes 3.0 to -2.783 and
  // takes the seam branch.
  const auto reduce = [](long double v) { return v - std::floor((v + kPi) / kTwoPi) * kTwoPi; };
  const long double a = reduce(angle), s = reduce(initialAngle), e = reduce(finalAngle);
  if (s > e) return a >= s || a <= e;  // the arc passes the reduction seam at pi
  return s <= a && a <= e;
}

// ---- Circles and arcs through points -----------------------------------------------------------

bool TDraw2D::CircleTwoPoints(double x1, double y1, double x2, double y2, int64_t& cx, int64_t& cy,
                              int64_t& r) {
  // The two points are the ends of a diameter. The radius is taken from the unrounded midpoint,
  // and coinciding points give radius 0 and still true.
  const double mx = (static_cast<long double>(x1) + x2) / 2;
  const double my = (static_cast<long double>(y1) + y2) / 2;
  cx = Round(mx);
  cy = Round(my);
  r = Round(std::sqrt(SumSq(static_cast<long double>(x1) - mx, static_cast<long double>(y1) - my)));
  return true;
}

bool TDraw2D::CircleTwoPoints(double x1, double y1, double x2, double y2, float& cx, float& cy,
                              float& r) {
  cx = static_cast<float>((static_cast<long double>(x1) + x2) / 2);
  cy = static_cast<float>((static_cast<long double>(y1) + y2) / 2);
  // Here the radius is measured from the centre already narrowed to float, and is rounded to a
  // whole number although its type is float.
  r = static_cast<float>(
      Round(std::sqrt(SumSq(static_cast<long double>(x1) - cx, static_cast<long double>(y1) - cy))));
  return true;
}

bool TDraw2D::CircleThreePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                                int64_t& cx, int64_t& cy, int64_t& r) {
  TCentre c;
  if (!ThreePointCentre(x1, y1, x2, y2, x3, y3, c)) return false;
  cx = Round(c.X);
  cy = Round(c.Y);
  r = Round(std::sqrt(SumSq(static_cast<long double>(x1) - c.X, static_cast<long double>(y1) - c.Y)));
  // A circle whose radius rounds to 0 is refused, but the outputs have been written by then; a
  // refusal by ThreePointCentre leaves them untouched.
  return r > 0;
}

bool TDraw2D::CircleThreePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                                float& cx, float& cy, float& r) {
  TCentre c;
  if (!ThreePointCentre(x1, y1, x2, y2, x3, y3, c)) return false;
  cx = static_cast<float>(c.X);
  cy = static_cast<float>(c.Y);
  const int64_t rr =
      Round(std::sqrt(SumSq(static_cast<long double>(x1) - cx, static_cast<long double>(y1) - cy)));
  r = static_cast<float>(rr);
  return rr > 0;
}

bool TDraw2D::ArcThreePoints(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                             int64_t& cx, int64_t& cy, int64_t& r, double& angStart, double& angEnd,
                             double& angSweep, bool& ClockWise) {
  long double ccx, ccy, rr;
  if (!ArcCentre(x1, y1, x2, y2, x3, y3, ccx, ccy, rr)) return false;
  cx = Round(ccx);
  cy = Round(ccy);
  r = Round(rr);
  // The angles are taken from the rounded centre, the one the caller receives, so they point from
  // that centre towards P1 and P3.
  ArcAngles(x1, y1, x2, y2, x3, y3, LD(cx), LD(cy), angStart, angEnd, angSweep, ClockWise);
  return true;
}

bool TDraw2D::ArcThreePoints(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                             float& cx, float& cy, float& r, double& angStart, double& angEnd,
                             double& angSweep, bool& ClockWise) {
  long double ccx, ccy, rr;
  if (!ArcCentre(x1, y1, x2, y2, x3, y3, ccx, ccy, rr)) return false;
  cx = static_cast<float>(ccx);
  cy = static_cast<float>(ccy);
  // This radius keeps its fraction, unlike that of the float CircleThreePoints.
  r = static_cast<float>(rr);
  ArcAngles(x1, y1, x2, y2, x3, y3, cx, cy, angStart, angEnd, angSweep, ClockWise);
  return true;
}

// ---- Round level gauges -------------------------------------------------------------------------

namespace {
// A fill fraction outside 0..1 (or NaN) would take ArcSin outside its domain; the gauge shows it
// as empty or full instead.
float ClampFill(float p) { return p >= 0 ? std::min(p, 1.0f) : 0.0f; }

// Single(ArcSin(q / 100)) of the chord's height in percent above (p > 0.5) or below the centre.
float ChordPercent(float p) {
  // Both branches give the distance of the chord from the centre as a percentage of the radius:
  // fills of 0.75 and 0.25 both give 50, and 0.5 gives 0. The callers tell the two halves apart by
  // testing p again.
  if (p > 0.5f) return static_cast<float>((static_cast<long double>(p) - 0.5L) * 100 / 0.5L);
  return static_cast<float>(100 - static_cast<long double>(p) * 100 * 2);
}
}  // namespace

void TDraw2D::AngleSegment(float aUPercent, bool aRadian, bool aVert, float& angFrom, float& angMove) {
  const float p = ClampFill(aUPercent);
  const float q = ChordPercent(p);
  // Returns a start angle and a sweep. Fill 0.75: a = 30 degrees, so start -30 and sweep 240; fill
  // 0.25: start 30 and sweep 120. Empty gives a sweep of 0, full one of a whole turn.
  if (p > 0.5f) {
    const float a = static_cast<float>(std::asin(static_cast<long double>(q) / 100));
    angFrom = -a;
    angMove = static_cast<float>(kPi + a + a);
  } else if (p == 0.5f) {
    // The half fill starts at the opposite end of the chord and sweeps backwards, covering the
    // same half that 0 to 180 degrees would.
    angFrom = static_cast<float>(kPi);
    angMove = -static_cast<float>(kPi);
  } else {
    angFrom = static_cast<float>(std::asin(static_cast<long double>(q) / 100));
    angMove = static_cast<float>(kPi - 2 * static_cast<long double>(angFrom));
  }
  // Only the start turns by a quarter; the sweep is an extent and does not depend on orientation.
  // Conversion to degrees has to come after this, since the shift is in radians.
  if (aVert) angFrom = static_cast<float>(angFrom - kPi / 2);
  if (!aRadian) {
    angFrom = static_cast<float>(angFrom * 180 / kPi);
    angMove = static_cast<float>(angMove * 180 / kPi);
  }
}

void TDraw2D::ArcSegment(float aUPercent, bool aVert, float& angFrom, float& angTo) {
  const float p = ClampFill(aUPercent);
  const float q = ChordPercent(p);
  // Gives the two ends of the arc, in radians, instead of a start and a sweep; the filled part
  // runs from angFrom to angTo with falling angle. Fill 0.75 gives -150 and -30 degrees, fill 0.25
  // gives 150 and 30. Empty and full both make the ends meet, at 90 and at -90 degrees, so their
  // difference alone does not tell the two apart.
  if (p > 0.5f) {
    const float a = static_cast<float>(std::asin(static_cast<long double>(q) / 100));
    angFrom = static_cast<float>(a - kPi);
    angTo = -a;
  } else if (p == 0.5f) {
    angFrom = -static_cast<float>(kPi);
    angTo = 0;
  } else {
    const long double s = std::asin(static_cast<long double>(q) / 100);
    angTo = static_cast<float>(s);
    angFrom = static_cast<float>(kPi - static_cast<float>(s));
  }
  // Both values are positions, so both turn by the quarter, unlike the sweep in AngleSegment.
  if (aVert) {
    angFrom = static_cast<float>(angFrom - kPi / 2);
    angTo = static_cast<float>(angTo - kPi / 2);
  }
}

}  // namespace pnd
