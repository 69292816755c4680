// Arrow heads and oblique ticks, quarter-turn and free rotations, slot outlines, centred
// rectangles, connector bends and the small point sort.
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/draw2d.h"
#include "foundation/draw2d_detail.h"

namespace pnd {

using namespace draw2d_detail;

namespace {

// The offsets from the tip to the two wings: arrowSize x (cos, sin) of d - pi/S and d + pi/S.
struct TWingOffsets {
  // The zeros are what WingOffsets hands back when there is no usable angle.
  long double w1x = 0, w1y = 0, w2x = 0, w2y = 0;
};

// The direction d points towards the tip, and callers subtract the offsets, so the wings trail
// behind it. With d = 0, arrowSize = 10 and S = 6 the offsets are (8.66, -5) and (8.66, 5); an
// integer tip at (100, 100) then gets wings (91, 105) and (91, 95).
TWingOffsets WingOffsets(long double d, int32_t arrowSize, float S) {
  TWingOffsets o;
  // Each wing opens by pi/S from the shaft, so a larger S gives a narrower head.
  const long double half = kPi / static_cast<long double>(S);
  // A divisor of 0 (or NaN) gives no opening angle: the wings stay on the tip.
  if (!std::isfinite(half) || !std::isfinite(d)) return o;
  o.w1x = arrowSize * std::cos(d - half);
  o.w1y = arrowSize * std::sin(d - half);
  o.w2x = arrowSize * std::cos(d + half);
  o.w2y = arrowSize * std::sin(d + half);
  return o;
}

// Integer overloads round each product before subtracting it from the tip.
void WingsInt(int64_t tipX, int64_t tipY, const TWingOffsets& o, int64_t& x1p, int64_t& y1p,
              int64_t& x2p, int64_t& y2p) {
  // The subtraction is done in 128 bits and then saturated, so a tip near the Int64 limits cannot
  // wrap.
  x1p = SaturateWide(W(tipX) - Round(o.w1x));
  y1p = SaturateWide(W(tipY) - Round(o.w1y));
  x2p = SaturateWide(W(tipX) - Round(o.w2x));
  y2p = SaturateWide(W(tipY) - Round(o.w2y));
}

// Nothing is rounded to whole units here; the difference is formed in extended precision and
// narrowed once at the end.
void WingsSingle(float tipX, float tipY, const TWingOffsets& o, float& x1p, float& y1p, float& x2p,
                 float& y2p) {
  x1p = static_cast<float>(tipX - o.w1x);
  y1p = static_cast<float>(tipY - o.w1y);
  x2p = static_cast<float>(tipX - o.w2x);
  y2p = static_cast<float>(tipY - o.w2y);
}

// Y grows downwards, so ag90 (up) is -pi/2 and ag270 (down) is +pi/2. This must stay in step with
// the sense of QuarterTurn below.
long double QuarterTurnDirection(TQZLAngle angle) {
  switch (angle) {
    case TQZLAngle::ag90: return -kPi / 2;
    case TQZLAngle::ag180: return kPi;
    case TQZLAngle::ag270: return kPi / 2;
    case TQZLAngle::ag0: break;
  }
  return 0;
}

// The tick direction of DrawLeft (+pi/4) and DrawRight (-pi/4).
template <typename T>
long double TickAngle(T x1, T y1, T x2, T y2, long double turn) {
  // Widening the first operand makes the whole subtraction floating point, so distant 64-bit
  // coordinates cannot overflow. Coinciding points give atan2(0, 0) = 0, which is treated as a
  // segment running right.
  return std::atan2(static_cast<long double>(y2) - y1, static_cast<long double>(x2) - x1) + turn;
}

// The tick is centred on (x2, y2) and reaches arrowSize to both sides; the first point only
// supplies the direction. For a segment running right to (100, 100) with size 10, a turn of +pi/4
// gives (93, 93) and (107, 107), and -pi/4 gives (93, 107) and (107, 93).
bool TickInt(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t arrowSize, long double turn,
             int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p) {
  const long double a = TickAngle(x1, y1, x2, y2, turn);
  // One rounded offset serves both ends, which keeps the tick symmetric about the end point.
  const int64_t ox = Round(arrowSize * std::cos(a)), oy = Round(arrowSize * std::sin(a));
  x1p = SaturateWide(W(x2) - ox);
  y1p = SaturateWide(W(y2) - oy);
  x2p = SaturateWide(W(x2) + ox);
  y2p = SaturateWide(W(y2) + oy);
  // The outputs are written in either case; false only tells the caller that the size was zero or
  // negative.
  return arrowSize > 0;
}

bool TickSingle(float x1, float y1, float x2, float y2, int32_t arrowSize, long double turn,
                float& x1p, float& y1p, float& x2p, float& y2p) {
  const long double a = TickAngle(x1, y1, x2, y2, turn);
  const long double ox = arrowSize * std::cos(a), oy = arrowSize * std::sin(a);
  x1p = static_cast<float>(x2 - ox);
  y1p = static_cast<float>(y2 - oy);
  x2p = static_cast<float>(x2 + ox);
  y2p = static_cast<float>(y2 + oy);
  return arrowSize > 0;
}

// Quarter turn of (x, y) about (cx, cy); ag90 turns a point right of the centre to above it.
template <typename T>
std::pair<T, T> QuarterTurn(T x, T y, T cx, T cy, TQZLAngle angle) {
  // Only sums and differences are used, so integer turns are exact as long as T has room for 2 *
  // cx - x. Turning (5, 3) about (2, 1) gives (4, -2) for ag90, (-1, -1) for ag180 and (0, 4) for
  // ag270.
  switch (angle) {
    case TQZLAngle::ag90: return {cx + (y - cy), cy - (x - cx)};
    case TQZLAngle::ag180: return {2 * cx - x, 2 * cy - y};
    case TQZLAngle::ag270: return {cx - (y - cy), cy + (x - cx)};
    case TQZLAngle::ag0: break;
  }
  return {x, y};
}

}  // namespace

// ---- Arrow heads and ticks ----------------------------------------------------------------------

bool TDraw2D::DrawArrow(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t arrowSize,
                        int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p, float S) {
  // The head sits on (x2, y2) and points away from (x1, y1). If both points coincide the angle is
  // 0 and the head points right.
  const long double d = std::atan2(LD(y2) - LD(y1), LD(x2) - LD(x1));
  WingsInt(x2, y2, WingOffsets(d, arrowSize, S), x1p, y1p, x2p, y2p);
  return arrowSize > 0;
}

// Here (x1, y1) is the tip itself, and the direction comes from the quarter turn instead of a
// second point.
bool TDraw2D::DrawArrow(int64_t x1, int64_t y1, int32_t arrowSize, TQZLAngle angle, int64_t& x1p,
                        int64_t& y1p, int64_t& x2p, int64_t& y2p, float S) {
  WingsInt(x1, y1, WingOffsets(QuarterTurnDirection(angle), arrowSize, S), x1p, y1p, x2p, y2p);
  return arrowSize > 0;
}

bool TDraw2D::DrawArrow(float x1, float y1, float x2, float y2, int32_t arrowSize, float& x1p,
                        float& y1p, float& x2p, float& y2p, float S) {
  const long double d =
      std::atan2(static_cast<long double>(y2) - y1, static_cast<long double>(x2) - x1);
  WingsSingle(x2, y2, WingOffsets(d, arrowSize, S), x1p, y1p, x2p, y2p);
  return arrowSize > 0;
}

// The angle is in radians, unlike the degrees taken by the free RotatePoint overloads.
bool TDraw2D::DrawArrow(float x1, float y1, float angle, int32_t arrowSize, float& x1p, float& y1p,
                        float& x2p, float& y2p, float S) {
  WingsSingle(x1, y1, WingOffsets(angle, arrowSize, S), x1p, y1p, x2p, y2p);
  return arrowSize > 0;
}

// The tip is (px, py) on the arc. With centre (0, 0), point (100, 0), clockWise set, size 10 and S
// = 6, the direction is pi/2 (down) and the wings are (95, -9) and (105, -9). The result is true
// whatever arrowSize is.
bool TDraw2D::DrawArrowArc(int64_t cx, int64_t cy, int64_t px, int64_t py, int32_t arrowSize,
                           int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p, bool clockWise,
                           float S) {
  // The tangent in the arc's direction of travel.
  long double d = std::atan2(LD(py) - LD(cy), LD(px) - LD(cx)) + (clockWise ? kPi / 2 : 3 * kPi / 2);
  // Removes the rounding residue when the tangent runs right, as for a clockwise arc at the point
  // straight above its centre, where -pi/2 + pi/2 should cancel. The other sense adds 3pi/2 and
  // stays at or above pi/2, so it never gets here.
  if (std::fabs(d) < 1e-4) d = 0;
  WingsInt(px, py, WingOffsets(d, arrowSize, S), x1p, y1p, x2p, y2p);
  return true;
}

bool TDraw2D::DrawLeft(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t arrowSize,
                       int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p) {
  return TickInt(x1, y1, x2, y2, arrowSize, kPi / 4, x1p, y1p, x2p, y2p);
}

bool TDraw2D::DrawLeft(float x1, float y1, float x2, float y2, int32_t arrowSize, float& x1p,
                       float& y1p, float& x2p, float& y2p) {
  return TickSingle(x1, y1, x2, y2, arrowSize, kPi / 4, x1p, y1p, x2p, y2p);
}

bool TDraw2D::DrawRight(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t arrowSize,
                        int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p) {
  return TickInt(x1, y1, x2, y2, arrowSize, -kPi / 4, x1p, y1p, x2p, y2p);
}

bool TDraw2D::DrawRight(float x1, float y1, float x2, float y2, int32_t arrowSize, float& x1p,
                        float& y1p, float& x2p, float& y2p) {
  return TickSingle(x1, y1, x2, y2, arrowSize, -kPi / 4, x1p, y1p, x2p, y2p);
}

// ---- Rotations ----------------------------------------------------------------------------------

void TDraw2D::Rotate(TRectF& Re, TPointF Center, TQZLAngle Angle) {
  using L = long double;
  // Two opposite corners are enough, because a quarter turn keeps the sides parallel to the axes.
  // Both are computed before Re is overwritten.
  const auto [lx, ty] = QuarterTurn<L>(Re.Left, Re.Top, Center.X, Center.Y, Angle);
  const auto [rx, by] = QuarterTurn<L>(Re.Right, Re.Bottom, Center.X, Center.Y, Angle);
  Re = TRectF{static_cast<float>(lx), static_cast<float>(ty), static_cast<float>(rx),
              static_cast<float>(by)};
  // The turned corners can come out in the wrong order: (0, 0, 4, 2) turned by ag90 about the
  // origin gives Top 0 and Bottom -4.
  Re.NormalizeRect();
}

void TDraw2D::RotatePoint(TPoint& aPo, TPoint Center, TQZLAngle Angle) {
  // The turn is worked out in 64 bits, since 2 * cx - x can leave the 32-bit range; the result is
  // clamped afterwards.
  const auto [x, y] = QuarterTurn<int64_t>(aPo.X, aPo.Y, Center.X, Center.Y, Angle);
  aPo = TPoint{ClampToInt32(x), ClampToInt32(y)};
}

namespace {
// Free rotation by aAngle degrees: the angle in radians is rounded to Single, its cosine and sine
// taken as Doubles.
std::pair<long double, long double> RotateDegrees(long double pX, long double pY, long double cx,
                                                  long double cy, float aAngle) {
  // The Single rounding is visible in the results: at 90 degrees the cosine is about -4.4e-8
  // rather than 0. Using a more precise angle here would shift the computed points slightly.
  const float rad = static_cast<float>(aAngle * kPi / 180);
  const double c = std::cos(static_cast<double>(rad)), s = std::sin(static_cast<double>(rad));
  // A positive angle turns the X axis towards larger Y, so +90 degrees takes a point right of the
  // centre to below it, the opposite sense to ag90.
  return {cx + (pX - cx) * c - (pY - cy) * s, cy + (pX - cx) * s + (pY - cy) * c};
}
}  // namespace

TPoint TDraw2D::RotatePoint(int32_t pX, int32_t pY, int32_t aCx, int32_t aCy, float aAngle) {
  const auto [x, y] = RotateDegrees(pX, pY, aCx, aCy, aAngle);
  return TPoint{RoundToInt32(x), RoundToInt32(y)};
}

TPointF TDraw2D::RotatePoint(float pX, float pY, float aCx, float aCy, float aAngle) {
  const auto [x, y] = RotateDegrees(pX, pY, aCx, aCy, aAngle);
  return TPointF{static_cast<float>(x), static_cast<float>(y)};
}

// ---- Construction routines ----------------------------------------------------------------------

TSlotPolygon TDraw2D::CalculateSlotPolygon(double X1, double Y1, double X2, double Y2,
                                           double Diameter) {
  const long double h = static_cast<long double>(Diameter) / 2;
  const long double dx = static_cast<long double>(X2) - X1, dy = static_cast<long double>(Y2) - Y1;
  const long double L = std::sqrt(dx * dx + dy * dy);
  const auto pt = [](long double x, long double y) {
    return TPoint2D{static_cast<double>(x), static_cast<double>(y)};
  };
  // Coinciding ends have no normal and would divide by zero, so the outline becomes a square of
  // side Diameter around the point.
  if (L == 0) return {pt(X1 - h, Y1 - h), pt(X1 + h, Y1 - h), pt(X1 + h, Y1 + h), pt(X1 - h, Y1 + h)};
  // (nx, ny) is the segment's normal scaled to half the diameter. From (0, 0) to (10, 0) with
  // diameter 4 it is (0, 2), giving the corners (0, 2), (10, 2), (10, -2), (0, -2); the ends are
  // flat and stop at the end points.
  const long double nx = h * -dy / L, ny = h * dx / L;
  return {pt(X1 + nx, Y1 + ny), pt(X2 + nx, Y2 + ny), pt(X2 - nx, Y2 - ny), pt(X1 - nx, Y1 - ny)};
}

namespace {
// The smaller of the two fitting scales (the height ratio on equality). An original size of 0 on
// one axis leaves that axis unconstrained; on both axes the scale is 0.
double FitScale(double windowWidth, double windowHeight, float originalWidth, float originalHeight) {
  // Floating-point division by a zero size yields infinity or NaN instead of trapping, and the
  // finite checks below rely on that.
  const double rw = windowWidth / originalWidth;
  const double rh = windowHeight / originalHeight;
  const bool okW = std::isfinite(rw), okH = std::isfinite(rh);
  if (okW && okH) return rw < rh ? rw : rh;
  if (okW) return rw;
  if (okH) return rh;
  return 0;
}
}  // namespace

TRectF TDraw2D::CenteredRect(float OriginalWidth, float OriginalHeight, const TRectF& WindowRect) {
  const double ww = static_cast<double>(WindowRect.Right) - WindowRect.Left;
  const double wh = static_cast<double>(WindowRect.Bottom) - WindowRect.Top;
  // A 50 x 50 original in a 200 x 100 window has ratios 4 and 2, so the scale is 2 and the 100 x
  // 100 result starts 50 from the left edge. A scale of 0 leaves an empty rectangle at the
  // window's centre.
  const double scale = FitScale(ww, wh, OriginalWidth, OriginalHeight);
  const float width = static_cast<float>(OriginalWidth * scale);
  const float height = static_cast<float>(OriginalHeight * scale);
  TRectF r;
  r.Left = static_cast<float>(WindowRect.Left + (ww - width) / 2);
  r.Top = static_cast<float>(WindowRect.Top + (wh - height) / 2);
  r.Right = r.Left + width;
  r.Bottom = r.Top + height;
  return r;
}

TQZLRect TDraw2D::CenteredRect(float OriginalWidth, float OriginalHeight, const TQZLRect& WindowRect) {
  const Wide ww = W(WindowRect.Right) - WindowRect.Left;
  const Wide wh = W(WindowRect.Bottom) - WindowRect.Top;
  const double scale = FitScale(static_cast<double>(ww), static_cast<double>(wh), OriginalWidth,
                                OriginalHeight);
  const int64_t width = Round(static_cast<long double>(OriginalWidth) * scale);
  const int64_t height = Round(static_cast<long double>(OriginalHeight) * scale);
  TQZLRect r;
  // The integer halving drops the odd unit: a width of 50 in a window 101 wide starts at 25 and
  // leaves 26 on the right.
  r.Left = SaturateWide(W(WindowRect.Left) + (ww - width) / 2);
  r.Top = SaturateWide(W(WindowRect.Top) + (wh - height) / 2);
  // Adding to the stored Left keeps the rounded width exact unless the sum saturates.
  r.Right = SaturateWide(W(r.Left) + width);
  r.Bottom = SaturateWide(W(r.Top) + height);
  return r;
}

// Places the two bends of a three-leg connector from p1 to p2, choosing the axis of the middle leg
// from the two position codes.
void TDraw2D::CurvePoints(const TQZLBase& p1, const TQZLBase& p2, uint16_t aPos1, uint16_t aPos2,
                          TQZLBase& pt1, TQZLBase& pt2) {
  const auto in = [](int v, int lo, int hi) { return lo <= v && v <= hi; };
  const int A = aPos1, B = aPos2;
  // This test comes first and wins where the ranges overlap: codes 5 and 13 satisfy both
  // conditions and share X.
  const bool shareX = ((A == 0 || in(A, 5, 9)) && (B <= 1 || in(B, 13, 16))) ||
                      ((A == 1 || in(A, 13, 16)) && in(B, 5, 9)) || A > 50 || B > 50;
  if (shareX) {
    // Halving the difference truncates towards p1: X values 10 and 15 give 12, while 15 and 10
    // give 13.
    const int64_t mx = SaturateWide(W(p1.X) + (W(p2.X) - p1.X) / 2);
    pt1 = TQZLBase{mx, p1.Y};
    pt2 = TQZLBase{mx, p2.Y};
    return;
  }
  // When this fails too, as for codes 7 and 7, pt1 and pt2 keep the values the caller put in them.
  if ((A < 6 && in(B, 9, 13)) || (in(A, 9, 13) && B < 6)) {
    const int64_t my = SaturateWide(W(p1.Y) + (W(p2.Y) - p1.Y) / 2);
    pt1 = TQZLBase{p1.X, my};
    pt2 = TQZLBase{p2.X, my};
  }
}

// Sorts the first three points by ascending X; Y is not compared, and points with equal X are not
// exchanged with each other.
void TDraw2D::OrderPoints(std::span<TPoint> aPoint) {
  const size_t n = aPoint.size();
  if (n >= 4) {
    // Element 3 is the exchange space, as stored arrays of this shape expect.
    TPoint* a = aPoint.data();
    // The first two exchanges bring the smallest X to the front and the third orders the rest: 30,
    // 10, 20 becomes 10, 30, 20 and then 10, 20, 30. Any exchange overwrites element 3, so callers
    // must not keep a point there.
    if (a[1].X < a[0].X) { a[3] = a[1]; a[1] = a[0]; a[0] = a[3]; }
    if (a[2].X < a[0].X) { a[3] = a[2]; a[2] = a[0]; a[0] = a[3]; }
    if (a[2].X < a[1].X) { a[3] = a[1]; a[1] = a[2]; a[2] = a[3]; }
    return;
  }
  // Fewer than four points: the same exchanges on the points present, without exchange space.
  const auto step = [&](size_t i, size_t j) {
    // Checking j is enough because i is always smaller; with no point or one point every step does
    // nothing.
    if (j < n && aPoint[j].X < aPoint[i].X) std::swap(aPoint[i], aPoint[j]);
  };
  step(0, 1);
  step(0, 2);
  step(1, 2);
}

}  // namespace pnd
