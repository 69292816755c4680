// Extend, trim and join for the editing tools; offset copies of segments, arcs and polygons.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/draw2d.h"
#include "foundation/draw2d_detail.h"

namespace pnd {

using namespace draw2d_detail;

namespace {

// Distance of the pick point from an end, as a Double of the 64-bit sum.
double PickDistance(int64_t x, int64_t y, int64_t px, int64_t py) {
  return static_cast<double>(Hypot(LD(x) - LD(px), LD(y) - LD(py)));
}

// The segment being changed, split into the end the user picked near and the far end. The
// direction d runs from the far end through the near end.
struct TPicked {
  int64_t nearX, nearY, farX, farY;
  bool secondIsNear;  // the near end is the segment's second end
  long double dx, dy;
};

TPicked Pick(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool secondIsNear) {
  TPicked p;
  p.secondIsNear = secondIsNear;
  p.nearX = secondIsNear ? x2 : x1;
  p.nearY = secondIsNear ? y2 : y1;
  p.farX = secondIsNear ? x1 : x2;
  p.farY = secondIsNear ? y1 : y2;
  p.dx = static_cast<double>(LD(p.nearX) - LD(p.farX));
  p.dy = static_cast<double>(LD(p.nearY) - LD(p.farY));
  return p;
}

bool ZeroLength(const TPicked& p) { return std::fabs(p.dx) < 1e-10 && std::fabs(p.dy) < 1e-10; }

// Writes the segment's ends in their given order.
void SetSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t& ax1, int64_t& ay1,
                int64_t& ax2, int64_t& ay2) {
  ax1 = x1;
  ay1 = y1;
  ax2 = x2;
  ay2 = y2;
}

// Replaces the near end's output pair by the rounded new point.
void MoveNear(const TPicked& p, long double x, long double y, int64_t& ax1, int64_t& ay1,
              int64_t& ax2, int64_t& ay2) {
  (p.secondIsNear ? ax2 : ax1) = Round(x);
  (p.secondIsNear ? ay2 : ay1) = Round(y);
}

// The smaller root beyond the near end (t > 1e-10); false when neither root lies there.
bool ForwardRoot(long double a, long double b, long double disc, long double& t) {
  const TRoots r = QuadraticRoots(a, b, disc);
  bool found = false;
  for (const long double v : {r.t1, r.t2}) {
    if (v > 1e-10 && (!found || v < t)) {
      t = v;
      found = true;
    }
  }
  return found;
}

// Extends the near end forwards to the circle (cx, cy, r); the common tail of the circle and arc
// routines. Returns false when the line misses the circle or meets it only behind the near end.
bool CircleRoot(const TPicked& p, long double cx, long double cy, long double r, long double& t) {
  const long double fx = LD(p.nearX) - cx, fy = LD(p.nearY) - cy;
  const long double a = p.dx * p.dx + p.dy * p.dy;
  const long double b = 2 * (p.dx * fx + p.dy * fy);
  const long double c = fx * fx + fy * fy - r * r;
  const long double disc = b * b - 4 * a * c;
  if (disc < 0) return false;
  return ForwardRoot(a, b, disc, t);
}

// Circumcentre of three integer points, with the determinant and numerators formed exactly while
// every coordinate lies within 2^40 (the 128-bit products then cannot overflow). Farther points
// are taken relative to the first one in extended precision.
bool Circumcentre(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                  long double& cx, long double& cy) {
  constexpr int64_t kExact = int64_t{1} << 40;
  const auto near = [](int64_t v) { return v > -kExact && v < kExact; };
  if (!(near(x1) && near(y1) && near(x2) && near(y2) && near(x3) && near(y3))) {
    const long double bx = LD(x2) - LD(x1), by = LD(y2) - LD(y1);
    const long double qx = LD(x3) - LD(x1), qy = LD(y3) - LD(y1);
    const long double d = 2 * (bx * qy - by * qx);
    if (d == 0 || !std::isfinite(d)) return false;
    const long double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    cx = LD(x1) + (qy * b2 - by * q2) / d;
    cy = LD(y1) + (bx * q2 - qx * b2) / d;
    return std::isfinite(cx) && std::isfinite(cy);
  }
  const Wide den = 2 * (W(x1) * (W(y2) - y3) + W(x2) * (W(y3) - y1) + W(x3) * (W(y1) - y2));
  if (den == 0) return false;
  const Wide s1 = W(x1) * x1 + W(y1) * y1;
  const Wide s2 = W(x2) * x2 + W(y2) * y2;
  const Wide s3 = W(x3) * x3 + W(y3) * y3;
  cx = LD(s1 * (W(y2) - y3) + s2 * (W(y3) - y1) + s3 * (W(y1) - y2)) / LD(den);
  cy = LD(s1 * (W(x3) - x2) + s2 * (W(x1) - x3) + s3 * (W(x2) - x1)) / LD(den);
  return true;
}

// A difference of angles taken forward: a negative one gains a whole turn.
long double ForwardTurn(long double d) { return d < 0 ? d + kTwoPi : d; }

long double AngleAbout(long double x, long double y, long double cx, long double cy) {
  return AngleFullTurn(std::atan2(y - cy, x - cx));
}

// Offset vector Distance x perp / |perp| of the segment, each component rounded; zero for a
// zero-length segment, which has no perpendicular.
void RoundedOffset(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t Distance, int64_t& vx,
                   int64_t& vy) {
  const long double px = LD(Y1) - LD(Y2), py = LD(X2) - LD(X1);
  const long double len = Hypot(px, py);
  if (len == 0) {
    vx = vy = 0;
    return;
  }
  vx = Round(LD(Distance) * px / len);
  vy = Round(LD(Distance) * py / len);
}

}  // namespace

// ---- Extend -------------------------------------------------------------------------------------

bool TDraw2D::ExtendLines(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                          int64_t x4, int64_t y4, int64_t /*px*/, int64_t /*py*/, int64_t& ax1,
                          int64_t& ay1, int64_t& ax2, int64_t& ay2) {
  SetSegment(x3, y3, x4, y4, ax1, ay1, ax2, ay2);
  int64_t xi = 0, yi = 0;
  if (!IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4, false, false, xi, yi)) return false;
  const bool insideBox = std::min(x3, x4) <= xi && xi <= std::max(x3, x4) && std::min(y3, y4) <= yi &&
                         yi <= std::max(y3, y4);
  if (insideBox) return false;
  // Which side of P3 the crossing lies on: the sign of a dot product, exact in 128 bits while the
  // differences stay below 2^62, in extended precision beyond (where its products would overflow).
  const Wide d1 = W(xi) - x3, d2 = W(x4) - x3, d3 = W(yi) - y3, d4 = W(y4) - y3;
  constexpr Wide kSafe = Wide{1} << 62;
  const auto safe = [](Wide v) { return v > -kSafe && v < kSafe; };
  const bool beyond = safe(d1) && safe(d2) && safe(d3) && safe(d4)
                          ? d1 * d2 + d3 * d4 > 0
                          : LD(d1) * LD(d2) + LD(d3) * LD(d4) > 0;
  if (beyond) {
    SetSegment(x3, y3, xi, yi, ax1, ay1, ax2, ay2);  // the crossing lies beyond P4
  } else {
    SetSegment(x4, y4, xi, yi, ax1, ay1, ax2, ay2);  // before P3: the direction is reversed
  }
  return true;
}

bool TDraw2D::ExtendLineToCircle(int64_t cx, int64_t cy, int64_t r, int64_t x3, int64_t y3,
                                 int64_t x4, int64_t y4, int64_t px, int64_t py, int64_t& ax1,
                                 int64_t& ay1, int64_t& ax2, int64_t& ay2) {
  SetSegment(x3, y3, x4, y4, ax1, ay1, ax2, ay2);
  const TPicked p = Pick(x3, y3, x4, y4, PickDistance(x3, y3, px, py) >= PickDistance(x4, y4, px, py));
  if (ZeroLength(p)) return false;
  long double t;
  if (!CircleRoot(p, LD(cx), LD(cy), LD(r), t)) return false;
  MoveNear(p, p.nearX + t * p.dx, p.nearY + t * p.dy, ax1, ay1, ax2, ay2);
  return true;
}

bool TDraw2D::ExtendLineToEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int64_t x1,
                                  int64_t y1, int64_t x2, int64_t y2, int64_t px, int64_t py,
                                  int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2) {
  SetSegment(x1, y1, x2, y2, ax1, ay1, ax2, ay2);
  const TPicked p = Pick(x1, y1, x2, y2, Distance(x2, y2, px, py) < Distance(x1, y1, px, py));
  if (rx <= 0 || ry <= 0) return false;
  const long double rx2 = LD(rx) * LD(rx), ry2 = LD(ry) * LD(ry);
  const long double X0 = LD(p.nearX) - LD(cx), Y0 = LD(p.nearY) - LD(cy);
  const long double a = p.dx * p.dx / rx2 + p.dy * p.dy / ry2;
  if (std::fabs(a) < 1e-18) return false;
  const long double b = 2 * (p.dx * X0 / rx2 + p.dy * Y0 / ry2);
  const long double c = X0 * X0 / rx2 + Y0 * Y0 / ry2 - 1;
  long double disc = b * b - 4 * a * c;
  if (disc < 0) return false;
  if (disc < 1e-12) disc = 0;  // tangent
  long double t;
  if (!ForwardRoot(a, b, disc, t)) return false;
  MoveNear(p, p.nearX + t * p.dx, p.nearY + t * p.dy, ax1, ay1, ax2, ay2);
  return true;
}

bool TDraw2D::ExtendLineToRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3,
                                    int64_t y3, int64_t x4, int64_t y4, int64_t px, int64_t py,
                                    int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2) {
  SetSegment(x3, y3, x4, y4, ax1, ay1, ax2, ay2);
  const long double minX = LD(std::min(x1, x2)), maxX = LD(std::max(x1, x2));
  const long double minY = LD(std::min(y1, y2)), maxY = LD(std::max(y1, y2));
  const TPicked p = Pick(x3, y3, x4, y4, PickDistance(x4, y4, px, py) < PickDistance(x3, y3, px, py));
  if (p.dx == 0 && p.dy == 0) return false;
  // t runs from the far end (t = 1 at the near end); only crossings at or beyond the near end count.
  constexpr double kNone = std::numeric_limits<double>::max();
  long double best = kNone;
  const auto consider = [&](long double t, long double other, long double lo, long double hi) {
    if (t >= 1 && lo <= other && other <= hi && t < best) best = t;
  };
  if (p.dx != 0) {
    for (const long double side : {minX, maxX}) {
      const long double t = (side - p.farX) / p.dx;
      consider(t, p.farY + t * p.dy, minY, maxY);
    }
  }
  if (p.dy != 0) {
    for (const long double side : {minY, maxY}) {
      const long double t = (side - p.farY) / p.dy;
      consider(t, p.farX + t * p.dx, minX, maxX);
    }
  }
  if (best == kNone) return false;
  MoveNear(p, p.farX + best * p.dx, p.farY + best * p.dy, ax1, ay1, ax2, ay2);
  return true;
}

bool TDraw2D::ExtendLineToPolyline(std::span<const TQZLPto> aPoints, int64_t x1, int64_t y1,
                                   int64_t x2, int64_t y2, int64_t px, int64_t py, bool isClose,
                                   int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2) {
  SetSegment(x1, y1, x2, y2, ax1, ay1, ax2, ay2);
  const TPicked p = Pick(x1, y1, x2, y2, PickDistance(x1, y1, px, py) >= PickDistance(x2, y2, px, py));
  if (ZeroLength(p) || aPoints.size() < 2) return false;
  constexpr long double kNone = 1e30L;
  long double best = kNone;
  const auto edge = [&](const TQZLPto& q, const TQZLPto& q2) {
    const long double ex = LD(q2.bX) - LD(q.bX), ey = LD(q2.bY) - LD(q.bY);
    const long double den = ey * p.dx - ex * p.dy;
    if (std::fabs(den) < 1e-10) return;  // parallel
    const long double qx = LD(q.bX) - LD(p.nearX), qy = LD(q.bY) - LD(p.nearY);
    const long double t = (ey * qx - ex * qy) / den;
    const long double s = (p.dy * qx - p.dx * qy) / den;
    if (t > 1e-6 && s >= 0 && s <= 1 && t < best) best = t;
  };
  for (size_t i = 0; i + 1 < aPoints.size(); ++i) edge(aPoints[i], aPoints[i + 1]);
  if (isClose) edge(aPoints.back(), aPoints.front());
  if (best == kNone || best < 1e-6) return false;
  const int64_t nx = Round(p.nearX + best * p.dx), ny = Round(p.nearY + best * p.dy);
  if (nx == p.nearX && ny == p.nearY) return false;
  MoveNear(p, LD(nx), LD(ny), ax1, ay1, ax2, ay2);
  // Points at or left of / above the origin are refused, with the outputs already changed.
  return nx > 0 && ny > 0;
}

bool TDraw2D::ExtendLineToArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                              int64_t x4, int64_t y4, int64_t x5, int64_t y5, int64_t px, int64_t py,
                              int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2) {
  SetSegment(x4, y4, x5, y5, ax1, ay1, ax2, ay2);
  long double cx, cy;
  if (!Circumcentre(x1, y1, x2, y2, x3, y3, cx, cy)) return false;
  const long double r = Hypot(LD(x1) - cx, LD(y1) - cy);
  const long double a1 = AngleAbout(LD(x1), LD(y1), cx, cy);
  const long double a2 = AngleAbout(LD(x2), LD(y2), cx, cy);
  const long double a3 = AngleAbout(LD(x3), LD(y3), cx, cy);
  const bool increasing = ForwardTurn(a2 - a1) <= ForwardTurn(a3 - a1);
  const TPicked p = Pick(x4, y4, x5, y5, PickDistance(x4, y4, px, py) >= PickDistance(x5, y5, px, py));
  if (ZeroLength(p)) return false;
  long double t;
  if (!CircleRoot(p, cx, cy, r, t)) return false;
  const long double nx = p.nearX + t * p.dx, ny = p.nearY + t * p.dy;
  const long double an = AngleAbout(nx, ny, cx, cy);
  const bool onArc = increasing ? ForwardTurn(an - a1) <= ForwardTurn(a3 - a1)
                                : ForwardTurn(an - a3) <= ForwardTurn(a1 - a3);
  if (!onArc) return false;  // the other crossing is not tried
  MoveNear(p, nx, ny, ax1, ay1, ax2, ay2);
  return true;
}

// ---- Trim and join ------------------------------------------------------------------------------

bool TDraw2D::TrimLineAtArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                            int64_t x4, int64_t y4, int64_t x5, int64_t y5, int64_t px, int64_t py,
                            int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2) {
  SetSegment(x4, y4, x5, y5, ax1, ay1, ax2, ay2);
  int64_t cx = 0, cy = 0, r = 0;
  double angStart = 0, angEnd = 0, angSweep = 0;
  bool clockWise = false;
  if (!ArcThreePoints(x1, y1, x2, y2, x3, y3, cx, cy, r, angStart, angEnd, angSweep, clockWise))
    return false;
  const long double dx = static_cast<float>(LD(x5) - LD(x4));
  const long double dy = static_cast<float>(LD(y5) - LD(y4));
  if (Hypot(dx, dy) < 1e-10) return false;
  const long double len2 = dx * dx + dy * dy;
  const long double tp =
      std::clamp(((LD(px) - LD(x4)) * dx + (LD(py) - LD(y4)) * dy) / len2, 0.0L, 1.0L);
  const long double fx = LD(x4) - LD(cx), fy = LD(y4) - LD(cy);
  const long double b = 2 * (dx * fx + dy * fy);
  const long double c = fx * fx + fy * fy - LD(r) * LD(r);
  const long double disc = b * b - 4 * len2 * c;
  if (disc < 0) return false;
  const TRoots roots = QuadraticRoots(len2, b, disc);
  // A crossing counts on the segment (with a hair of slack) and on the arc within 0.001 radians.
  const auto counts = [&](long double t) {
    if (t < -1e-10 || t > 1 + 1e-10) return false;
    const double ang = static_cast<double>(AngleAbout(LD(x4) + t * dx, LD(y4) + t * dy, LD(cx), LD(cy)));
    return ArcContainsAngle(angStart, angEnd, ang, clockWise) ||
           ArcContainsAngle(angStart, angEnd, ang + 0.001, clockWise) ||
           ArcContainsAngle(angStart, angEnd, ang - 0.001, clockWise);
  };
  const bool c1 = counts(roots.t1), c2 = counts(roots.t2);
  if (!c1 && !c2) return false;
  long double t;
  if (c1 && c2) {
    t = std::fabs(roots.t2 - tp) <= std::fabs(roots.t1 - tp) ? roots.t2 : roots.t1;
  } else {
    t = c1 ? roots.t1 : roots.t2;
  }
  const int64_t qx = Round(LD(x4) + t * dx), qy = Round(LD(y4) + t * dy);
  if (PickDistance(x5, y5, px, py) < PickDistance(x4, y4, px, py)) {
    ax2 = qx;
    ay2 = qy;
  } else {
    ax1 = qx;
    ay1 = qy;
  }
  return true;
}

bool TDraw2D::JoinLines(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                        int64_t x4, int64_t y4, int64_t px1, int64_t py1, int64_t px2, int64_t py2,
                        int64_t& ax1, int64_t& ay1, int64_t& ax2, int64_t& ay2, int64_t& ax3,
                        int64_t& ay3, int64_t& ax4, int64_t& ay4) {
  SetSegment(x1, y1, x2, y2, ax1, ay1, ax2, ay2);
  SetSegment(x3, y3, x4, y4, ax3, ay3, ax4, ay4);
  int64_t xi = 0, yi = 0;
  // A zero-length segment has no line: IntersectLines sees a zero determinant.
  if (!IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4, false, false, xi, yi)) return false;
  // Each segment keeps the end on its pick point's side of the crossing and ends at the crossing.
  const auto keep = [&](int64_t sx, int64_t sy, int64_t ex, int64_t ey, int64_t pkx, int64_t pky,
                        int64_t& kx, int64_t& ky, int64_t& ix, int64_t& iy) {
    const long double dx = LD(ex) - LD(sx), dy = LD(ey) - LD(sy);
    const long double len2 = dx * dx + dy * dy;
    const long double tI = ((LD(xi) - LD(sx)) * dx + (LD(yi) - LD(sy)) * dy) / len2;
    const long double tP = ((LD(pkx) - LD(sx)) * dx + (LD(pky) - LD(sy)) * dy) / len2;
    kx = tP > tI ? ex : sx;
    ky = tP > tI ? ey : sy;
    ix = xi;
    iy = yi;
  };
  keep(x1, y1, x2, y2, px1, py1, ax1, ay1, ax2, ay2);
  keep(x3, y3, x4, y4, px2, py2, ax3, ay3, ax4, ay4);
  return true;
}

// ---- Offsets of segments ------------------------------------------------------------------------

bool TDraw2D::DrawParallelLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t distance,
                               int64_t& x1p, int64_t& y1p, int64_t& x2p, int64_t& y2p) {
  if (distance == 0) return false;
  const long double L = Hypot(LD(x2) - LD(x1), LD(y2) - LD(y1));
  if (L == 0) return false;  // a point has no direction to offset along
  const long double ox = LD(distance) * (LD(y1) - LD(y2)) / L;
  const long double oy = LD(distance) * (LD(x2) - LD(x1)) / L;
  x1p = Round(LD(x1) + ox);
  y1p = Round(LD(y1) + oy);
  x2p = Round(LD(x2) + ox);
  y2p = Round(LD(y2) + oy);
  return true;
}

bool TDraw2D::DrawParallelLine(float x1, float y1, float x2, float y2, float distance, float& x1p,
                               float& y1p, float& x2p, float& y2p) {
  if (distance == 0) return false;
  const long double L = Hypot(static_cast<long double>(x2) - x1, static_cast<long double>(y2) - y1);
  if (L == 0) return false;
  const long double ox = distance * (static_cast<long double>(y1) - y2) / L;
  const long double oy = distance * (static_cast<long double>(x2) - x1) / L;
  x1p = static_cast<float>(x1 + ox);
  y1p = static_cast<float>(y1 + oy);
  x2p = static_cast<float>(x2 + ox);
  y2p = static_cast<float>(y2 + oy);
  return true;
}

void TDraw2D::DrawParalLine(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t PX, int64_t PY,
                            int64_t Distance, int64_t& X3, int64_t& Y3, int64_t& X4, int64_t& Y4) {
  int64_t vx, vy;
  RoundedOffset(X1, Y1, X2, Y2, Distance, vx, vy);
  // The copy goes to P's side; a point on the line counts as the positive side. The offset turns
  // round in the wide type, where even a saturated one has a negation.
  const Wide sign = PointSide(X1, Y1, X2, Y2, PX, PY) < 0 ? -1 : 1;
  X3 = SaturateWide(W(X1) + sign * vx);
  Y3 = SaturateWide(W(Y1) + sign * vy);
  X4 = SaturateWide(W(X2) + sign * vx);
  Y4 = SaturateWide(W(Y2) + sign * vy);
}

void TDraw2D::PosMidParal(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int64_t Distance,
                          int64_t& aPosX, int64_t& aPosY) {
  int64_t vx, vy;
  RoundedOffset(X1, Y1, X2, Y2, Distance, vx, vy);
  aPosX = SaturateWide((W(X1) + X2 + 2 * W(vx)) / 2);
  aPosY = SaturateWide((W(Y1) + Y2 + 2 * W(vy)) / 2);
}

void TDraw2D::PosMidParal(float X1, float Y1, float X2, float Y2, float Distance, float& aPosX,
                          float& aPosY) {
  const long double px = static_cast<long double>(Y1) - Y2, py = static_cast<long double>(X2) - X1;
  const long double len = Hypot(px, py);
  const long double vx = len == 0 ? 0 : Distance * px / len;
  const long double vy = len == 0 ? 0 : Distance * py / len;
  aPosX = static_cast<float>((static_cast<long double>(X1) + X2 + 2 * vx) / 2);
  aPosY = static_cast<float>((static_cast<long double>(Y1) + Y2 + 2 * vy) / 2);
}

// ---- Offsets of arcs and polygons ---------------------------------------------------------------

namespace {
bool Collinear(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3) {
  return (W(x2) - x1) * (W(y3) - y2) - (W(x3) - x2) * (W(y2) - y1) == 0;
}
void CopyPoints(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3, int64_t& x4,
                int64_t& y4, int64_t& x5, int64_t& y5, int64_t& x6, int64_t& y6) {
  x4 = x1;
  y4 = y1;
  x5 = x2;
  y5 = y2;
  x6 = x3;
  y6 = y3;
}
}  // namespace

void TDraw2D::EquidistArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                          int32_t aDist, bool aIner, int64_t& x4, int64_t& y4, int64_t& x5,
                          int64_t& y5, int64_t& x6, int64_t& y6) {
  // Three points on a line (or on one spot) span no arc to offset: they come back unchanged.
  if (Collinear(x1, y1, x2, y2, x3, y3)) {
    CopyPoints(x1, y1, x2, y2, x3, y3, x4, y4, x5, y5, x6, y6);
    return;
  }
  const long double gx = (LD(x1) + LD(x2) + LD(x3)) / 3, gy = (LD(y1) + LD(y2) + LD(y3)) / 3;
  const long double mean =
      (Hypot(LD(x1) - gx, LD(y1) - gy) + Hypot(LD(x2) - gx, LD(y2) - gy) + Hypot(LD(x3) - gx, LD(y3) - gy)) / 3;
  const long double radius = aIner ? mean - aDist : mean + aDist;
  const long double a1 = std::atan2(LD(y1) - gy, LD(x1) - gx);
  const long double a3 = std::atan2(LD(y3) - gy, LD(x3) - gx);
  long double e = a3 - a1;
  if (e > kPi) e -= kTwoPi;
  if (e < -kPi) e += kTwoPi;
  const long double sweep = aIner ? -e : e;
  const auto at = [&](long double ang, int64_t& ox, int64_t& oy) {
    ox = Round(gx + radius * std::cos(ang));
    oy = Round(gy + radius * std::sin(ang));
  };
  at(a1, x4, y4);
  at(a1 + sweep / 2, x5, y5);
  at(a1 + sweep, x6, y6);
}

void TDraw2D::EquidistArc(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                          int64_t px, int64_t py, int32_t aDist, int64_t& x4, int64_t& y4,
                          int64_t& x5, int64_t& y5, int64_t& x6, int64_t& y6) {
  long double cx, cy;
  if (Collinear(x1, y1, x2, y2, x3, y3) || !Circumcentre(x1, y1, x2, y2, x3, y3, cx, cy)) {
    CopyPoints(x1, y1, x2, y2, x3, y3, x4, y4, x5, y5, x6, y6);
    return;
  }
  const long double r = Hypot(LD(x1) - cx, LD(y1) - cy);
  const long double dist = std::fabs(LD(aDist));
  const long double change = Hypot(LD(px) - cx, LD(py) - cy) >= r ? dist : -dist;
  const auto move = [&](int64_t x, int64_t y, int64_t& ox, int64_t& oy) {
    const long double len = Hypot(LD(x) - cx, LD(y) - cy);
    ox = Round(LD(x) + change * (LD(x) - cx) / len);
    oy = Round(LD(y) + change * (LD(y) - cy) / len);
  };
  move(x1, y1, x4, y4);
  move(x2, y2, x5, y5);
  move(x3, y3, x6, y6);
}

void TDraw2D::EquidistArc(int64_t cx, int64_t cy, int64_t r, float angStart, float angEnd,
                          int32_t aDist, int64_t px, int64_t py, int64_t& cxo, int64_t& cyo,
                          int64_t& ro, float& angStartO, float& angEndO) {
  cxo = cx;
  cyo = cy;
  const long double dist = std::fabs(LD(aDist));
  ro = Hypot(LD(px) - LD(cx), LD(py) - LD(cy)) >= LD(r) ? Round(LD(r) + dist) : Round(LD(r) - dist);
  angStartO = angStart;
  angEndO = angEnd;
}

TQZLPtoA TDraw2D::PoligonParalel(std::span<const TQZLPto> aPoints, int64_t aDist, bool aIn) {
  TQZLPtoA result(aPoints.begin(), aPoints.end());
  const size_t n = aPoints.size();
  const long double dist = aIn ? -LD(aDist) : LD(aDist);
  for (size_t i = 0; i < n; ++i) {
    const TQZLPto& v = aPoints[i];
    // The outgoing edge runs to the next vertex that differs, so that repeated vertices move
    // together; a polygon on one spot does not move.
    for (size_t k = 1; k < n; ++k) {
      const TQZLPto& w = aPoints[(i + k) % n];
      if (w == v) continue;
      const long double ex = LD(w.bX) - LD(v.bX), ey = LD(w.bY) - LD(v.bY);
      const long double len = Hypot(ex, ey);
      result[i].bX = Round(LD(v.bX) + dist * -ey / len);
      result[i].bY = Round(LD(v.bY) + dist * ex / len);
      break;
    }
  }
  return result;
}

}  // namespace pnd
