// Intersections of lines, circles, ellipses and rectangle sides; hit tests with a gap.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/box_layout.h"
#include "foundation/draw2d.h"
#include "foundation/draw2d_detail.h"

namespace pnd {

using namespace draw2d_detail;

namespace {

bool Between(int64_t v, int64_t a, int64_t b) { return std::min(a, b) <= v && v <= std::max(a, b); }

// The point P1 + (Round(dx t), Round(dy t)) of a line's parameter t; each offset is rounded before
// it is added, so that the point lies on the integer grid relative to P1. An offset may exceed the
// Int64 range while the point does not (P1 near one end of the range, the point near the other).
// False, with the outputs untouched, for a point beyond the range: no coordinate can hold it, and
// one stopped at the bound would lie on neither the line nor the curve.
bool PointAt(int64_t x1, int64_t y1, long double dx, long double dy, long double t, int64_t& px,
             int64_t& py) {
  const Wide x = W(x1) + RoundWide(dx * t), y = W(y1) + RoundWide(dy * t);
  if (x != W(SaturateWide(x)) || y != W(SaturateWide(y))) return false;
  px = static_cast<int64_t>(x);
  py = static_cast<int64_t>(y);
  return true;
}

// The points of the two roots that lie within the range, in the roots' order, written to the
// outputs from the first on; their count.
int16_t PointsAt(int64_t x1, int64_t y1, long double dx, long double dy, const TRoots& t, int64_t& p1x,
                 int64_t& p1y, int64_t& p2x, int64_t& p2y) {
  int64_t ax = 0, ay = 0, bx = 0, by = 0;
  const bool a = PointAt(x1, y1, dx, dy, t.t1, ax, ay), b = PointAt(x1, y1, dx, dy, t.t2, bx, by);
  if (!a && !b) return 0;
  p1x = a ? ax : bx;
  p1y = a ? ay : by;
  if (!a || !b) return 1;
  p2x = bx;
  p2y = by;
  return 2;
}

// A computed coordinate rounded to the grid, false when it lies beyond the Int64 range (or is no
// number).
bool RoundInRange(long double v, int64_t& out) {
  const long double r = std::rint(v);
  if (!(r >= LD(std::numeric_limits<int64_t>::min()) && r <= LD(std::numeric_limits<int64_t>::max()))) return false;
  out = static_cast<int64_t>(r);
  return true;
}

// The circle-circle construction shared by the integer and the floating-point routine: the base
// point on the centre line and the half chord h.
struct TCircleCross {
  long double baseX, baseY, nX, nY, h;
};

// Returns false for concentric circles and for circles further apart than the tolerance allows.
bool CircleCross(long double c1x, long double c1y, long double r1, long double c2x, long double c2y,
                 long double r2, long double tol, TCircleCross& out) {
  const long double ddx = c2x - c1x, ddy = c2y - c1y;
  const double d = Hypot(ddx, ddy);
  if (!(d >= 1e-10)) return false;  // same centre (or no finite distance)
  if (d > r1 + r2 + tol || d < std::fabs(r1 - r2) - tol) return false;
  const double a = (r1 * r1 - r2 * r2 + static_cast<long double>(d) * d) / (2.0L * d);
  const long double hh = r1 * r1 - static_cast<long double>(a) * a;
  const double h = hh < 0 ? 0.0L : std::sqrt(hh);
  out.baseX = c1x + a * ddx / d;
  out.baseY = c1y + a * ddy / d;
  out.nX = -ddy * h / d;
  out.nY = ddx * h / d;
  out.h = h;
  return true;
}

// Whether (dx, dy) from the centre lies in the ellipse with radii rx, ry (both >= 0), edge
// included. A zero radius flattens the ellipse to a segment along the other axis, both zero to
// its centre point.
bool InEllipse(long double dx, long double dy, long double rx, long double ry) {
  if (rx > 0 && ry > 0) {
    const long double u = dx / rx, v = dy / ry;
    return u * u + v * v <= 1;
  }
  if (rx < 0 || ry < 0) return false;
  if (rx == 0 && ry == 0) return dx == 0 && dy == 0;
  if (rx == 0) return dx == 0 && std::fabs(dy) <= ry;
  return dy == 0 && std::fabs(dx) <= rx;
}

}  // namespace

// ---- Lines and segments -------------------------------------------------------------------------

bool TDraw2D::IntersectLines(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                             int64_t x4, int64_t y4, bool Cross, bool EndLine, int64_t& xi,
                             int64_t& yi) {
  const double A1 = LD(y2) - LD(y1), B1 = LD(x1) - LD(x2);
  const double C1 = static_cast<long double>(A1) * x1 + static_cast<long double>(B1) * y1;
  const double A2 = LD(y4) - LD(y3), B2 = LD(x3) - LD(x4);
  const double C2 = static_cast<long double>(A2) * x3 + static_cast<long double>(B2) * y3;
  const double det = static_cast<long double>(A1) * B2 - static_cast<long double>(A2) * B1;
  // Only an exactly zero determinant is refused: near-parallel lines still meet, far away.
  if (det == 0) return false;
  xi = Round((static_cast<long double>(B2) * C1 - static_cast<long double>(B1) * C2) / det);
  yi = Round((static_cast<long double>(A1) * C2 - static_cast<long double>(A2) * C1) / det);
  if (!Cross) return true;
  if (!EndLine && ((xi == x1 && yi == y1) || (xi == x2 && yi == y2) || (xi == x3 && yi == y3) ||
                   (xi == x4 && yi == y4)))
    return false;
  return Between(xi, x1, x2) && Between(xi, x3, x4) && Between(yi, y1, y2) && Between(yi, y3, y4);
}

bool TDraw2D::LinePerpenFromPoint(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px,
                                  int64_t py, bool Cross, int32_t& xi, int32_t& yi) {
  if (x1 == x2) {  // vertical, and also a zero-length line
    if (px == x1) return false;
    if (Cross && !Between(py, y1, y2)) return false;
    xi = ClampToInt32(x1);
    yi = ClampToInt32(py);
    return true;
  }
  if (y1 == y2) {
    if (py == y1) return false;
    if (Cross && !Between(px, x1, x2)) return false;
    xi = ClampToInt32(px);
    yi = ClampToInt32(y1);
    return true;
  }
  const long double dx = LD(x2) - LD(x1), dy = LD(y2) - LD(y1);
  const double m = dy / dx;
  const double n = -1.0L / m;
  int64_t rx, ry;
  if (m != 0 && std::isfinite(m) && std::isfinite(n)) {
    const double b = LD(y1) - static_cast<long double>(m) * x1;
    rx = Round(((LD(py) - static_cast<long double>(n) * px) - b) / (static_cast<long double>(m) - n));
    ry = Round(b + static_cast<long double>(m) * rx);
  } else {
    // The slope form has no finite value here: take the foot by projection instead.
    const long double t = ((LD(px) - LD(x1)) * dx + (LD(py) - LD(y1)) * dy) / (dx * dx + dy * dy);
    rx = Round(LD(x1) + t * dx);
    ry = Round(LD(y1) + t * dy);
  }
  xi = ClampToInt32(rx);
  yi = ClampToInt32(ry);
  if (Cross && (!Between(rx, x1, x2) || !Between(ry, y1, y2))) return false;
  return true;
}

bool TDraw2D::PosPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py) {
  if (y1 == y2) return py < y1;
  if (x1 == x2) return px > x1;
  const double m = (static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1);
  return py < static_cast<long double>(m) * px + (y1 - static_cast<long double>(m) * x1);
}

// ---- Lines and curves ---------------------------------------------------------------------------

int16_t TDraw2D::LineCrossCircle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t cx,
                                 int64_t cy, int64_t r, int64_t& p1x, int64_t& p1y, int64_t& p2x,
                                 int64_t& p2y) {
  const double dx = LD(x2) - LD(x1), dy = LD(y2) - LD(y1);
  const double a = static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy;
  if (a <= 1e-7) return 0;  // zero-length line
  const long double fx = LD(x1) - LD(cx), fy = LD(y1) - LD(cy);
  const double b = 2 * (fx * dx + fy * dy);
  const long double c = fx * fx + fy * fy - LD(r) * LD(r);
  const double disc = static_cast<long double>(b) * b - 4 * static_cast<long double>(a) * c;
  const long double t0 = -static_cast<long double>(b) / (2.0L * a);
  if (disc < 0) {
    // A line that misses the circle by a small relative margin is taken as a tangent.
    if (r == 0) return 0;
    if (-static_cast<long double>(disc) > 40 * static_cast<long double>(a) * std::fabs(LD(r))) return 0;
    if (!PointAt(x1, y1, dx, dy, t0, p1x, p1y)) return 0;
    p2x = p1x;
    p2y = p1y;
    return 1;
  }
  if (std::fabs(disc) < 1e-7) return PointAt(x1, y1, dx, dy, t0, p1x, p1y) ? 1 : 0;
  return PointsAt(x1, y1, dx, dy, QuadraticRoots(a, b, disc), p1x, p1y, p2x, p2y);
}

int16_t TDraw2D::LineCrossEllipse(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t cx,
                                  int64_t cy, int32_t rx, int32_t ry, int64_t& p1x, int64_t& p1y,
                                  int64_t& p2x, int64_t& p2y) {
  if (rx == 0 || ry == 0) return 0;
  const long double rx2 = static_cast<long double>(rx) * rx, ry2 = static_cast<long double>(ry) * ry;
  const double dx = LD(x2) - LD(x1), dy = LD(y2) - LD(y1);
  const double a = dx * dx / rx2 + dy * dy / ry2;
  if (a <= 1e-12) return 0;
  const long double fx = LD(x1) - LD(cx), fy = LD(y1) - LD(cy);
  const double b = 2 * (dx * fx / rx2 + dy * fy / ry2);
  const double c = fx * fx / rx2 + fy * fy / ry2 - 1;
  const double disc = static_cast<long double>(b) * b - 4 * static_cast<long double>(a) * c;
  if (disc < 0) return 0;
  if (std::fabs(disc) < 1e-7)
    return PointAt(x1, y1, dx, dy, -static_cast<long double>(b) / (2.0L * a), p1x, p1y) ? 1 : 0;
  return PointsAt(x1, y1, dx, dy, QuadraticRoots(a, b, disc), p1x, p1y, p2x, p2y);
}

int16_t TDraw2D::LineCrossRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                               int64_t x4, int64_t y4, int64_t& p1x, int64_t& p1y, int64_t& p2x,
                               int64_t& p2y) {
  const int64_t minX = std::min(x3, x4), maxX = std::max(x3, x4);
  const int64_t minY = std::min(y3, y4), maxY = std::max(y3, y4);
  // At most one crossing per side: a fixed buffer, no allocation.
  TQZLPto64 found[4];
  int count = 0;
  const auto collect = [&](int64_t x, int64_t y) {
    for (int i = 0; i < count; ++i)
      if (found[i].X == x && found[i].Y == y) return;  // a corner counts once
    found[count++] = TQZLPto64{x, y};
  };
  // Extended precision throughout, and the offset along the other axis as one quotient of the
  // exact integer product dy (side - x1) by dx rather than dy times a rounded t: a crossing that
  // lies exactly on an integer (a corner above all) then comes out exactly, even where t = 6/7 has
  // no exact binary value, so the range test keeps it and the corner is found once.
  const long double dx = LD(x2) - LD(x1), dy = LD(y2) - LD(y1);
  if (x1 != x2) {
    for (const int64_t side : {minX, maxX}) {
      const long double along = LD(side) - LD(x1);
      const long double t = along / dx;
      if (t < 0 || t > 1) continue;
      const long double y = LD(y1) + dy * along / dx;
      if (LD(minY) <= y && y <= LD(maxY)) collect(side, Round(y));
    }
  }
  if (y1 != y2) {
    for (const int64_t side : {minY, maxY}) {
      const long double along = LD(side) - LD(y1);
      const long double t = along / dy;
      if (t < 0 || t > 1) continue;
      const long double x = LD(x1) + dx * along / dy;
      if (LD(minX) <= x && x <= LD(maxX)) collect(Round(x), side);
    }
  }
  if (count == 0) return 0;
  p1x = found[0].X;
  p1y = found[0].Y;
  if (count == 1) return 1;
  p2x = found[1].X;
  p2y = found[1].Y;
  return 2;
}

// ---- Circles ------------------------------------------------------------------------------------

int16_t TDraw2D::CircleCrossCircle(int64_t c1x, int64_t c1y, int64_t r1, int64_t c2x, int64_t c2y,
                                   int64_t r2, int64_t& p1x, int64_t& p1y, int64_t& p2x,
                                   int64_t& p2y) {
  TCircleCross k;
  if (!CircleCross(LD(c1x), LD(c1y), LD(r1), LD(c2x), LD(c2y), LD(r2), 1, k)) return 0;
  int64_t ax = 0, ay = 0, bx = 0, by = 0;
  const bool a = RoundInRange(k.baseX + k.nX, ax) && RoundInRange(k.baseY + k.nY, ay);
  const bool b = RoundInRange(k.baseX - k.nX, bx) && RoundInRange(k.baseY - k.nY, by);
  if (!a && !b) return 0;
  // A crossing beyond the range is dropped; the one left fills both outputs.
  p1x = a ? ax : bx;
  p1y = a ? ay : by;
  p2x = b ? bx : ax;
  p2y = b ? by : ay;
  return k.h < 1 || !a || !b ? 1 : 2;
}

int32_t TDraw2D::CircleCircleIntersections(double c1x, double c1y, double r1, double c2x, double c2y,
                                           double r2, double& px1, double& py1, double& px2,
                                           double& py2) {
  TCircleCross k;
  if (!CircleCross(c1x, c1y, r1, c2x, c2y, r2, 5, k)) return 0;
  px1 = static_cast<double>(k.baseX + k.nX);
  py1 = static_cast<double>(k.baseY + k.nY);
  px2 = static_cast<double>(k.baseX - k.nX);
  py2 = static_cast<double>(k.baseY - k.nY);
  return k.h < 5 ? 1 : 2;
}

// ---- Shapes against a rectangle -----------------------------------------------------------------

bool TDraw2D::RectangleIntersectLine(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2,
                                     const TQZLRect& aRect) {
  const auto inside = [&](int64_t x, int64_t y) {
    return aRect.Left <= x && x <= aRect.Right && aRect.Top <= y && y <= aRect.Bottom;
  };
  if (inside(X1, Y1) || inside(X2, Y2)) return true;
  if (X1 != X2 && Y1 != Y2) {
    const long double dx = LD(X2) - LD(X1), dy = LD(Y2) - LD(Y1);
    double tx0 = (LD(aRect.Left) - LD(X1)) / dx, tx1 = (LD(aRect.Right) - LD(X1)) / dx;
    double ty0 = (LD(aRect.Top) - LD(Y1)) / dy, ty1 = (LD(aRect.Bottom) - LD(Y1)) / dy;
    if (tx0 > tx1) std::swap(tx0, tx1);
    if (ty0 > ty1) std::swap(ty0, ty1);
    if (tx0 > ty1 || ty0 > tx1) return false;
    return std::max(tx0, ty0) <= 1 && std::min(tx1, ty1) >= 0;
  }
  if (Y1 == Y2)
    return aRect.Top <= Y1 && Y1 <= aRect.Bottom && std::min(X1, X2) <= aRect.Right &&
           std::max(X1, X2) >= aRect.Left;
  return aRect.Left <= X1 && X1 <= aRect.Right && std::min(Y1, Y2) <= aRect.Bottom &&
         std::max(Y1, Y2) >= aRect.Top;
}

bool TDraw2D::ArcIntersectsRect(int64_t CenterX, int64_t CenterY, int64_t Radius, double StartAngle,
                                double EndAngle, const TQZLRect& Rect) {
  const long double start = NormalizeAngle(StartAngle);
  const long double end = NormalizeAngle(EndAngle);
  const long double cx = LD(CenterX), cy = LD(CenterY), r = LD(Radius);
  TQZLRect n = Rect;
  n.NormalizeRect();
  const auto inside = [&](long double x, long double y) {
    return LD(n.Left) <= x && x <= LD(n.Right) && LD(n.Top) <= y && y <= LD(n.Bottom);
  };
  if (inside(cx + r * std::cos(start), cy + r * std::sin(start)) ||
      inside(cx + r * std::cos(end), cy + r * std::sin(end)))
    return true;
  const auto onArc = [&](long double x, long double y) {
    return pnd::AngleInArc(static_cast<double>(NormalizeAngle(static_cast<double>(std::atan2(y - cy, x - cx)))),
                           static_cast<double>(start), static_cast<double>(end));
  };
  const TQZLPto64 corners[4] = {{n.Left, n.Top}, {n.Right, n.Top}, {n.Right, n.Bottom}, {n.Left, n.Bottom}};
  for (int i = 0; i < 4; ++i) {
    const TQZLPto64& A = corners[i];
    const TQZLPto64& B = corners[(i + 1) % 4];
    const long double dx = LD(B.X) - LD(A.X), dy = LD(B.Y) - LD(A.Y);
    const long double fx = LD(A.X) - cx, fy = LD(A.Y) - cy;
    const long double a = dx * dx + dy * dy;
    const long double b = 2 * (fx * dx + fy * dy);
    const long double c = fx * fx + fy * fy - r * r;
    if (a == 0) {
      // A side of a rectangle without width or height is a point: it crosses when on the circle.
      if (c == 0 && onArc(LD(A.X), LD(A.Y))) return true;
      continue;
    }
    const long double disc = b * b - 4 * a * c;
    if (disc < 0) continue;
    const TRoots t = QuadraticRoots(a, b, disc);
    for (const long double tt : {t.t1, t.t2})
      if (tt >= 0 && tt <= 1 && onArc(LD(A.X) + tt * dx, LD(A.Y) + tt * dy)) return true;
  }
  return false;
}

bool TDraw2D::EllipseIntersectsRect(int64_t CenterX, int64_t CenterY, int64_t RadiusX,
                                    int64_t RadiusY, const TQZLRect& Rect) {
  if (RadiusX < 0 || RadiusY < 0) return false;
  TQZLRect n = Rect;
  n.NormalizeRect();
  if (RadiusX == 0 && RadiusY == 0) return n.Contains(CenterX, CenterY);
  TQZLRect box;
  if (__builtin_sub_overflow(CenterX, RadiusX, &box.Left) ||
      __builtin_sub_overflow(CenterY, RadiusY, &box.Top) ||
      __builtin_add_overflow(CenterX, RadiusX, &box.Right) ||
      __builtin_add_overflow(CenterY, RadiusY, &box.Bottom))
    return false;
  if (!box.IntersectsWith(n)) return false;
  const int64_t nx = std::clamp(CenterX, n.Left, n.Right);
  const int64_t ny = std::clamp(CenterY, n.Top, n.Bottom);
  return InEllipse(LD(nx) - LD(CenterX), LD(ny) - LD(CenterY), LD(RadiusX), LD(RadiusY));
}

// ---- Hit tests with a gap -----------------------------------------------------------------------

bool TDraw2D::PointOnSegment(int64_t aX, int64_t aY, int64_t aSX, int64_t aSY, int64_t aEX,
                             int64_t aEY, double aTol) {
  const long double T = LD(Round(aTol));
  if (LD(aX) < LD(std::min(aSX, aEX)) - T || LD(aX) > LD(std::max(aSX, aEX)) + T) return false;
  if (LD(aY) < LD(std::min(aSY, aEY)) - T || LD(aY) > LD(std::max(aSY, aEY)) + T) return false;
  const long double dx = LD(aEX) - LD(aSX), dy = LD(aEY) - LD(aSY);
  const long double qx = LD(aX) - LD(aSX), qy = LD(aY) - LD(aSY);
  const long double L = Hypot(dx, dy);
  if (L >= 1e-9) return std::fabs(dy * qx - dx * qy) <= aTol * L;
  return std::fabs(qx) <= aTol && std::fabs(qy) <= aTol;
}

bool TDraw2D::PointInLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t posX, int64_t posY,
                          int32_t gap) {
  const long double dx = LD(x2) - LD(x1), dy = LD(y2) - LD(y1);
  const long double qx = LD(posX) - LD(x1), qy = LD(posY) - LD(y1);
  const long double len2 = dx * dx + dy * dy;
  const long double t = len2 == 0 ? 0 : std::clamp((qx * dx + qy * dy) / len2, 0.0L, 1.0L);
  return Hypot(qx - t * dx, qy - t * dy) <= gap;
}

bool TDraw2D::PointInCircle(int64_t cx, int64_t cy, int64_t r, int64_t posX, int64_t posY,
                            int32_t gap) {
  return Hypot(LD(posX) - LD(cx), LD(posY) - LD(cy)) <= LD(r) + gap;
}

bool TDraw2D::PointOnCircle(int64_t cx, int64_t cy, int64_t r, int64_t posX, int64_t posY,
                            int32_t gap) {
  const long double d = Hypot(LD(posX) - LD(cx), LD(posY) - LD(cy));
  return LD(r) - gap <= d && d <= LD(r) + gap;
}

bool TDraw2D::PointInEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int64_t posX,
                             int64_t posY) {
  // The radii enter squared, so only their size counts.
  return InEllipse(LD(posX) - LD(cx), LD(posY) - LD(cy), std::fabs(LD(rx)), std::fabs(LD(ry)));
}

bool TDraw2D::PointOnEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int64_t posX,
                             int64_t posY, int32_t gap) {
  const long double h = gap / 2;  // div: truncating
  const long double ax = std::fabs(LD(rx)), ay = std::fabs(LD(ry));
  const long double dx = LD(posX) - LD(cx), dy = LD(posY) - LD(cy);
  if (!InEllipse(dx, dy, ax + h, ay + h)) return false;
  const long double ix = ax - h, iy = ay - h;
  // An ellipse no wider than half the gap leaves no inner ellipse: the whole band is the outline.
  if (ix <= 0 || iy <= 0) return true;
  const long double u = dx / ix, v = dy / iy;
  return u * u + v * v > 1;
}

bool TDraw2D::PointInArc(int64_t cx, int64_t cy, int64_t r, int64_t posX, int64_t posY, int32_t aGap,
                         double dgAngStart, double dgAngSweep) {
  const long double d = Hypot(LD(posX) - LD(cx), LD(posY) - LD(cy));
  if (d < LD(r) - aGap || d > LD(r) + aGap) return false;
  const long double a = NormalizeAngle(static_cast<double>(std::atan2(LD(posY) - LD(cy), LD(posX) - LD(cx))));
  // The arc covers lo..hi whichever way it runs.
  const long double start = dgAngStart, sweep = dgAngSweep;
  const long double lo = sweep < 0 ? start + sweep : start;
  const long double hi = sweep < 0 ? start : start + sweep;
  if (lo >= 0 && hi <= kTwoPi) return lo <= a && a <= hi;
  // The range passes angle 0: measure the point's angle from lo in whole-turn arithmetic.
  if (hi - lo >= kTwoPi) return true;
  long double off = a - lo;
  off -= std::floor(off / kTwoPi) * kTwoPi;
  return off <= hi - lo;
}

bool TDraw2D::PointInBezier(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                            int64_t x4, int64_t y4, int64_t x, int64_t y, int32_t gap) {
  for (int i = 0; i <= 100; ++i) {
    const double t = i / 100.0;
    const long double u = 1.0L - t;
    const long double w1 = std::pow(u, 3), w2 = 3 * t * std::pow(u, 2);
    const long double w3 = 3 * std::pow(static_cast<long double>(t), 2) * u;
    const long double w4 = std::pow(static_cast<long double>(t), 3);
    const long double bx = w1 * x1 + w2 * x2 + w3 * x3 + w4 * x4;
    const long double by = w1 * y1 + w2 * y2 + w3 * y3 + w4 * y4;
    if (Hypot(bx - LD(x), by - LD(y)) < gap) return true;
  }
  return false;
}

bool TDraw2D::CursorOnPos(int32_t x1, int32_t y1, int32_t posX, int32_t posY, int32_t gap) {
  const int64_t g = gap;
  return int64_t{x1} - g < posX && posX < int64_t{x1} + g && int64_t{y1} - g < posY &&
         posY < int64_t{y1} + g;
}

bool TDraw2D::CursorOnPosS(int32_t x1, int32_t y1, int32_t gap, float posX, float posY) {
  const long double g = gap;
  return x1 - g < posX && posX < x1 + g && y1 - g < posY && posY < y1 + g;
}

}  // namespace pnd
