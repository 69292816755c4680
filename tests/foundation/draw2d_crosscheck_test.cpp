// Randomised cross-check of the intersection, distance, hit-test and circle routines against an
// independent plain-double computation written here. The reference models the routines' deliberate
// tolerances and roundings (near-tangent rule, +-1 and +-5 circle tolerances, only an exactly zero
// determinant refused, the doubly truncated point-line distance); the rectangle crossings it
// computes exactly, in integers, so that a corner lost to rounding shows. Cases whose answer hangs on the
// last bits of a floating-point comparison (different in double and in long double) are counted
// as undecided and skipped; the test checks that they stay rare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "foundation/draw2d.h"

namespace pnd {
namespace {

constexpr int64_t kUnset = 777777;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kCases = 4000;
constexpr uint64_t kSeed = 0x5EED2D;

class Rng {
 public:
  explicit Rng(uint64_t seed) : gen_(seed) {}
  int64_t Int(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(gen_); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen_); }
  bool Chance(int percent) { return Int(0, 99) < percent; }

 private:
  std::mt19937_64 gen_;
};

// An integer output agrees with the reference value when it is one of the value's nearest integers
// and, away from a half, the nearest one.
bool RoundAgrees(int64_t actual, double ref) {
  const double tol = 1e-6 + 1e-12 * std::fabs(ref);
  return std::fabs(static_cast<double>(actual) - ref) <= 0.5 + tol;
}

// p / q rounded half to even, exactly (q > 0).
int64_t RoundRatio(int64_t p, int64_t q) {
  int64_t f = p / q;
  if (p % q != 0 && p < 0) --f;  // floor
  const int64_t twice = 2 * (p - f * q);
  return twice > q || (twice == q && f % 2 != 0) ? f + 1 : f;
}

bool Near(double a, double b, double rel = 1e-9) { return std::fabs(a - b) <= rel * (1 + std::fabs(b)); }

double WrapDiff(double a, double b) {
  double d = std::fmod(std::fabs(a - b), kTwoPi);
  return std::min(d, kTwoPi - d);
}

// Counts decided and undecided cases of one routine.
struct Tally {
  int decided = 0, undecided = 0;
  void Expect(const char* name) const {
    EXPECT_GT(decided, kCases * 9 / 10) << name << ": too many undecided cases (" << undecided << ")";
  }
};

// Two points of a segment from one of several families: random, zero-length, axis-parallel.
struct Seg { int64_t x1, y1, x2, y2; };
Seg RandomSeg(Rng& rng, int64_t range) {
  Seg s{rng.Int(-range, range), rng.Int(-range, range), rng.Int(-range, range), rng.Int(-range, range)};
  const int kind = static_cast<int>(rng.Int(0, 9));
  if (kind == 0) { s.x2 = s.x1; s.y2 = s.y1; }  // zero length
  if (kind == 1) s.x2 = s.x1;                     // vertical
  if (kind == 2) s.y2 = s.y1;                     // horizontal
  return s;
}

// ---- Lines -------------------------------------------------------------------------------------------

TEST(Draw2DCrossCheck, IntersectLines) {
  Rng rng(kSeed);
  Tally tally;
  for (int i = 0; i < kCases; ++i) {
    Seg a = RandomSeg(rng, 100000);
    Seg b = RandomSeg(rng, 100000);
    const int family = static_cast<int>(rng.Int(0, 4));
    if (family == 0) {  // parallel or near-parallel: the second line follows the first's direction
      const int64_t k = rng.Int(-3, 3);
      b.x2 = b.x1 + k * (a.x2 - a.x1) + rng.Int(-1, 1);
      b.y2 = b.y1 + k * (a.y2 - a.y1) + rng.Int(-1, 1);
    } else if (family == 3) {  // short directions: determinants of +-1, crossings far away
      a.x2 = a.x1 + rng.Int(-3, 3);
      a.y2 = a.y1 + rng.Int(-3, 3);
      const int64_t k = rng.Int(1, 3);
      b.x2 = b.x1 + k * (a.x2 - a.x1) + rng.Int(-1, 1);
      b.y2 = b.y1 + k * (a.y2 - a.y1) + rng.Int(-1, 1);
    } else if (family == 1) {  // sharing an end point
      b.x1 = a.x2;
      b.y1 = a.y2;
    }
    const bool cross = rng.Chance(50), endLine = rng.Chance(50);
    SCOPED_TRACE(testing::Message() << a.x1 << "," << a.y1 << " " << a.x2 << "," << a.y2 << " | " << b.x1 << ","
                                    << b.y1 << " " << b.x2 << "," << b.y2 << " cross " << cross << " end " << endLine);
    const double A1 = double(a.y2 - a.y1), B1 = double(a.x1 - a.x2), C1 = A1 * a.x1 + B1 * a.y1;
    const double A2 = double(b.y2 - b.y1), B2 = double(b.x1 - b.x2), C2 = A2 * b.x1 + B2 * b.y1;
    const double det = A1 * B2 - A2 * B1;
    int64_t xi = kUnset, yi = kUnset;
    const bool got = TDraw2D::IntersectLines(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, cross, endLine, xi, yi);
    ++tally.decided;
    if (det == 0) {
      EXPECT_FALSE(got);
      EXPECT_EQ(xi, kUnset);
      EXPECT_EQ(yi, kUnset);
      continue;
    }
    EXPECT_TRUE(RoundAgrees(xi, (B2 * C1 - B1 * C2) / det)) << xi;
    EXPECT_TRUE(RoundAgrees(yi, (A1 * C2 - A2 * C1) / det)) << yi;
    bool want = true;
    if (cross) {
      const auto between = [](int64_t v, int64_t p, int64_t q) { return std::min(p, q) <= v && v <= std::max(p, q); };
      const auto isEnd = [&](int64_t x, int64_t y) { return xi == x && yi == y; };
      if (!endLine && (isEnd(a.x1, a.y1) || isEnd(a.x2, a.y2) || isEnd(b.x1, b.y1) || isEnd(b.x2, b.y2)))
        want = false;
      else
        want = between(xi, a.x1, a.x2) && between(xi, b.x1, b.x2) && between(yi, a.y1, a.y2) && between(yi, b.y1, b.y2);
    }
    EXPECT_EQ(got, want);
  }
  tally.Expect("IntersectLines");
}

TEST(Draw2DCrossCheck, DistancesAndPointOnLine) {
  Rng rng(kSeed + 1);
  Tally inLine, onSeg;
  for (int i = 0; i < kCases; ++i) {
    Seg s = RandomSeg(rng, 10000);
    int64_t px = rng.Int(-10000, 10000), py = rng.Int(-10000, 10000);
    const int tolKind = static_cast<int>(rng.Int(0, 2));
    const double tol = tolKind == 0 ? double(rng.Int(0, 3000)) : tolKind == 1 ? rng.Int(0, 3000) + 0.5 : rng.Real(0, 3000);
    const int32_t gap = static_cast<int32_t>(rng.Int(0, 3000));
    if (rng.Chance(15)) {  // exactly on a boundary: tol or gap away from a horizontal segment or its end
      s.y2 = s.y1;
      px = rng.Chance(50) ? std::min(s.x1, s.x2) - gap : rng.Int(std::min(s.x1, s.x2), std::max(s.x1, s.x2));
      py = s.y1 + (rng.Chance(50) ? 1 : -1) * static_cast<int64_t>(std::floor(tol));
      if (px < std::min(s.x1, s.x2)) py = s.y1;
    }
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2 << " p " << px << "," << py);
    const int64_t dx = s.x2 - s.x1, dy = s.y2 - s.y1;

    // Distance: exact on the axes, Round of the root elsewhere.
    int64_t want = 0;
    if (dx == 0) want = std::llabs(dy);
    else if (dy == 0) want = std::llabs(dx);
    else want = static_cast<int64_t>(std::nearbyint(std::sqrt(double(dx * dx + dy * dy))));
    EXPECT_EQ(TDraw2D::Distance(s.x1, s.y1, s.x2, s.y2), want);

    // Point-line distance: integer numerator divided by the truncated root, itself truncating.
    const int64_t num = std::llabs(dy * px - dx * py + s.x2 * s.y1 - s.y2 * s.x1);
    const int64_t root = static_cast<int64_t>(std::floor(std::sqrt(double(dx * dx + dy * dy))));
    EXPECT_EQ(TDraw2D::DistancePointToLine(px, py, s.x1, s.y1, s.x2, s.y2), root == 0 ? 0 : num / root);

    // PointInLine: distance to the clamped projection against the gap.
    const int32_t qx = static_cast<int32_t>(px), qy = static_cast<int32_t>(py);
    const double len2 = double(dx) * dx + double(dy) * dy;
    const double t = len2 == 0 ? 0 : std::clamp(((qx - s.x1) * double(dx) + (qy - s.y1) * double(dy)) / len2, 0.0, 1.0);
    const double dist = std::hypot(qx - (s.x1 + t * dx), qy - (s.y1 + t * dy));
    // At a clamped end the distance is a root of an exact integer sum: equality is decided too.
    if (Near(dist, gap) && !(dist == gap && (t == 0 || t == 1))) {
      ++inLine.undecided;
    } else {
      ++inLine.decided;
      EXPECT_EQ(TDraw2D::PointInLine(s.x1, s.y1, s.x2, s.y2, qx, qy, gap), dist <= gap) << "gap " << gap;
    }

    // PointOnSegment: a box widened by Round(tol) (half to even), then the distance from the line.
    const int64_t T = static_cast<int64_t>(std::nearbyint(tol));
    bool wantOn;
    bool decided = true;
    if (px < std::min(s.x1, s.x2) - T || px > std::max(s.x1, s.x2) + T || py < std::min(s.y1, s.y2) - T ||
        py > std::max(s.y1, s.y2) + T) {
      wantOn = false;
    } else if (std::sqrt(len2) >= 1e-9) {
      const double crossV = std::fabs(double(dy) * (px - s.x1) - double(dx) * (py - s.y1));
      // A whole length and a whole or half tolerance compare exactly in any precision.
      decided = !Near(crossV, tol * std::sqrt(len2)) || (dx == 0 || dy == 0);
      wantOn = crossV <= tol * std::sqrt(len2);
    } else {
      wantOn = std::fabs(double(px - s.x1)) <= tol && std::fabs(double(py - s.y1)) <= tol;
    }
    if (!decided) {
      ++onSeg.undecided;
      continue;
    }
    ++onSeg.decided;
    EXPECT_EQ(TDraw2D::PointOnSegment(px, py, s.x1, s.y1, s.x2, s.y2, tol), wantOn) << "tol " << tol;
  }
  inLine.Expect("PointInLine");
  onSeg.Expect("PointOnSegment");
}

// ---- Lines against curves -------------------------------------------------------------------------

TEST(Draw2DCrossCheck, LineCrossCircle) {
  Rng rng(kSeed + 2);
  Tally tally;
  for (int i = 0; i < kCases; ++i) {
    // Coordinates within +-1000 keep every term of the discriminant exact in a double, so the
    // reference decides exactly as the routine does.
    Seg s = RandomSeg(rng, 1000);
    const int64_t cx = rng.Int(-500, 500), cy = rng.Int(-500, 500);
    int64_t r = rng.Int(0, 700);
    const int family = static_cast<int>(rng.Int(0, 3));
    if (family == 0) {  // horizontal line at a distance r + delta from the centre: tangent, near miss
      s.y1 = s.y2 = cy + rng.Int(-1, 1) * r + rng.Int(-3, 3);
    } else if (family == 1) {
      s.x1 = s.x2 = cx + r + rng.Int(-3, 3);
    }
    if (rng.Chance(5)) r = 0;
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2 << " c " << cx << "," << cy << " r " << r);
    const double dx = double(s.x2 - s.x1), dy = double(s.y2 - s.y1);
    const double a = dx * dx + dy * dy;
    const double b = 2 * ((s.x1 - cx) * dx + (s.y1 - cy) * dy);
    const double c = double((s.x1 - cx) * (s.x1 - cx) + (s.y1 - cy) * (s.y1 - cy) - r * r);
    const double disc = b * b - 4 * a * c;
    int64_t p1x = kUnset, p1y = kUnset, p2x = kUnset, p2y = kUnset;
    const int got = TDraw2D::LineCrossCircle(s.x1, s.y1, s.x2, s.y2, cx, cy, r, p1x, p1y, p2x, p2y);
    ++tally.decided;
    const auto pointIs = [&](int64_t x, int64_t y, double t) {
      EXPECT_TRUE(RoundAgrees(x - s.x1, dx * t)) << x << " t " << t;
      EXPECT_TRUE(RoundAgrees(y - s.y1, dy * t)) << y << " t " << t;
    };
    const auto unset = [](int64_t x, int64_t y) {
      EXPECT_EQ(x, kUnset);
      EXPECT_EQ(y, kUnset);
    };
    if (a <= 1e-7 || (disc < 0 && (r == 0 || -disc > 40 * a * double(r)))) {
      EXPECT_EQ(got, 0);
      unset(p1x, p1y);
      unset(p2x, p2y);
    } else if (disc < 0) {  // near tangent: both outputs at the closest point
      EXPECT_EQ(got, 1);
      pointIs(p1x, p1y, -b / (2 * a));
      pointIs(p2x, p2y, -b / (2 * a));
    } else if (disc == 0) {
      EXPECT_EQ(got, 1);
      pointIs(p1x, p1y, -b / (2 * a));
      unset(p2x, p2y);
    } else {
      EXPECT_EQ(got, 2);
      pointIs(p1x, p1y, (-b + std::sqrt(disc)) / (2 * a));
      pointIs(p2x, p2y, (-b - std::sqrt(disc)) / (2 * a));
    }
  }
  tally.Expect("LineCrossCircle");
}

TEST(Draw2DCrossCheck, LineCrossEllipse) {
  Rng rng(kSeed + 3);
  Tally tally;
  for (int i = 0; i < kCases; ++i) {
    Seg s = RandomSeg(rng, 1000);
    const int64_t cx = rng.Int(-300, 300), cy = rng.Int(-300, 300);
    const int32_t rx = static_cast<int32_t>(rng.Chance(5) ? 0 : rng.Int(-400, 400));
    const int32_t ry = static_cast<int32_t>(rng.Chance(5) ? 0 : rng.Int(-400, 400));
    if (rng.Chance(20)) s.y1 = s.y2 = cy + ry + rng.Int(-1, 1);  // at or near the top or bottom
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2 << " c " << cx << "," << cy
                                    << " r " << rx << "," << ry);
    int64_t p1x = kUnset, p1y = kUnset, p2x = kUnset, p2y = kUnset;
    const int got = TDraw2D::LineCrossEllipse(s.x1, s.y1, s.x2, s.y2, cx, cy, rx, ry, p1x, p1y, p2x, p2y);
    if (rx == 0 || ry == 0) {
      ++tally.decided;
      EXPECT_EQ(got, 0);
      continue;
    }
    const double dx = double(s.x2 - s.x1), dy = double(s.y2 - s.y1);
    const double rx2 = double(rx) * rx, ry2 = double(ry) * ry;
    const double fx = double(s.x1 - cx), fy = double(s.y1 - cy);
    const double a = dx * dx / rx2 + dy * dy / ry2;
    const double b = 2 * (dx * fx / rx2 + dy * fy / ry2);
    const double c = fx * fx / rx2 + fy * fy / ry2 - 1;
    const double disc = b * b - 4 * a * c;
    if (a > 1e-12 && std::fabs(disc) < 1e-9 * (b * b + std::fabs(4 * a * c)) + 1e-6) {
      ++tally.undecided;  // the decision sits in the last bits of the discriminant
      continue;
    }
    ++tally.decided;
    if (a <= 1e-12 || disc < 0) {
      EXPECT_EQ(got, 0);
      EXPECT_EQ(p1x, kUnset);
      continue;
    }
    ASSERT_EQ(got, 2);
    const double t1 = (-b + std::sqrt(disc)) / (2 * a), t2 = (-b - std::sqrt(disc)) / (2 * a);
    EXPECT_TRUE(RoundAgrees(p1x - s.x1, dx * t1) && RoundAgrees(p1y - s.y1, dy * t1)) << p1x << "," << p1y;
    EXPECT_TRUE(RoundAgrees(p2x - s.x1, dx * t2) && RoundAgrees(p2y - s.y1, dy * t2)) << p2x << "," << p2y;
  }
  tally.Expect("LineCrossEllipse");
}

TEST(Draw2DCrossCheck, LineCrossRectAndRectangleIntersectLine) {
  Rng rng(kSeed + 4);
  Tally hitTally;
  for (int i = 0; i < kCases; ++i) {
    const int64_t rx1 = rng.Int(-500, 500), ry1 = rng.Int(-500, 500);
    const int64_t rx2 = rng.Chance(5) ? rx1 : rng.Int(-500, 500), ry2 = rng.Int(-500, 500);
    Seg s = RandomSeg(rng, 800);
    if (rng.Chance(25)) {  // through a corner, split a : b so that t = a / (a + b) is mostly no binary fraction
      const int64_t cxr = rng.Chance(50) ? rx1 : rx2, cyr = rng.Chance(50) ? ry1 : ry2;
      const int64_t ux = rng.Int(-40, 40), uy = rng.Int(-40, 40), a = rng.Int(1, 7), b = rng.Int(1, 7);
      s = Seg{cxr - a * ux, cyr - a * uy, cxr + b * ux, cyr + b * uy};
    }
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2 << " rect " << rx1 << ","
                                    << ry1 << " " << rx2 << "," << ry2);
    const double minX = double(std::min(rx1, rx2)), maxX = double(std::max(rx1, rx2));
    const double minY = double(std::min(ry1, ry2)), maxY = double(std::max(ry1, ry2));

    // Crossings with the sides, exactly: on the side u = side the crossing has t = num / den and
    // the other coordinate (v1 den + dv num) / den, all small integers; left, right, top, bottom;
    // a repeated point counts once. Nothing is undecided.
    struct P { int64_t x, y; };
    P pts[4];
    int n = 0;
    const auto crossing = [&](int64_t side, int64_t u1, int64_t du, int64_t v1, int64_t dv, int64_t vMin,
                              int64_t vMax, int64_t& v) {
      int64_t num = side - u1, den = du;
      if (den < 0) num = -num, den = -den;
      if (num < 0 || num > den) return false;
      const int64_t vNum = v1 * den + dv * num;
      if (vNum < vMin * den || vNum > vMax * den) return false;
      v = RoundRatio(vNum, den);
      return true;
    };
    const auto add = [&](P p) {
      for (int k = 0; k < n; ++k)
        if (pts[k].x == p.x && pts[k].y == p.y) return;
      pts[n++] = p;
    };
    const int64_t iMinX = std::min(rx1, rx2), iMaxX = std::max(rx1, rx2);
    const int64_t iMinY = std::min(ry1, ry2), iMaxY = std::max(ry1, ry2);
    int64_t v = 0;
    if (s.x1 != s.x2)
      for (const int64_t side : {iMinX, iMaxX})
        if (crossing(side, s.x1, s.x2 - s.x1, s.y1, s.y2 - s.y1, iMinY, iMaxY, v)) add(P{side, v});
    if (s.y1 != s.y2)
      for (const int64_t side : {iMinY, iMaxY})
        if (crossing(side, s.y1, s.y2 - s.y1, s.x1, s.x2 - s.x1, iMinX, iMaxX, v)) add(P{v, side});
    int64_t p1x = kUnset, p1y = kUnset, p2x = kUnset, p2y = kUnset;
    const int got = TDraw2D::LineCrossRect(s.x1, s.y1, s.x2, s.y2, rx1, ry1, rx2, ry2, p1x, p1y, p2x, p2y);
    EXPECT_EQ(got, std::min(n, 2));
    EXPECT_EQ(p1x, n >= 1 ? pts[0].x : kUnset);
    EXPECT_EQ(p1y, n >= 1 ? pts[0].y : kUnset);
    EXPECT_EQ(p2x, n >= 2 ? pts[1].x : kUnset);
    EXPECT_EQ(p2y, n >= 2 ? pts[1].y : kUnset);

    // Whether the segment touches the (normalised) rectangle: ends inside, then slabs.
    const double dx = double(s.x2 - s.x1), dy = double(s.y2 - s.y1);
    const TQZLRect rect{std::min(rx1, rx2), std::min(ry1, ry2), std::max(rx1, rx2), std::max(ry1, ry2)};
    const auto inside = [&](int64_t x, int64_t y) { return minX <= x && x <= maxX && minY <= y && y <= maxY; };
    bool want = false, hitUndecided = false;
    if (inside(s.x1, s.y1) || inside(s.x2, s.y2)) {
      want = true;
    } else if (s.x1 != s.x2 && s.y1 != s.y2) {
      double tx0 = (minX - s.x1) / dx, tx1 = (maxX - s.x1) / dx, ty0 = (minY - s.y1) / dy, ty1 = (maxY - s.y1) / dy;
      if (tx0 > tx1) std::swap(tx0, tx1);
      if (ty0 > ty1) std::swap(ty0, ty1);
      // Equal ratios of integers divide to equal values in any precision; only distinct values
      // closer than rounding can separate are undecided.
      const auto close = [](double u, double v) { return u != v && std::fabs(u - v) < 1e-13 * (1 + std::fabs(u)); };
      hitUndecided = close(tx0, ty1) || close(ty0, tx1) || close(std::max(tx0, ty0), 1) || close(std::min(tx1, ty1), 0);
      want = !(tx0 > ty1 || ty0 > tx1) && std::max(tx0, ty0) <= 1 && std::min(tx1, ty1) >= 0;
    } else if (s.y1 == s.y2) {
      want = minY <= s.y1 && s.y1 <= maxY && std::min(s.x1, s.x2) <= maxX && std::max(s.x1, s.x2) >= minX;
    } else {
      want = minX <= s.x1 && s.x1 <= maxX && std::min(s.y1, s.y2) <= maxY && std::max(s.y1, s.y2) >= minY;
    }
    if (hitUndecided) {
      ++hitTally.undecided;
      continue;
    }
    ++hitTally.decided;
    EXPECT_EQ(TDraw2D::RectangleIntersectLine(s.x1, s.y1, s.x2, s.y2, rect), want);
  }
  hitTally.Expect("RectangleIntersectLine");
}

// ---- Circles ----------------------------------------------------------------------------------------------

TEST(Draw2DCrossCheck, CircleCrossCircleBothPrecisions) {
  Rng rng(kSeed + 5);
  Tally intTally, dblTally;
  for (int i = 0; i < kCases; ++i) {
    const int64_t c1x = rng.Int(-2000, 2000), c1y = rng.Int(-2000, 2000);
    int64_t r1 = rng.Int(0, 1500), r2 = rng.Int(0, 1500);
    int64_t c2x = rng.Int(-2000, 2000), c2y = rng.Int(-2000, 2000);
    const int family = static_cast<int>(rng.Int(0, 4));
    if (family <= 1) {  // tangent or nearly, along a 3-4-5 direction so that d is a whole number
      const int64_t k = rng.Int(1, 300);
      const int64_t sx = rng.Chance(50) ? 1 : -1, sy = rng.Chance(50) ? 1 : -1;
      c2x = c1x + sx * 3 * k;
      c2y = c1y + sy * 4 * k;
      const int64_t d = 5 * k, delta = rng.Int(-2, 2);
      if (family == 0) {  // external: r1 + r2 = d + delta
        r1 = rng.Int(0, d);
        r2 = std::max<int64_t>(0, d - r1 + delta);
      } else {  // internal: r2 - r1 = d + delta
        r1 = rng.Int(0, 1000);
        r2 = r1 + std::max<int64_t>(0, d + delta);
      }
    } else if (family == 2) {
      c2x = c1x;
      c2y = c1y;  // concentric
    }
    SCOPED_TRACE(testing::Message() << c1x << "," << c1y << " r " << r1 << " | " << c2x << "," << c2y << " r " << r2);
    const double ddx = double(c2x - c1x), ddy = double(c2y - c1y);
    const double d = std::sqrt(ddx * ddx + ddy * ddy);

    // Shared construction; tol is the routine's tolerance.
    const auto check = [&](double tol, int got, double p1x, double p1y, double p2x, double p2y, bool rounded, Tally& tally) {
      if (d < 1e-10 || d > r1 + r2 + tol || d < std::fabs(double(r1 - r2)) - tol) {
        ++tally.decided;
        EXPECT_EQ(got, 0);
        return;
      }
      const double a = (double(r1) * r1 - double(r2) * r2 + d * d) / (2 * d);
      const double hh = double(r1) * r1 - a * a;
      const double h = hh < 0 ? 0 : std::sqrt(hh);
      if (std::fabs(h - tol) < 1e-7) {
        ++tally.undecided;
        return;
      }
      ++tally.decided;
      EXPECT_EQ(got, h < tol ? 1 : 2);
      const double bx = c1x + a * ddx / d, by = c1y + a * ddy / d, nx = -ddy * h / d, ny = ddx * h / d;
      const auto agrees = [&](double actual, double ref) {
        return rounded ? RoundAgrees(static_cast<int64_t>(actual), ref) : Near(actual, ref, 1e-9);
      };
      EXPECT_TRUE(agrees(p1x, bx + nx) && agrees(p1y, by + ny)) << p1x << "," << p1y;
      EXPECT_TRUE(agrees(p2x, bx - nx) && agrees(p2y, by - ny)) << p2x << "," << p2y;
    };
    int64_t a1 = kUnset, b1 = kUnset, a2 = kUnset, b2 = kUnset;
    const int got = TDraw2D::CircleCrossCircle(c1x, c1y, r1, c2x, c2y, r2, a1, b1, a2, b2);
    check(1, got, double(a1), double(b1), double(a2), double(b2), true, intTally);
    if (got == 0) {
      EXPECT_EQ(a1, kUnset);
    }

    double f1 = -1, g1 = -1, f2 = -1, g2 = -1;
    const int gotD = TDraw2D::CircleCircleIntersections(double(c1x), double(c1y), double(r1), double(c2x), double(c2y),
                                                        double(r2), f1, g1, f2, g2);
    check(5, gotD, f1, g1, f2, g2, false, dblTally);
  }
  intTally.Expect("CircleCrossCircle");
  dblTally.Expect("CircleCircleIntersections");
}

TEST(Draw2DCrossCheck, EllipseIntersectsRect) {
  Rng rng(kSeed + 6);
  Tally tally;
  for (int i = 0; i < kCases; ++i) {
    const int64_t cx = rng.Int(-500, 500), cy = rng.Int(-500, 500);
    const int64_t rx = rng.Chance(10) ? 0 : rng.Int(-20, 400), ry = rng.Chance(10) ? 0 : rng.Int(-20, 400);
    const TQZLRect rect{rng.Int(-600, 600), rng.Int(-600, 600), rng.Int(-600, 600), rng.Int(-600, 600)};
    SCOPED_TRACE(testing::Message() << cx << "," << cy << " r " << rx << "," << ry << " rect " << rect.Left << ","
                                    << rect.Top << "," << rect.Right << "," << rect.Bottom);
    const int64_t L = std::min(rect.Left, rect.Right), R = std::max(rect.Left, rect.Right);
    const int64_t T = std::min(rect.Top, rect.Bottom), B = std::max(rect.Top, rect.Bottom);
    bool want;
    if (rx < 0 || ry < 0) {
      want = false;
    } else if (rx == 0 && ry == 0) {
      want = L <= cx && cx < R && T <= cy && cy < B;  // half-open
    } else if (!(cx - rx < R && L < cx + rx && cy - ry < B && T < cy + ry)) {
      want = false;  // bounding boxes must overlap with positive area
    } else {
      const int64_t nx = std::clamp(cx, L, R), ny = std::clamp(cy, T, B);
      if (rx > 0 && ry > 0) {
        const double u = double(nx - cx) / rx, v = double(ny - cy) / ry;
        if (std::fabs(u * u + v * v - 1) < 1e-12) {
          ++tally.undecided;
          continue;
        }
        want = u * u + v * v <= 1;
      } else if (rx > 0) {
        want = ny == cy && std::llabs(nx - cx) <= rx;
      } else {
        want = nx == cx && std::llabs(ny - cy) <= ry;
      }
    }
    ++tally.decided;
    EXPECT_EQ(TDraw2D::EllipseIntersectsRect(cx, cy, rx, ry, rect), want);
  }
  tally.Expect("EllipseIntersectsRect");
}

// Three points: random, collinear (P3 on the line P1 P2), nearly collinear, or coincident.
struct Three { int64_t x1, y1, x2, y2, x3, y3; };
Three RandomThree(Rng& rng) {
  Three t{rng.Int(-5000, 5000), rng.Int(-5000, 5000), rng.Int(-5000, 5000),
          rng.Int(-5000, 5000), rng.Int(-5000, 5000), rng.Int(-5000, 5000)};
  const int family = static_cast<int>(rng.Int(0, 9));
  if (family <= 1) {
    const int64_t k = rng.Int(-2, 2);
    t.x3 = t.x1 + k * (t.x2 - t.x1) + (family == 1 ? rng.Int(-1, 1) : 0);
    t.y3 = t.y1 + k * (t.y2 - t.y1);
  } else if (family == 2) {
    t.x2 = t.x3 = t.x1;
    t.y2 = t.y3 = t.y1;
  }
  return t;
}

TEST(Draw2DCrossCheck, CircleThreePoints) {
  Rng rng(kSeed + 7);
  Tally tally;
  for (int i = 0; i < kCases; ++i) {
    const Three p = RandomThree(rng);
    SCOPED_TRACE(testing::Message() << p.x1 << "," << p.y1 << " " << p.x2 << "," << p.y2 << " " << p.x3 << "," << p.y3);
    const double x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2, x3 = p.x3, y3 = p.y3;
    const double g = x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2, k = x1 * x1 - x3 * x3 + y1 * y1 - y3 * y3;
    const double den = 2 * ((y1 - y3) * (x1 - x2) - (y1 - y2) * (x1 - x3));
    int64_t cx = kUnset, cy = kUnset, r = kUnset;
    float fx = -1, fy = -1, fr = -1;
    const bool got = TDraw2D::CircleThreePoints(x1, y1, x2, y2, x3, y3, cx, cy, r);
    const bool gotF = TDraw2D::CircleThreePoints(x1, y1, x2, y2, x3, y3, fx, fy, fr);
    ++tally.decided;
    if (den == 0) {
      EXPECT_FALSE(got);
      EXPECT_FALSE(gotF);
      EXPECT_EQ(cx, kUnset);
      EXPECT_EQ(r, kUnset);
      EXPECT_EQ(fr, -1.0f);
      continue;
    }
    const double ccx = ((y1 - y3) * g - (y1 - y2) * k) / den, ccy = (k * (x1 - x2) - g * (x1 - x3)) / den;
    EXPECT_TRUE(RoundAgrees(cx, ccx) && RoundAgrees(cy, ccy)) << cx << "," << cy;
    EXPECT_TRUE(RoundAgrees(r, std::hypot(x1 - ccx, y1 - ccy))) << r;
    EXPECT_EQ(got, r > 0);
    // Single overload: the centre as Singles, the radius a whole number measured from them.
    EXPECT_TRUE(Near(fx, static_cast<float>(ccx), 1e-6) && Near(fy, static_cast<float>(ccy), 1e-6)) << fx << "," << fy;
    EXPECT_EQ(fr, std::floor(fr));
    // Whole, and as near the distance as a Single can hold it.
    const double fromSingle = std::hypot(x1 - double(fx), y1 - double(fy));
    EXPECT_LE(std::fabs(fr - fromSingle), 0.5 + 1e-6 + 1e-7 * fromSingle) << fr;
    EXPECT_EQ(gotF, fr > 0);
  }
  tally.Expect("CircleThreePoints");
}

TEST(Draw2DCrossCheck, ArcThreePoints) {
  Rng rng(kSeed + 8);
  Tally tally;
  for (int i = 0; i < kCases; ++i) {
    const Three p = RandomThree(rng);
    SCOPED_TRACE(testing::Message() << p.x1 << "," << p.y1 << " " << p.x2 << "," << p.y2 << " " << p.x3 << "," << p.y3);
    const double a = double(p.x2 - p.x1), b = double(p.y3 - p.y2), c = double(p.y2 - p.y1), d = double(p.x3 - p.x2);
    const double u = a * b - c * d;
    int64_t cx = kUnset, cy = kUnset, r = kUnset;
    double s = -1, e = -1, sw = -1;
    bool cw = false;
    const bool got = TDraw2D::ArcThreePoints(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, cx, cy, r, s, e, sw, cw);
    float fx = -1, fy = -1, fr = -1;
    double fs = -1, fe = -1, fsw = -1;
    bool fcw = false;
    const bool gotF = TDraw2D::ArcThreePoints(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, fx, fy, fr, fs, fe, fsw, fcw);
    ++tally.decided;
    if (u == 0) {
      EXPECT_FALSE(got);
      EXPECT_FALSE(gotF);
      EXPECT_EQ(cx, kUnset);
      EXPECT_EQ(s, -1);
      EXPECT_FALSE(cw);
      EXPECT_EQ(fr, -1.0f);
      continue;
    }
    ASSERT_TRUE(got);
    ASSERT_TRUE(gotF);
    const double v = a * double(p.x2 + p.x1) + c * double(p.y2 + p.y1);
    const double w = d * double(p.x3 + p.x2) + b * double(p.y3 + p.y2);
    const double ccx = (b * v - c * w) / (2 * u), ccy = (a * w - d * v) / (2 * u);
    EXPECT_TRUE(RoundAgrees(cx, ccx) && RoundAgrees(cy, ccy)) << cx << "," << cy;
    EXPECT_TRUE(RoundAgrees(r, std::hypot(p.x2 - ccx, p.y2 - ccy))) << r;
    EXPECT_TRUE(Near(fx, static_cast<float>(ccx), 1e-6) && Near(fy, static_cast<float>(ccy), 1e-6));
    EXPECT_TRUE(Near(fr, static_cast<float>(std::hypot(p.x2 - ccx, p.y2 - ccy)), 1e-6));

    const bool wantCw = (a * double(p.y3 - p.y1) - c * double(p.x3 - p.x1)) > 0;
    EXPECT_EQ(cw, wantCw);
    EXPECT_EQ(fcw, wantCw);
    // Angles measured from the centre each overload returned, normalised; the sweep signed.
    const auto checkAngles = [&](double ox, double oy, double gs, double ge, double gsw) {
      double as = std::atan2(p.y1 - oy, p.x1 - ox), ae = std::atan2(p.y3 - oy, p.x3 - ox);
      if (as < 0) as += kTwoPi;
      if (ae < 0) ae += kTwoPi;
      EXPECT_LT(WrapDiff(gs, as), 1e-9);
      EXPECT_LT(WrapDiff(ge, ae), 1e-9);
      EXPECT_TRUE(gs >= 0 && gs <= kTwoPi && ge >= 0 && ge <= kTwoPi);
      double sweep = ae - as;
      if (wantCw && sweep < 0) sweep += kTwoPi;
      if (!wantCw && sweep > 0) sweep -= kTwoPi;
      const bool nearSeam = std::min(as, kTwoPi - as) < 1e-9 || std::min(ae, kTwoPi - ae) < 1e-9;
      if (!nearSeam) {
        EXPECT_NEAR(gsw, sweep, 1e-9);
      }
      EXPECT_TRUE(wantCw ? (gsw >= 0 && gsw < kTwoPi + 1e-9) : (gsw <= 0 && gsw > -kTwoPi - 1e-9)) << gsw;
    };
    checkAngles(double(cx), double(cy), s, e, sw);
    checkAngles(fx, fy, fs, fe, fsw);
  }
  tally.Expect("ArcThreePoints");
}

}  // namespace
}  // namespace pnd
