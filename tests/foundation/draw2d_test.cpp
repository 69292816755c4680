// Worked examples, output contracts, repaired degenerate cases and rotations of TDraw2D.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

#include "foundation/draw2d.h"

namespace pnd {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int64_t kSentinel = 777777;  // a caller's value that a routine must not overwrite

// Four int64 outputs, pre-set to the sentinel.
struct Quad {
  // Defaulting each field to the sentinel makes a fresh Quad mean "nothing was written": a test
  // can compare with Quad{} after a refusal, or find kSentinel in the second pair when one
  // crossing is reported.
  int64_t x1 = kSentinel, y1 = kSentinel, x2 = kSentinel, y2 = kSentinel;
  bool operator==(const Quad&) const = default;
};
// Expected values are spelled through this helper; kSentinel goes into the positions that a
// routine has to leave alone.
Quad Q(int64_t a, int64_t b, int64_t c, int64_t d) { return Quad{a, b, c, d}; }
// GoogleTest finds this operator by argument-dependent lookup and uses it to print both sides of a
// failed comparison. It has to stay in the same namespace as Quad; without it a failure would show
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Quad& q) {
  return os << "(" << q.x1 << ", " << q.y1 << ") (" << q.x2 << ", " << q.y2 << ")";
}

// ---- Overload selection ---------------------------------------------------------------------------

// Integer arguments pick the integer overloads; the float overloads need float arguments.
static_assert(std::is_same_v<decltype(TDraw2D::RotatePoint(10, 0, 0, 0, 90.0f)), TPoint>);
// decltype does not evaluate the call, so these checks cost nothing at run time and a change in
// overload resolution stops the build instead of failing a test.
static_assert(std::is_same_v<decltype(TDraw2D::RotatePoint(10.f, 0.f, 0.f, 0.f, 90.f)), TPointF>);
static_assert(std::is_same_v<decltype(TDraw2D::VectorPerpendicular(int64_t{0}, int64_t{0}, int64_t{1},
                                                                   int64_t{0})),
                             TQZLPto64>);
static_assert(std::is_same_v<decltype(TDraw2D::VectorPerpendicular(0.f, 0.f, 1.f, 0.f)), TPointF>);
// A literal-only call that could mean either precision does not compile at all.
template <typename... A>
concept VectorPerpendicularCallable = requires(A... a) { TDraw2D::VectorPerpendicular(a...); };
// int converts to int64_t and to float with the same rank, so the call is ambiguous and the
// requires expression yields false. Adding a plain int overload would make this assertion fail,
// which is the moment to decide what such calls should return.
static_assert(!VectorPerpendicularCallable<int, int, int, int>);

// ---- Measures ---------------------------------------------------------------------------------------

TEST(Draw2DMeasures, DistanceIsExactOnTheAxesAndRoundedElsewhere) {
  struct Case { int64_t x1, y1, x2, y2, want; };
  // 2^53 + 1 = 9007199254740993 becomes 9007199254740992 as a double, so a distance computed
  // through double alone would miss by one on an axis-parallel line.
  const int64_t big = (int64_t{1} << 53) + 1;  // not representable as a double
  // Off the axes the result is rounded to nearest: (0,0)-(1,1) is 1.41 and gives 1, (0,0)-(1,2) is
  // 2.24 and gives 2. The rows with big run once along x and once along y, so both axis shortcuts
  // are covered.
  const Case cases[] = {
      {0, 0, 3, 4, 5},  {0, 0, 0, -7, 7}, {0, 0, 1, 1, 1},   {0, 0, 1, 2, 2},
      {5, 5, 5, 5, 0},  {0, 0, big, 0, big}, {3, -big, 3, 0, big}, {-2, 0, 2, 3, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TDraw2D::Distance(c.x1, c.y1, c.x2, c.y2), c.want) << c.x1 << "," << c.y1 << " " << c.x2;
}

TEST(Draw2DMeasures, IntegerVectorsAndSides) {
  // The root is truncated, not rounded: 3.87 gives 3.
  EXPECT_EQ(TDraw2D::Int64Sqrt(15), 3);
  EXPECT_EQ(TDraw2D::Int64Sqrt(16), 4);
  EXPECT_EQ(TDraw2D::Int64Sqrt(0), 0);
  // A negative argument answers 0, so a caller never converts a NaN root to an integer, which
  // would be undefined.
  EXPECT_EQ(TDraw2D::Int64Sqrt(-9), 0);
  EXPECT_DOUBLE_EQ(TDraw2D::Magnitude(3, -4), 5.0);
  // 2*4 + 3*(-5) = 8 - 15 = -7.
  EXPECT_EQ(TDraw2D::DotProduct(2, 3, 4, -5), -7);
  EXPECT_DOUBLE_EQ(TDraw2D::CrossProduct(0, 0, 10, 0, 10, 10), 100.0);  // clockwise on screen
  // The perpendicular of (dx, dy) is (-dy, dx): (10, 0) becomes (0, 10), which points down on
  // screen because y grows downwards. The float case below gets its -0.f from negating a dy of
  // zero.
  EXPECT_EQ(TDraw2D::VectorPerpendicular(int64_t{0}, int64_t{0}, int64_t{10}, int64_t{0}), (TQZLPto64{0, 10}));
  EXPECT_EQ(TDraw2D::VectorPerpendicular(0.f, 0.f, 10.f, 0.f), (TPointF{-0.f, 10.f}));
  // Only the sign is part of the contract here. For (5, 3) it comes from 10*3 - 0*5 = 30, positive
  // below the line; (5, -3) gives a negative value, and a point on the extended line, such as (20,
  // 0), gives exactly 0.
  EXPECT_GT(TDraw2D::PointSide(0, 0, 10, 0, 5, 3), 0);  // below a line running right
  EXPECT_LT(TDraw2D::PointSide(0, 0, 10, 0, 5, -3), 0);
  EXPECT_EQ(TDraw2D::PointSide(0, 0, 10, 0, 20, 0), 0);
}

// Points at the ends of Int64: the products pass even 128 bits, and the side still has its sign.
TEST(Draw2DMeasures, PointSideOfFarPointsSaturates) {
  // hi - lo is 2^64 - 1, which no longer fits Int64, and a product of two such differences nears
  // 2^128, past a signed 128-bit integer. The routine has to keep the sign through both steps.
  constexpr int64_t lo = INT64_MIN, hi = INT64_MAX;
  // With dx = dy = 2^64 - 1 and the point (hi, lo), the first product is 0 and the second is (2^64
  // - 1)^2 with a minus sign, so the result stops at INT64_MIN. The mirrored point (lo, hi) swaps
  // the roles and stops at INT64_MAX.
  EXPECT_EQ(TDraw2D::PointSide(lo, lo, hi, hi, hi, lo), INT64_MIN);  // above the diagonal on screen
  EXPECT_EQ(TDraw2D::PointSide(lo, lo, hi, hi, lo, hi), INT64_MAX);
  EXPECT_EQ(TDraw2D::PointSide(lo, 0, hi, 0, 0, hi), INT64_MAX);
  // Saturation must not disturb the exact zero: a point on a line that spans the whole range is
  // still reported as on it.
  EXPECT_EQ(TDraw2D::PointSide(lo, 0, hi, 0, 0, 0), 0);
}

TEST(Draw2DMeasures, DistancePointToLineTruncatesTwice) {
  // |1*0 - 3*5| = 15 divided by Trunc(Sqrt(10)) = 3: 5, where the true distance is 4.74.
  EXPECT_EQ(TDraw2D::DistancePointToLine(0, 5, 0, 0, 3, 1), 5);
  // The divisor 10 is a whole number here, so neither truncation loses anything: 10*9 / 10 = 9.
  EXPECT_EQ(TDraw2D::DistancePointToLine(7, 9, 0, 0, 10, 0), 9);
  EXPECT_EQ(TDraw2D::DistancePointToLine(7, 9, 4, 4, 4, 4), 0);  // zero-length line
}

// The angle is measured in degrees at the line's first point, between the leg to the probe and the
// leg to the line's second point. Its direction is not told apart: the results run from 0 to 180.
TEST(Draw2DMeasures, AnglePointToLine) {
  EXPECT_NEAR(TDraw2D::AnglePointToLine(0, 10, 0, 0, 10, 0), 90.0, 1e-12);
  EXPECT_NEAR(TDraw2D::AnglePointToLine(10, 10, 0, 0, 10, 0), 45.0, 1e-12);
  EXPECT_NEAR(TDraw2D::AnglePointToLine(-3, 0, 0, 0, 10, 0), 180.0, 1e-12);
  // Collinear legs whose cosine rounds past 1 still give a number.
  EXPECT_NEAR(TDraw2D::AnglePointToLine(3000000001, 1000000000, 0, 0, 3000000001, 1000000000), 0.0, 1e-5);
  // A leg of zero length has no angle: 0, never NaN.
  EXPECT_EQ(TDraw2D::AnglePointToLine(5, 5, 0, 0, 0, 0), 0.0);
  // Here the probe lies on the vertex itself, so the other leg is the one without length; the case
  // above has a line without length.
  EXPECT_EQ(TDraw2D::AnglePointToLine(0, 0, 0, 0, 10, 0), 0.0);
}

// ---- Angles -------------------------------------------------------------------------------------------

TEST(Draw2DAngles, ArithmeticTable) {
  // The result range is closed at both ends: -pi/2 wraps to 3pi/2 and 5pi to pi, but 2pi stays 2pi
  // instead of folding to 0, and 0 stays 0. Code that compares normalised angles has to allow for
  // both spellings of the same direction.
  EXPECT_DOUBLE_EQ(TDraw2D::NormalizeAngle(-kPi / 2), 3 * kPi / 2);
  EXPECT_EQ(TDraw2D::NormalizeAngle(2 * kPi), 2 * kPi);
  EXPECT_DOUBLE_EQ(TDraw2D::NormalizeAngle(5 * kPi), kPi);
  EXPECT_EQ(TDraw2D::NormalizeAngle(0.0), 0.0);
  // AngleDiff takes the shorter way round: 6.0 - 0.5 = 5.5 is more than half a turn, so the answer
  // is 2pi - 5.5 = 0.78. The next case, 1.5, is already the shorter way.
  EXPECT_DOUBLE_EQ(TDraw2D::AngleDiff(0.5, 6.0), 2 * kPi - 5.5);
  EXPECT_DOUBLE_EQ(TDraw2D::AngleDiff(1.0, 2.5), 1.5);
  // SweepCCW goes from the first angle to the second with growing angle and adds a full turn when
  // the difference is negative: 0.5 - 1.0 = -0.5 becomes 2pi - 0.5.
  EXPECT_DOUBLE_EQ(TDraw2D::SweepCCW(1.0, 0.5), 2 * kPi - 0.5);
  EXPECT_DOUBLE_EQ(TDraw2D::SweepCCW(0.5, 1.0), 0.5);
  // The flag picks the order of subtraction and the result is wrapped to a positive sweep. With
  // true it is end - start, 1 - 5 = -4, so 2pi - 4; with false it is start - end, again -4 for the
  // pair (1, 5); and (1, 5, true) is simply 4.
  EXPECT_DOUBLE_EQ(TDraw2D::ArcSweep(5, 1, true), 2 * kPi - 4);
  EXPECT_DOUBLE_EQ(TDraw2D::ArcSweep(1, 5, false), 2 * kPi - 4);
  EXPECT_DOUBLE_EQ(TDraw2D::ArcSweep(1, 5, true), 4);
  // The parameter is the distance travelled from the start in the arc's direction. Going from 0 to
  // pi/2 against the growing angle takes 3pi/2, with it pi/2. The 123 is an end angle that has no
  // part in either expected value.
  EXPECT_DOUBLE_EQ(TDraw2D::ArcParam(0, 123, false, kPi / 2), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(TDraw2D::ArcParam(0, 123, true, kPi / 2), kPi / 2);

  struct Contains { double s, e, f; bool cw, want; };
  // With cw the arc runs from s to e by growing angle, without it by falling angle. From 1 to 2
  // without cw passes 0, so 0.5 is inside and 1.5 is not; from 2 to 1 with cw passes 2pi, so 1.5
  // is outside. Both end angles count as inside, as the rows with f equal to s or e show.
  for (const Contains& c : {Contains{1, 2, 1.5, true, true}, Contains{1, 2, 1.5, false, false},
                            Contains{2, 1, 1.5, true, false}, Contains{1, 2, 1, true, true},
                            Contains{1, 2, 2, false, true}, Contains{1, 2, 0.5, false, true}})
    EXPECT_EQ(TDraw2D::ArcContainsAngle(c.s, c.e, c.f, c.cw), c.want) << c.s << " " << c.e << " " << c.f;

  struct Within { double a, s, e; bool want; };
  // This test takes no direction: the arc always runs from s to e by growing angle and passes 0
  // when s is larger. From 3pi/2 to pi/2 therefore contains 0, while from pi/2 to 3pi/2 does not.
  for (const Within& c : {Within{0, 3 * kPi / 2, kPi / 2, true}, Within{kPi, kPi / 2, 3 * kPi / 2, true},
                          Within{0, kPi / 2, 3 * kPi / 2, false}, Within{1, 0.5, 1.5, true},
                          Within{2, 0.5, 1.5, false}})
    EXPECT_EQ(TDraw2D::IsAngleWithinArc(c.a, c.s, c.e), c.want) << c.a << " " << c.s << " " << c.e;
}

// ---- Circles and arcs ----------------------------------------------------------------------------

TEST(Draw2DCircles, TwoAndThreePoints) {
  int64_t cx = kSentinel, cy = kSentinel, r = kSentinel;
  // The two points are the ends of a diameter, so the exact centre is (1.5, 0) and the exact
  // radius 1.5.
  EXPECT_TRUE(TDraw2D::CircleTwoPoints(0, 0, 3, 0, cx, cy, r));
  EXPECT_EQ(cx, 2);  // 1.5 to the even neighbour
  EXPECT_EQ(cy, 0);
  EXPECT_EQ(r, 2);
  float fx = -1, fy = -1, fr = -1;
  EXPECT_TRUE(TDraw2D::CircleTwoPoints(0, 0, 3, 0, fx, fy, fr));
  EXPECT_EQ(fx, 1.5f);
  EXPECT_EQ(fr, 2.0f);  // a whole number, from the Single centre

  // A right angle at the origin puts the centre on the middle of the opposite side, (1, 1). The
  // exact radius is 1.41, and the integer result 1 is that value rounded.
  EXPECT_TRUE(TDraw2D::CircleThreePoints(0, 0, 2, 0, 0, 2, cx, cy, r));
  EXPECT_EQ(cx, 1);
  EXPECT_EQ(cy, 1);
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(TDraw2D::CircleThreePoints(0, 0, 2, 0, 0, 2, fx, fy, fr));
  EXPECT_EQ(fx, 1.0f);
  EXPECT_EQ(fy, 1.0f);
  // The result is 1 and not 1.41: the float overload rounds the radius too, although it keeps a
  // fractional centre. ArcThreePoints below behaves differently.
  EXPECT_EQ(fr, 1.0f);

  // Collinear: false, and the caller's values stay.
  cx = cy = r = kSentinel;
  // The earlier calls wrote real results, so the outputs are reset before the refusals; otherwise
  // an untouched value could not be told from an old one.
  fx = fy = fr = -1;
  EXPECT_FALSE(TDraw2D::CircleThreePoints(0, 0, 5, 5, 10, 10, cx, cy, r));
  EXPECT_FALSE(TDraw2D::CircleThreePoints(0, 0, 5, 5, 10, 10, fx, fy, fr));
  // Three equal points count as collinear.
  EXPECT_FALSE(TDraw2D::CircleThreePoints(3, 3, 3, 3, 3, 3, cx, cy, r));
  EXPECT_EQ(cx, kSentinel);
  EXPECT_EQ(r, kSentinel);
  EXPECT_EQ(fr, -1.0f);

  // A radius that rounds to 0 is reported as false with the outputs written.
  EXPECT_FALSE(TDraw2D::CircleThreePoints(0, 0, 0.4, 0, 0, 0.4, cx, cy, r));
  // r still held the sentinel from the refusals above, so a 0 here proves that this call wrote it.
  // The exact radius is 0.2 * Sqrt(2) = 0.28. A caller cannot conclude from false alone that its
  // values were kept.
  EXPECT_EQ(r, 0);
}

TEST(Draw2DCircles, ArcThreePointsTable) {
  // The angles are in radians with y pointing down, so a clockwise arc has growing angles and a
  // positive sweep, and a counterclockwise one has a negative sweep.
  struct Case { int64_t x1, y1, x2, y2, x3, y3, cx, cy, r; bool cw; double start, end, sweep; };
  // First row: from (0, 0) at angle pi through (10, 10) at pi/2 to (20, 0) at 0 the angle falls,
  // so cw is false and the sweep -pi. The middle point alone decides this: rows two and four share
  // their ends and differ only there. The last row passes angle 0, so its sweep is +pi although
  // the end pi/2 is smaller than the start 3pi/2.
  const Case cases[] = {
      {0, 0, 10, 10, 20, 0, 10, 0, 10, false, kPi, 0, -kPi},
      {10, 0, 0, 10, -10, 0, 0, 0, 10, true, 0, kPi, kPi},
      {-10, 0, 0, 10, 10, 0, 0, 0, 10, false, kPi, 0, -kPi},
      {10, 0, 0, -10, -10, 0, 0, 0, 10, false, 0, kPi, -kPi},
      {0, -10, 10, 0, 0, 10, 0, 0, 10, true, 3 * kPi / 2, kPi / 2, kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    // These stay unset on purpose of the contract: ASSERT_TRUE leaves the test when the call
    // refuses, so no unwritten value is read afterwards.
    int64_t cx, cy, r;
    double s, e, sw;
    bool cw;
    ASSERT_TRUE(TDraw2D::ArcThreePoints(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, cx, cy, r, s, e, sw, cw));
    EXPECT_EQ(cx, c.cx);
    EXPECT_EQ(cy, c.cy);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(cw, c.cw);
    EXPECT_NEAR(s, c.start, 1e-12);
    EXPECT_NEAR(e, c.end, 1e-12);
    EXPECT_NEAR(sw, c.sweep, 1e-12);

    float fx, fy, fr;
    // The float overload runs over the same table and reuses the angle variables. The table's
    // centres and radii are whole numbers, so exact comparison is possible.
    ASSERT_TRUE(TDraw2D::ArcThreePoints(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, fx, fy, fr, s, e, sw, cw));
    EXPECT_EQ(fx, static_cast<float>(c.cx));
    EXPECT_EQ(fr, static_cast<float>(c.r));
    EXPECT_EQ(cw, c.cw);
    EXPECT_NEAR(sw, c.sweep, 1e-12);
  }
  // The Single overload keeps a fractional centre; the Int64 one rounds it and measures from there.
  float fx, fy, fr;
  double s, e, sw;
  bool cw;
  // The centre is equally far from (0, 0) and (3, 0), so x = 1.5; equal distance to (1, 1) then
  // gives 2.25 + y^2 = 0.25 + (1 - y)^2, so y = -0.5. The squared radius is 2.25 + 0.25 = 2.5, and
  // it is returned unrounded.
  ASSERT_TRUE(TDraw2D::ArcThreePoints(0, 0, 1, 1, 3, 0, fx, fy, fr, s, e, sw, cw));
  EXPECT_EQ(fx, 1.5f);
  EXPECT_EQ(fy, -0.5f);
  EXPECT_FLOAT_EQ(fr, std::sqrt(2.5f));

  int64_t cx = kSentinel, cy = kSentinel, r = kSentinel;
  // Values that no arc here produces, with cw set to true, let the checks below see whether a
  // refusal touched the angles or the flag.
  s = e = sw = -9;
  cw = true;
  EXPECT_FALSE(TDraw2D::ArcThreePoints(0, 0, 5, 5, 10, 10, cx, cy, r, s, e, sw, cw));
  // Two equal points leave the circle undetermined even though the third one differs.
  EXPECT_FALSE(TDraw2D::ArcThreePoints(4, 4, 4, 4, 9, 9, cx, cy, r, s, e, sw, cw));
  EXPECT_EQ(cx, kSentinel);
  EXPECT_EQ(sw, -9);
  EXPECT_TRUE(cw);
}

TEST(Draw2DCircles, LevelGaugeSegments) {
  // p is the fill level, from 0 for empty to 1 for full; from and move are the start angle and the
  // signed sweep of the filled part.
  struct Case { float p; bool radian, vert; float from, move; };
  const float pi = static_cast<float>(kPi);
  // At 0.75 the level line meets the circle at asin(2*0.75 - 1) = asin(0.5), 30 degrees above the
  // middle. The sweep starts at -30 degrees and covers 180 + 2*30 = 240 degrees through the
  // bottom, which is at +pi/2 because y points down. At 0.5 the lower half is described from the
  // other end, from pi by -pi. With radian false the same figures come in degrees, -90 and 360.
  const Case cases[] = {
      {1, true, false, -pi / 2, 2 * pi},  {0, true, false, pi / 2, 0},
      {0.5f, true, false, pi, -pi},       {0.75f, true, false, -static_cast<float>(std::asin(0.5)), pi + 2 * static_cast<float>(std::asin(0.5))},
      {1, false, false, -90, 360},        {0, true, true, 0, 0},
      {1.5f, true, false, -pi / 2, 2 * pi},  // overfilled shows full
      {-0.5f, true, false, pi / 2, 0},       // below empty shows empty
  };
  for (const Case& c : cases) {
    // 99 is not an expected result, so an output that was left unset fails both comparisons.
    float from = 99, move = 99;
    TDraw2D::AngleSegment(c.p, c.radian, c.vert, from, move);
    EXPECT_NEAR(from, c.from, 1e-5) << c.p;
    EXPECT_NEAR(move, c.move, 1e-5) << c.p;
  }
  float from, to;
  // ArcSegment returns the two end angles instead of a sweep. Full and empty both give equal ends
  // and differ only in where these lie: at the top, -pi/2, when full and at the bottom, pi/2, when
  // empty.
  TDraw2D::ArcSegment(1, false, from, to);
  EXPECT_NEAR(from, -kPi / 2, 1e-6);
  EXPECT_NEAR(to, -kPi / 2, 1e-6);
  TDraw2D::ArcSegment(0, false, from, to);
  EXPECT_NEAR(from, kPi / 2, 1e-6);
  EXPECT_NEAR(to, kPi / 2, 1e-6);
  // The vertical form at one half runs from -3pi/2, which is the bottom, through -pi on the left
  // to -pi/2 at the top: half a turn.
  TDraw2D::ArcSegment(0.5f, true, from, to);
  EXPECT_NEAR(from, -1.5 * kPi, 1e-6);
  EXPECT_NEAR(to, -kPi / 2, 1e-6);
  // A level far above 1 would take an arc sine outside its domain if it were used as it is. Only
  // the absence of NaN is required, not a particular angle.
  TDraw2D::ArcSegment(7.0f, false, from, to);
  EXPECT_FALSE(std::isnan(from) || std::isnan(to));
}

// ---- Intersections ----------------------------------------------------------------------------------

TEST(Draw2DIntersections, IntersectLinesTable) {
  // cross demands that the crossing lies within both segments; endLine decides whether a crossing
  // at an end point then counts.
  struct Case { int64_t x1, y1, x2, y2, x3, y3, x4, y4; bool cross, endLine, want; int64_t xi, yi; };
  // The outputs are written whenever the two lines are not parallel, even when the answer is
  // false: row two reports false but still delivers (5, 5). Parallel or zero-length lines keep the
  // caller's values. So the return value, not the outputs, has to be tested before using the
  // point.
  const Case cases[] = {
      {0, 0, 10, 10, 0, 10, 10, 0, true, false, true, 5, 5},
      {0, 0, 2, 2, 10, 0, 8, 2, true, true, false, 5, 5},   // would meet only when extended
      {0, 0, 2, 2, 10, 0, 8, 2, false, false, true, 5, 5},
      {0, 0, 10, 0, 10, 0, 10, 10, true, false, false, 10, 0},  // shared end point
      {0, 0, 10, 0, 10, 0, 10, 10, true, true, true, 10, 0},
      {0, 0, 10, 0, 0, 5, 10, 5, false, false, false, kSentinel, kSentinel},  // parallel
      {0, 0, 0, 0, 0, 5, 10, 5, false, false, false, kSentinel, kSentinel},   // zero-length line
      {0, 0, 1, 0, 0, 0, 3, 1, false, false, true, 0, 0},
      {0, 0, 4, 1, 0, 1, 4, 0, false, false, true, 2, 0},  // (2, 0.5): 0.5 to the even neighbour
  };
  for (const Case& c : cases) {
    // Fresh sentinels for each row keep a result of the previous row from passing as this one's.
    int64_t xi = kSentinel, yi = kSentinel;
    EXPECT_EQ(TDraw2D::IntersectLines(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, c.cross, c.endLine, xi, yi),
              c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(xi, c.xi);
    EXPECT_EQ(yi, c.yi);
  }
}

TEST(Draw2DIntersections, LineCrossCircleAssignsOnlyWhatItReports) {
  Quad q;
  // The crossings are ordered along the line with the one farther in its direction first, so
  // travelling from (0, 0) to (10, 0) gives (8, 0) before (2, 0).
  EXPECT_EQ(TDraw2D::LineCrossCircle(0, 0, 10, 0, 5, 0, 3, q.x1, q.y1, q.x2, q.y2), 2);
  EXPECT_EQ(q, Q(8, 0, 2, 0));
  q = Quad{};
  // The distance from the centre to the line equals the radius, 3. One crossing is reported and
  // the second pair is left alone.
  EXPECT_EQ(TDraw2D::LineCrossCircle(0, 0, 10, 0, 5, 3, 3, q.x1, q.y1, q.x2, q.y2), 1);  // tangent
  EXPECT_EQ(q, Q(5, 0, kSentinel, kSentinel));
  // Missing the circle by less than the near-tangent margin: both outputs at the closest point.
  q = Quad{};
  EXPECT_EQ(TDraw2D::LineCrossCircle(0, 0, 10, 0, 5, 10, 3, q.x1, q.y1, q.x2, q.y2), 0);
  EXPECT_EQ(q, Quad{});
  // The line misses the circle by 1, 4 against a radius of 3, and this is still taken as touching.
  // Unlike the exact tangent above, both pairs receive the point, so a caller can tell neither
  // case from the outputs without the count.
  EXPECT_EQ(TDraw2D::LineCrossCircle(0, 0, 10, 0, 5, 4, 3, q.x1, q.y1, q.x2, q.y2), 1);
  EXPECT_EQ(q, Q(5, 0, 5, 0));
  // The same shortfall of 1 counts at a radius of 1000.
  EXPECT_EQ(TDraw2D::LineCrossCircle(0, 0, 10000, 0, 5000, 1001, 1000, q.x1, q.y1, q.x2, q.y2), 1);
  EXPECT_EQ(q, Q(5000, 0, 5000, 0));
  q = Quad{};
  EXPECT_EQ(TDraw2D::LineCrossCircle(0, 0, 10, 0, 5, 0, 0, q.x1, q.y1, q.x2, q.y2), 1);  // through r = 0
  EXPECT_EQ(TDraw2D::LineCrossCircle(0, 0, 10, 0, 5, 1, 0, q.x1, q.y1, q.x2, q.y2), 0);
  EXPECT_EQ(TDraw2D::LineCrossCircle(3, 3, 3, 3, 3, 3, 5, q.x1, q.y1, q.x2, q.y2), 0);  // zero length
  // The two calls before this one report nothing, so the values still come from the call with r =
  // 0 through the centre. One comparison covers the three.
  EXPECT_EQ(q, Q(5, 0, kSentinel, kSentinel));
}

// The line's first point near one end of the range and the circle near the other: the offsets
// from that point to the crossings exceed the Int64 range, the crossings themselves need not. A
// crossing beyond the range is not reported; stopped at the bound it would lie on neither outline.
TEST(Draw2DIntersections, CrossingsFarFromTheLinesFirstPointOrBeyondTheRange) {
  // The largest Int64 is just below 8u, that is 16h, and the smallest is exactly -8u. The
  // multiples in the table are chosen around these bounds.
  constexpr int64_t u = int64_t{1} << 60, h = u / 2;
  struct Case { int64_t x1, y1, x2, y2, cx, cy, r; int count; Quad want; };
  // First row: from 4u the crossing at -6u is an offset of -10u, too large for Int64, although -6u
  // itself fits. In the last two rows the centre lies at 15h with radius 2h, so the crossings are
  // at 13h, which fits, and at 17h, which passes 16h and is dropped from the count. The crossings
  // may lie far outside the two given points: the line counts as unbounded.
  const Case cases[] = {
      {4 * u, 0, 3 * u, 0, -5 * u, 0, u, 2, Q(-6 * u, 0, -4 * u, 0)},    // offsets -10u and -8u along x
      {0, -4 * u, 0, -3 * u, 0, 5 * u, u, 2, Q(0, 6 * u, 0, 4 * u)},     // the same along y, upwards
      {4 * u, 7, 3 * u, 7, -6 * u, 7, u, 2, Q(-7 * u, 7, -5 * u, 7)},    // both offsets beyond the range
      {4 * u, 0, 3 * u, 0, -15 * h, 0, u, 1, Q(-13 * h, 0, kSentinel, kSentinel)},  // -17h lies beyond
      {0, 0, 1, 0, 15 * h, 0, u, 1, Q(13 * h, 0, kSentinel, kSentinel)},            // 17h lies beyond
  };
  for (const Case& c : cases) {
    Quad q;
    EXPECT_EQ(TDraw2D::LineCrossCircle(c.x1, c.y1, c.x2, c.y2, c.cx, c.cy, c.r, q.x1, q.y1, q.x2, q.y2), c.count)
        << c.x1 << "," << c.y1 << " centre " << c.cx << "," << c.cy;
    EXPECT_EQ(q, c.want) << c.x1 << "," << c.y1 << " centre " << c.cx << "," << c.cy;
  }
  // Two circles crossing at (1.5u, 9u), beyond the range, and (1.5u, 5u): the one within fills
  // both outputs.
  Quad q;
  // The centres are 3u apart and the radii are 2.5u, so the base is 1.5u and the height Sqrt(6.25
  // - 2.25)u = 2u. That puts the crossings at y = 7u + 2u = 9u, beyond the bound of 8u, and at 5u.
  EXPECT_EQ(TDraw2D::CircleCrossCircle(0, 7 * u, 5 * h, 3 * u, 7 * u, 5 * h, q.x1, q.y1, q.x2, q.y2), 1);
  EXPECT_EQ(q, Q(3 * h, 5 * u, 3 * h, 5 * u));
}

// Segments through a corner at every split a : b of their length, so that t = a / (a + b) is
// mostly not a binary fraction. One that enters through the corner and ends inside, and one that
// only grazes the corner, both report the corner once, for every corner of small, flat and
// far-off rectangles.
TEST(Draw2DIntersections, LineCrossRectCornerTable) {
  struct Rect { int64_t x1, y1, x2, y2; };
  // The last rectangle is only 1 high, so no segment of whole numbers can end strictly inside it
  // and only the grazing check runs for it. The one near 10^9 makes absolute rounding errors
  // larger than they are near the origin.
  const Rect rects[] = {{2, -6, 5, -2}, {0, 0, 20, 10}, {-7, 3, 50, 300},
                        {1000000002, -1000000006, 1000000805, -1000000002}, {-90000, 40, -3, 41}};
  struct Split { int64_t a, b, p, q; };  // P1 = C - a u, P2 = C + b u, u = (p, q) up to signs
  // The splits give t = 6/7, 1/7, 2/7, 4/7, 1/3, 5/6, 10/11 and 3/13, which are rounded as
  // doubles, and 7/8 and 1/2, which are exact. A routine that compares two rounded crossings for
  // equality could report the corner twice for the former.
  const Split splits[] = {{6, 1, 1, 1}, {1, 6, 1, 1}, {2, 5, 1, 1}, {4, 3, 1, 1}, {1, 2, 3, 1},
                          {5, 1, 1, 1}, {7, 1, 1, 1}, {10, 1, 3, 7}, {1, 1, 1, 1}, {3, 10, 1, 1}};
  for (const Rect& r : rects) {
    const int64_t w = std::abs(r.x2 - r.x1), h = std::abs(r.y2 - r.y1);
    for (const int64_t cx : {r.x1, r.x2})
      for (const int64_t cy : {r.y1, r.y2}) {
        // The sign turns the positive step (p, q) towards the rectangle's interior, so one table
        // of splits serves each corner.
        const int64_t sx = cx == std::min(r.x1, r.x2) ? 1 : -1;  // towards the inside
        const int64_t sy = cy == std::min(r.y1, r.y2) ? 1 : -1;
        for (const Split& k : splits) {
          const int64_t ux = sx * k.p, uy = sy * k.q;
          SCOPED_TRACE(testing::Message() << "corner " << cx << "," << cy << " a=" << k.a << " b=" << k.b
                                          << " u=" << ux << "," << uy);
          // Both steps have to stay strictly below the width and the height. A segment that ended
          // on the opposite side or passed it would have a second crossing, and the expected count
          // of 1 would be wrong.
          if (k.b * k.p < w && k.b * k.q < h) {  // enters through the corner, ends strictly inside
            Quad q;
            // Example for the corner (2, -6) of the first rectangle and the split 6 : 1 : the
            // segment runs from (-4, -12) to (3, -5) and meets the left and the top side in the
            // same point.
            EXPECT_EQ(TDraw2D::LineCrossRect(cx - k.a * ux, cy - k.a * uy, cx + k.b * ux, cy + k.b * uy, r.x1,
                                             r.y1, r.x2, r.y2, q.x1, q.y1, q.x2, q.y2), 1);
            EXPECT_EQ(q, Q(cx, cy, kSentinel, kSentinel));
          }
          Quad g;  // grazes the corner: inwards along x, outwards along y
          // Reversing the y step keeps the segment outside except at the corner. For the same
          // corner and split it runs from (-4, 0) to (3, -7): left of the rectangle before (2, -6)
          // and above it afterwards.
          EXPECT_EQ(TDraw2D::LineCrossRect(cx - k.a * ux, cy + k.a * uy, cx + k.b * ux, cy - k.b * uy, r.x1,
                                           r.y1, r.x2, r.y2, g.x1, g.y1, g.x2, g.y2), 1);
          EXPECT_EQ(g, Q(cx, cy, kSentinel, kSentinel));
        }
      }
  }
}

TEST(Draw2DIntersections, EllipseRectAndCircles) {
  Quad q;
  // The last two size arguments are the half axes, 20 along x and 10 along y, so the line y = 0
  // crosses at x = 20 and x = -20, the farther one in its direction first, as for circles.
  EXPECT_EQ(TDraw2D::LineCrossEllipse(-50, 0, 50, 0, 0, 0, 20, 10, q.x1, q.y1, q.x2, q.y2), 2);
  EXPECT_EQ(q, Q(20, 0, -20, 0));
  q = Quad{};
  // y = 10 touches the lowest point of the ellipse on screen: one crossing, second pair untouched.
  EXPECT_EQ(TDraw2D::LineCrossEllipse(-50, 10, 50, 10, 0, 0, 20, 10, q.x1, q.y1, q.x2, q.y2), 1);
  EXPECT_EQ(q, Q(0, 10, kSentinel, kSentinel));
  // A zero half axis yields no crossing at all, even though the line passes through the centre.
  EXPECT_EQ(TDraw2D::LineCrossEllipse(-50, 0, 50, 0, 0, 0, 0, 10, q.x1, q.y1, q.x2, q.y2), 0);

  // A segment through the corner (0, 0) of the rectangle reports the corner once.
  q = Quad{};
  EXPECT_EQ(TDraw2D::LineCrossRect(-5, -5, 5, 5, 0, 0, 20, 10, q.x1, q.y1, q.x2, q.y2), 1);
  EXPECT_EQ(q, Q(0, 0, kSentinel, kSentinel));
  // The rectangle is given with its corners exchanged, and the left side is still reported before
  // the right: the order follows the geometry, not the order of the arguments.
  EXPECT_EQ(TDraw2D::LineCrossRect(-5, 5, 25, 5, 20, 10, 0, 0, q.x1, q.y1, q.x2, q.y2), 2);
  EXPECT_EQ(q, Q(0, 5, 20, 5));  // left side, then right side
  EXPECT_EQ(TDraw2D::LineCrossRect(10, -5, 10, 20, 0, 0, 20, 10, q.x1, q.y1, q.x2, q.y2), 2);
  EXPECT_EQ(q, Q(10, 0, 10, 10));  // top, then bottom
  // A segment wholly inside meets no side; the routine looks for crossings with the outline, not
  // for overlap with the area.
  EXPECT_EQ(TDraw2D::LineCrossRect(5, 5, 6, 6, 0, 0, 20, 10, q.x1, q.y1, q.x2, q.y2), 0);

  // Through the corner (2, -2) at t = 6/7, which has no exact binary value: the corner once.
  q = Quad{};
  EXPECT_EQ(TDraw2D::LineCrossRect(-4, 4, 3, -3, 2, -6, 5, -2, q.x1, q.y1, q.x2, q.y2), 1);
  EXPECT_EQ(q, Q(2, -2, kSentinel, kSentinel));

  q = Quad{};
  // The centres are 21 apart and the radii add up to 20. The gap of 1 is still taken as touching,
  // at the middle of the gap, and both pairs receive the point.
  EXPECT_EQ(TDraw2D::CircleCrossCircle(0, 0, 10, 21, 0, 10, q.x1, q.y1, q.x2, q.y2), 1);
  EXPECT_EQ(q, Q(10, 0, 10, 0));  // base 10.5 to the even neighbour
  // Base 8/2 = 4 and height Sqrt(25 - 16) = 3 give (4, 3) and (4, -3).
  EXPECT_EQ(TDraw2D::CircleCrossCircle(0, 0, 5, 8, 0, 5, q.x1, q.y1, q.x2, q.y2), 2);
  EXPECT_EQ(q, Q(4, 3, 4, -3));
  q = Quad{};
  // A gap of 3 is too wide to count as touching, and equal circles on one centre have no distinct
  // crossings. Both leave the outputs alone, which the comparison with Quad{} checks for the two
  // calls together.
  EXPECT_EQ(TDraw2D::CircleCrossCircle(0, 0, 10, 23, 0, 10, q.x1, q.y1, q.x2, q.y2), 0);
  EXPECT_EQ(TDraw2D::CircleCrossCircle(0, 0, 10, 0, 0, 10, q.x1, q.y1, q.x2, q.y2), 0);  // same centre
  EXPECT_EQ(q, Quad{});

  double a = -1, b = -1, c = -1, d = -1;
  // This double version has a wider margin than CircleCrossCircle: a gap of 24 - 20 = 4 is still
  // one contact, at x = 12, while the gap of 6 in the last call is none.
  EXPECT_EQ(TDraw2D::CircleCircleIntersections(0, 0, 10, 24, 0, 10, a, b, c, d), 1);  // within 5
  EXPECT_DOUBLE_EQ(a, 12);
  // The same circles give two crossings in CircleCrossCircle above. Here a height below the margin
  // of 5 merges them into one, so the two routines cannot be exchanged freely.
  EXPECT_EQ(TDraw2D::CircleCircleIntersections(0, 0, 5, 8, 0, 5, a, b, c, d), 1);  // h = 3 < 5
  // Ten times larger, the height is Sqrt(2500 - 1600) = 30 and the crossings stay apart.
  EXPECT_EQ(TDraw2D::CircleCircleIntersections(0, 0, 50, 80, 0, 50, a, b, c, d), 2);
  EXPECT_DOUBLE_EQ(a, 40);
  EXPECT_DOUBLE_EQ(b, 30);
  EXPECT_DOUBLE_EQ(d, -30);
  EXPECT_EQ(TDraw2D::CircleCircleIntersections(0, 0, 10, 26, 0, 10, a, b, c, d), 0);
}

TEST(Draw2DIntersections, PerpendicularFootAndSide) {
  // cross asks for the foot to lie within the segment; without it the line counts as unbounded.
  // The outputs are 32 bits wide while the inputs have 64.
  struct Case { int64_t x1, y1, x2, y2, px, py; bool cross, want; int32_t xi, yi; };
  const int32_t S = 4242;
  // Whether false keeps the outputs depends on the line. An axis-parallel line with the foot
  // beyond its end, or with the point already on it, leaves S in place; the slanted line writes
  // the foot (20, 20) and then answers false. In the last row the exact foot is near (0, 7), but x
  // is rounded to 0 first and y = 10^12 * 0 = 0 follows from it.
  const Case cases[] = {
      {0, 0, 0, 10, 5, 4, true, true, 0, 4},    {0, 0, 0, 10, 0, 4, false, false, S, S},
      {0, 0, 0, 10, 5, 14, true, false, S, S},  {0, 0, 10, 0, 4, 5, true, true, 4, 0},
      {0, 0, 10, 0, 4, 0, false, false, S, S},  {0, 0, 10, 10, 0, 10, true, true, 5, 5},
      {0, 0, 10, 10, 30, 10, true, false, 20, 20},  // outside: false, outputs kept assigned
      {0, 0, 10, 10, 30, 10, false, true, 20, 20},  {3, 3, 3, 3, 7, 1, false, true, 3, 1},  // zero length: vertical
      {0, 0, 1000000000000, 1, 5, 7, false, true, 5, 0},  // nearly horizontal slope
      {0, 0, 1, 1000000000000, 5, 7, false, true, 0, 0},  // nearly vertical: yi from the rounded xi
  };
  for (const Case& c : cases) {
    int32_t xi = S, yi = S;
    EXPECT_EQ(TDraw2D::LinePerpenFromPoint(c.x1, c.y1, c.x2, c.y2, c.px, c.py, c.cross, xi, yi), c.want)
        << c.x2 << "," << c.y2 << " p " << c.px << "," << c.py;
    EXPECT_EQ(xi, c.xi);
    EXPECT_EQ(yi, c.yi);
  }
  // True means above a line that is not vertical, where y is smaller, and right of a vertical one.
  // A point exactly on the line is not on that side, so the answer is false.
  EXPECT_TRUE(TDraw2D::PosPoint(0, 5, 10, 5, 3, 4));
  EXPECT_FALSE(TDraw2D::PosPoint(0, 5, 10, 5, 3, 5));
  EXPECT_TRUE(TDraw2D::PosPoint(5, 0, 5, 10, 6, 0));
  EXPECT_TRUE(TDraw2D::PosPoint(0, 0, 10, 10, 5, 4));
  EXPECT_FALSE(TDraw2D::PosPoint(0, 0, 10, 10, 5, 6));
}

// ---- Shapes against rectangles and hit tests -------------------------------------------------------

TEST(Draw2DHits, ShapesAgainstRectangles) {
  const TQZLRect r{0, 0, 100, 50};
  EXPECT_TRUE(TDraw2D::RectangleIntersectLine(50, 25, 500, 500, r));  // one end inside
  EXPECT_TRUE(TDraw2D::RectangleIntersectLine(-10, 25, 110, 30, r));
  // The segment and the rectangle overlap in their bounding boxes, but on y = x - 110 the height
  // is already -10 at x = 100. A test of the boxes alone would answer true.
  EXPECT_FALSE(TDraw2D::RectangleIntersectLine(90, -20, 130, 20, r));  // passes the corner region
  EXPECT_TRUE(TDraw2D::RectangleIntersectLine(-10, 50, 200, 50, r));   // along the bottom edge
  EXPECT_FALSE(TDraw2D::RectangleIntersectLine(-10, 51, 200, 51, r));
  EXPECT_TRUE(TDraw2D::RectangleIntersectLine(100, -10, 100, 80, r));
  // The edges at x = 100 and y = 50 belong to the rectangle in this test; one unit further out
  // misses it.
  EXPECT_FALSE(TDraw2D::RectangleIntersectLine(101, -10, 101, 80, r));
  EXPECT_FALSE(TDraw2D::RectangleIntersectLine(200, 200, 200, 200, r));

  // Arc about (0, 0), radius 100, running clockwise on screen from 0 to pi/2 (the lower right).
  EXPECT_TRUE(TDraw2D::ArcIntersectsRect(0, 0, 100, 0, kPi / 2, TQZLRect{60, 60, 90, 90}));
  // The circle does pass through this rectangle, but in the upper right, which the arc does not
  // cover. The answer must depend on the angles too.
  EXPECT_FALSE(TDraw2D::ArcIntersectsRect(0, 0, 100, 0, kPi / 2, TQZLRect{60, -90, 90, -60}));
  EXPECT_TRUE(TDraw2D::ArcIntersectsRect(0, 0, 100, 0, kPi / 2, TQZLRect{90, -10, 110, 10}));  // end point
  // The start 3pi/2 is larger than the end pi/2, so the arc passes angle 0 and covers the whole
  // right half. The rectangle's corners are given in reverse and still work.
  EXPECT_TRUE(TDraw2D::ArcIntersectsRect(0, 0, 100, 3 * kPi / 2, kPi / 2, TQZLRect{90, -60, 60, -90}));  // crosses 0
  // A rectangle wholly inside the circle is not touched: the arc is a curve, not a sector.
  EXPECT_FALSE(TDraw2D::ArcIntersectsRect(0, 0, 100, 0, kPi / 2, TQZLRect{10, 10, 20, 20}));
  // 60^2 + 80^2 = 100^2, so this rectangle without size lies exactly on the arc; at (61, 80) the
  // distance is 100.6.
  EXPECT_TRUE(TDraw2D::ArcIntersectsRect(0, 0, 100, 0, kPi / 2, TQZLRect{60, 80, 60, 80}));  // a point on the arc
  EXPECT_FALSE(TDraw2D::ArcIntersectsRect(0, 0, 100, 0, kPi / 2, TQZLRect{61, 80, 61, 80}));

  // The corner (15, 0) lies inside the ellipse. In the next case the nearest corner (15, 8) gives
  // 225/400 + 64/100 = 1.2, more than 1, so it is outside.
  EXPECT_TRUE(TDraw2D::EllipseIntersectsRect(0, 0, 20, 10, TQZLRect{15, 0, 40, 40}));
  EXPECT_FALSE(TDraw2D::EllipseIntersectsRect(0, 0, 20, 10, TQZLRect{15, 8, 40, 40}));
  // A negative half axis means no ellipse, even when the rectangle surrounds the centre.
  EXPECT_FALSE(TDraw2D::EllipseIntersectsRect(0, 0, -20, 10, TQZLRect{-5, -5, 5, 5}));
  // With both half axes 0 the ellipse is its centre, and x = 10 on the right edge no longer
  // counts. This differs from RectangleIntersectLine, where the edge belongs to the rectangle. The
  // next case moves the centre to x = 9 and reverses the corners.
  EXPECT_FALSE(TDraw2D::EllipseIntersectsRect(10, 5, 0, 0, TQZLRect{0, 0, 10, 10}));  // half-open
  EXPECT_TRUE(TDraw2D::EllipseIntersectsRect(9, 5, 0, 0, TQZLRect{10, 10, 0, 0}));
  // A zero vertical half axis leaves the segment from -20 to 20 at y = 5, so a rectangle that
  // starts at x = 21 is missed.
  EXPECT_TRUE(TDraw2D::EllipseIntersectsRect(0, 5, 20, 0, TQZLRect{15, 0, 40, 10}));  // flat ellipse
  EXPECT_FALSE(TDraw2D::EllipseIntersectsRect(0, 5, 20, 0, TQZLRect{21, 0, 40, 10}));
  // The centre plus the half axis would pass the Int64 range; the routine answers false instead of
  // working with a wrapped bound.
  EXPECT_FALSE(TDraw2D::EllipseIntersectsRect(INT64_MAX, 0, 5, 5, TQZLRect{0, 0, 10, 10}));  // overflow
}

TEST(Draw2DHits, GapTests) {
  // The gap reaches to both sides of the outline and includes its bounds: with radius 10 and gap
  // 2, the distances 8 and 12 are both hits.
  EXPECT_TRUE(TDraw2D::PointOnCircle(0, 0, 10, 8, 0, 2));
  EXPECT_TRUE(TDraw2D::PointOnCircle(0, 0, 10, 12, 0, 2));
  EXPECT_FALSE(TDraw2D::PointOnCircle(0, 0, 10, 5, 6, 2));  // distance 7.8
  EXPECT_TRUE(TDraw2D::PointInCircle(0, 0, 10, 0, 0, 0));
  // PointInCircle widens the disc by the gap, to 12, so 13 is outside.
  EXPECT_FALSE(TDraw2D::PointInCircle(0, 0, 10, 13, 0, 2));

  // Gap 3 uses the half gap 1: the band runs from radius 19 (excluded) to 21 (included).
  EXPECT_TRUE(TDraw2D::PointOnEllipse(0, 0, 20, 10, 21, 0, 3));
  EXPECT_FALSE(TDraw2D::PointOnEllipse(0, 0, 20, 10, 22, 0, 3));
  EXPECT_FALSE(TDraw2D::PointOnEllipse(0, 0, 20, 10, 19, 0, 3));
  // The half gap is added to each half axis, so the widened ellipse is 11 high and contains (0,
  // 11).
  EXPECT_TRUE(TDraw2D::PointOnEllipse(0, 0, 20, 10, 0, 11, 3));
  // 144/400 + 49/100 = 0.85 is inside; with y = 9 the sum is 0.36 + 0.81 = 1.17.
  EXPECT_TRUE(TDraw2D::PointInEllipse(0, 0, 20, 10, 12, 7));
  EXPECT_FALSE(TDraw2D::PointInEllipse(0, 0, 20, 10, 12, 9));

  // A distance equal to the gap is still a hit, here 3 against 3.
  EXPECT_TRUE(TDraw2D::PointInLine(0, 0, 100, 0, 50, 3, 3));
  EXPECT_FALSE(TDraw2D::PointInLine(0, 0, 100, 0, 50, 4, 3));
  EXPECT_FALSE(TDraw2D::PointInLine(0, 0, 100, 0, 104, 0, 3));  // beyond the end
  EXPECT_TRUE(TDraw2D::PointInLine(5, 5, 5, 5, 8, 5, 3));       // zero-length: distance to P1

  EXPECT_TRUE(TDraw2D::PointOnSegment(50, 2, 0, 0, 100, 0, 2.0));
  EXPECT_FALSE(TDraw2D::PointOnSegment(50, 3, 0, 0, 100, 0, 2.0));
  // Half rounds to the even neighbour, so 2.5 widens by 2, up to x = 102, and 103 is missed. In
  // the next case 3.5 widens by 4, up to 104, and the same point is a hit.
  EXPECT_FALSE(TDraw2D::PointOnSegment(103, 0, 0, 0, 100, 0, 2.5));  // widened by Round(2.5) = 2
  EXPECT_TRUE(TDraw2D::PointOnSegment(103, 0, 0, 0, 100, 0, 3.5));
  // (6, 7) lies 2.24 from (5, 5), more than the gap, and is still a hit: for a segment without
  // length the widened box decides, where the offsets 1 and 2 both fit.
  EXPECT_TRUE(TDraw2D::PointOnSegment(6, 7, 5, 5, 5, 5, 2.0));       // zero-length

  // At t = 1/2 the curve is (P1 + 3 P2 + 3 P3 + P4) / 8: x = (300 + 100)/8 = 50 and y = (300 +
  // 300)/8 = 75, exactly the probe. The next probe lies 5 below that point, outside the gap of 3.
  EXPECT_TRUE(TDraw2D::PointInBezier(0, 0, 0, 100, 100, 100, 100, 0, 50, 75, 1));
  EXPECT_FALSE(TDraw2D::PointInBezier(0, 0, 0, 100, 100, 100, 100, 0, 50, 80, 3));
  EXPECT_FALSE(TDraw2D::PointInBezier(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));  // strictly closer than 0

  EXPECT_TRUE(TDraw2D::CursorOnPos(10, 10, 12, 8, 3));
  // The offset has to be strictly smaller than the gap: 3 against 3 is a miss, unlike in
  // PointInLine.
  EXPECT_FALSE(TDraw2D::CursorOnPos(10, 10, 13, 10, 3));
  // Each axis is compared on its own. Both offsets are 2.9 and pass, although the straight
  // distance is 4.1.
  EXPECT_TRUE(TDraw2D::CursorOnPosS(10, 10, 3, 12.9f, 7.1f));
  EXPECT_FALSE(TDraw2D::CursorOnPosS(10, 10, 3, 13.0f, 10.0f));
}

// The sweep may be negative or positive (ArcThreePoints gives a positive one for clockwise arcs),
// and the covered range may pass angle 0.
TEST(Draw2DHits, PointInArcForEitherSweepAndAcrossZero) {
  // Rounding to whole coordinates moves the probe less than 1 off the circle, well within the gap
  // of 5, so only the angle decides the result.
  const auto at = [](double ang, int64_t& x, int64_t& y) {
    x = static_cast<int64_t>(std::nearbyint(1000 * std::cos(ang)));
    y = static_cast<int64_t>(std::nearbyint(1000 * std::sin(ang)));
  };
  struct Case { double start, sweep, probe; bool want; };
  // A negative sweep covers the angles below the start: from 3pi/2 by -pi/2 it covers pi to 3pi/2
  // and so contains 5pi/4. From 7pi/4 by pi/2 it passes 0, so both 6.0 and 0.1 are inside. From
  // pi/4 by -pi/2 it reaches -pi/4, and 6.0 is -0.28 and inside. A sweep of 0 still contains its
  // own start.
  const Case cases[] = {
      {3 * kPi / 2, -kPi / 2, 5 * kPi / 4, true},  {3 * kPi / 2, -kPi / 2, 7 * kPi / 4, false},
      {kPi, kPi / 2, 5 * kPi / 4, true},           {kPi, kPi / 2, 3 * kPi / 4, false},
      {7 * kPi / 4, kPi / 2, 0.1, true},           {7 * kPi / 4, kPi / 2, 6.0, true},
      {7 * kPi / 4, kPi / 2, kPi, false},          {kPi / 4, -kPi / 2, 6.0, true},
      {kPi / 4, -kPi / 2, 0.2, true},              {kPi / 4, -kPi / 2, 1.0, false},
      {0, 2 * kPi, 3.0, true},                     {kPi, 0, kPi, true},
  };
  for (const Case& c : cases) {
    int64_t x, y;
    at(c.probe, x, y);
    EXPECT_EQ(TDraw2D::PointInArc(0, 0, 1000, x, y, 5, c.start, c.sweep), c.want)
        << c.start << " " << c.sweep << " " << c.probe;
  }
  // The angle pi/2 is covered, but the distance is 900 against a radius of 1000, outside the gap
  // of 5.
  EXPECT_FALSE(TDraw2D::PointInArc(0, 0, 1000, 0, 900, 5, 0, kPi));  // off the radius

  // The arc that ArcThreePoints reports contains its own middle point, whichever way it turns.
  const int64_t pts[][6] = {{1000, 0, 0, 1000, -1000, 0}, {-1000, 0, 0, 1000, 1000, 0},
                            {0, -1000, 1000, 0, 0, 1000}, {0, 1000, 1000, 0, 0, -1000}};
  for (const auto& p : pts) {
    int64_t cx, cy, r;
    double s, e, sw;
    bool cw;
    ASSERT_TRUE(TDraw2D::ArcThreePoints(p[0], p[1], p[2], p[3], p[4], p[5], cx, cy, r, s, e, sw, cw));
    // The start and sweep go straight from one routine into the other, so both have to keep the
    // same sign convention for the sweep.
    EXPECT_TRUE(TDraw2D::PointInArc(cx, cy, r, p[2], p[3], 2, s, sw)) << p[0] << "," << p[1];
    // The centre is the origin in each row, so negating the middle point gives the opposite point
    // of the circle, in the middle of the half that the arc leaves out.
    EXPECT_FALSE(TDraw2D::PointInArc(cx, cy, r, -p[2], -p[3], 2, s, sw)) << p[0] << "," << p[1];
  }
}

TEST(Draw2DHits, DegenerateEllipsesAnswerWithoutDividingByZero) {
  // Zero radii: a segment along the other axis, or the centre alone.
  EXPECT_TRUE(TDraw2D::PointInEllipse(10, 10, 0, 5, 10, 14));
  // With a zero x axis only points with x = 10 and y within 5 of the centre count. This one is off
  // the axis; the next is on it but 6 away.
  EXPECT_FALSE(TDraw2D::PointInEllipse(10, 10, 0, 5, 11, 14));
  EXPECT_FALSE(TDraw2D::PointInEllipse(10, 10, 0, 5, 10, 16));
  EXPECT_TRUE(TDraw2D::PointInEllipse(10, 10, 5, 0, 6, 10));
  EXPECT_TRUE(TDraw2D::PointInEllipse(10, 10, 0, 0, 10, 10));
  EXPECT_FALSE(TDraw2D::PointInEllipse(10, 10, 0, 0, 10, 11));
  // An ellipse no wider than half the gap: every point of the widened ellipse is on the outline.
  EXPECT_TRUE(TDraw2D::PointOnEllipse(0, 0, 2, 20, 0, 0, 4));   // inner radius 0
  // Half the gap is 3, so the outer half axis is 1 + 3 = 4 and contains x = 3. The negative inner
  // one must not be squared into a hole: (-2)^2 would look like an inner radius of 2.
  EXPECT_TRUE(TDraw2D::PointOnEllipse(0, 0, 1, 20, 3, 0, 6));   // inner radius -2
  EXPECT_FALSE(TDraw2D::PointOnEllipse(0, 0, 1, 20, 5, 0, 6));  // outside the widened ellipse
  EXPECT_TRUE(TDraw2D::PointOnEllipse(0, 0, 0, 0, 0, 0, 0));    // a point ellipse, no gap
  // A gap of 1 has the half gap 0, so the ellipse stays a point and its neighbour is a miss.
  EXPECT_FALSE(TDraw2D::PointOnEllipse(0, 0, 0, 0, 1, 0, 1));
}

// ---- Extend, trim, join ---------------------------------------------------------------------------

TEST(Draw2DEdit, ExtendLines) {
  // The first line is the fixed boundary (0, 0)-(10, 0). Each row gives the segment to be
  // extended, and out is what comes back.
  struct Case { int64_t x3, y3, x4, y4; bool want; Quad out; };
  // The result puts the end that stays first and the new end last, so the second row comes back
  // with its ends exchanged. A segment that already crosses the boundary is refused rather than
  // shortened. In each refusal here the outputs receive the given segment, and the sentinels in q
  // would show it if they did not.
  const Case cases[] = {
      {5, 5, 5, 2, true, Q(5, 5, 5, 0)},    {5, 2, 5, 5, true, Q(5, 5, 5, 0)},
      {5, 5, 5, -5, false, Q(5, 5, 5, -5)},  {0, 5, 10, 5, false, Q(0, 5, 10, 5)},  // crosses; parallel
      {4, 4, 4, 4, false, Q(4, 4, 4, 4)},  // zero length
  };
  for (const Case& c : cases) {
    Quad q;
    EXPECT_EQ(TDraw2D::ExtendLines(0, 0, 10, 0, c.x3, c.y3, c.x4, c.y4, 0, 0, q.x1, q.y1, q.x2, q.y2), c.want);
    EXPECT_EQ(q, c.out) << c.x3 << "," << c.y3 << " " << c.x4 << "," << c.y4;
  }
}

TEST(Draw2DEdit, ExtendToCurvesAndRectangle) {
  Quad q;
  // The pick point (9, 0) is nearer to the second end, so that end grows to the near side of the
  // circle at x = 20 - 5 = 15.
  EXPECT_TRUE(TDraw2D::ExtendLineToCircle(20, 0, 5, 0, 0, 10, 0, 9, 0, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(0, 0, 15, 0));
  q = Quad{};
  // Picking near the first end makes the segment grow away from the circle, where there is nothing
  // to meet.
  EXPECT_FALSE(TDraw2D::ExtendLineToCircle(20, 0, 5, 0, 0, 10, 0, 1, 0, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(0, 0, 10, 0));  // failure leaves the unchanged segment
  EXPECT_TRUE(TDraw2D::ExtendLineToCircle(20, 0, 5, 0, 0, 10, 0, 5, 0, q.x1, q.y1, q.x2, q.y2));  // tie: P4
  EXPECT_EQ(q, Q(0, 0, 15, 0));
  EXPECT_FALSE(TDraw2D::ExtendLineToCircle(20, 0, 5, 3, 3, 3, 3, 5, 0, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(3, 3, 3, 3));

  // The segment lies inside the ellipse and grows outwards to its outline at x = 20.
  EXPECT_TRUE(TDraw2D::ExtendLineToEllipse(0, 0, 20, 10, 0, 0, 5, 0, 6, 0, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(0, 0, 20, 0));
  // A zero half axis is refused, and the unchanged segment is written.
  EXPECT_FALSE(TDraw2D::ExtendLineToEllipse(0, 0, 0, 10, 0, 0, 5, 0, 6, 0, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(0, 0, 5, 0));
  EXPECT_FALSE(TDraw2D::ExtendLineToEllipse(0, 0, 20, 10, 2, 2, 2, 2, 6, 0, q.x1, q.y1, q.x2, q.y2));

  // The pick point in the middle of the segment extends its first end.
  EXPECT_TRUE(TDraw2D::ExtendLineToRectangle(0, 0, 100, 50, 20, 20, 40, 20, 30, 20, q.x1, q.y1, q.x2, q.y2));
  // The first end moved and remains first: unlike ExtendLines this routine keeps the order of the
  // ends. A pick point in the middle goes to the first end here but to the second one for a
  // circle.
  EXPECT_EQ(q, Q(0, 20, 40, 20));
  EXPECT_TRUE(TDraw2D::ExtendLineToRectangle(100, 50, 0, 0, 20, 20, 40, 20, 39, 20, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(20, 20, 100, 20));
  // The segment lies right of the rectangle and grows further to the right; the side behind it is
  // not considered.
  EXPECT_FALSE(TDraw2D::ExtendLineToRectangle(0, 0, 100, 50, 120, 20, 140, 20, 139, 20, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(120, 20, 140, 20));
  EXPECT_FALSE(TDraw2D::ExtendLineToRectangle(0, 0, 100, 50, 7, 7, 7, 7, 0, 0, q.x1, q.y1, q.x2, q.y2));
}

TEST(Draw2DEdit, ExtendToPolylineAndArc) {
  const std::vector<TQZLPto> line{{0, 10}, {20, 10}};
  Quad q;
  // The pick point lies beyond the second end, so the segment grows downwards on screen from (5,
  // 5) to the edge at y = 10.
  EXPECT_TRUE(TDraw2D::ExtendLineToPolyline(line, 5, 1, 5, 5, 5, 6, false, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(5, 1, 5, 10));
  // A new point with a coordinate of 0 is refused, with the outputs already changed.
  const std::vector<TQZLPto> axis{{-10, 0}, {20, 0}};
  EXPECT_FALSE(TDraw2D::ExtendLineToPolyline(axis, 5, 5, 5, 2, 5, 1, false, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(5, 5, 5, 0));
  // The closing edge counts only with isClose.
  const std::vector<TQZLPto> open{{0, 30}, {0, 10}, {20, 10}, {20, 30}};
  // The open line is a U whose missing edge runs from (20, 30) back to (0, 30). It is the only
  // edge ahead of a segment that grows towards larger y from (10, 25).
  EXPECT_FALSE(TDraw2D::ExtendLineToPolyline(open, 10, 20, 10, 25, 10, 26, false, q.x1, q.y1, q.x2, q.y2));
  EXPECT_TRUE(TDraw2D::ExtendLineToPolyline(open, 10, 20, 10, 25, 10, 26, true, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(10, 20, 10, 30));
  // A single vertex has no edge to meet, not even a closing one.
  EXPECT_FALSE(TDraw2D::ExtendLineToPolyline(std::vector<TQZLPto>{{1, 1}}, 1, 2, 3, 4, 3, 4, true, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(1, 2, 3, 4));

  // The arc through (10, 0), (0, 10), (-10, 0) is the lower half on screen.
  EXPECT_TRUE(TDraw2D::ExtendLineToArc(10, 0, 0, 10, -10, 0, 3, 20, 3, 15, 3, 14, q.x1, q.y1, q.x2, q.y2));
  // At x = 3 the circle is at y = Sqrt(100 - 9) = 9.54, which rounds to 10.
  EXPECT_EQ(q, Q(3, 20, 3, 10));
  // The first crossing forward lies on the circle but not on the arc: false, the second is not tried.
  EXPECT_FALSE(TDraw2D::ExtendLineToArc(10, 0, 0, 10, -10, 0, 3, -20, 3, -15, 3, -14, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(3, -20, 3, -15));
  // Collinear points define no arc, so there is nothing to extend to.
  EXPECT_FALSE(TDraw2D::ExtendLineToArc(0, 0, 5, 5, 10, 10, 3, 20, 3, 15, 3, 14, q.x1, q.y1, q.x2, q.y2));
}

// The pick point keeps its meaning far from the origin (past 2^31 micrometres, at map scales):
// every figure moved by B gives the answer it gives at the origin, moved by B.
TEST(Draw2DEdit, PickPointsBeyondThirtyTwoBits) {
  using Call = std::function<bool(int64_t B, Quad& a, Quad& b)>;
  // Each entry builds its whole figure relative to B, so calling it with 0 gives the reference.
  // Only the join entries use the second Quad; for the others it stays at the sentinels.
  const std::vector<std::pair<const char*, Call>> calls = {
      {"circle, pick near the end", [](int64_t B, Quad& q, Quad&) {
         return TDraw2D::ExtendLineToCircle(B + 20, B, 5, B, B, B + 10, B, B + 9, B, q.x1, q.y1, q.x2, q.y2); }},
      {"circle, pick near the start", [](int64_t B, Quad& q, Quad&) {
         // The segment is given with its ends exchanged, so the pick point B + 9 now belongs to
         // the first end. Together with the entry above it covers both outcomes of the nearest-end
         // choice.
         return TDraw2D::ExtendLineToCircle(B + 20, B, 5, B + 10, B, B, B, B + 9, B, q.x1, q.y1, q.x2, q.y2); }},
      {"rectangle", [](int64_t B, Quad& q, Quad&) {
         return TDraw2D::ExtendLineToRectangle(B, B, B + 100, B + 50, B + 20, B + 20, B + 40, B + 20, B + 39, B + 20,
                                               q.x1, q.y1, q.x2, q.y2); }},
      {"polyline", [](int64_t B, Quad& q, Quad&) {
         const std::vector<TQZLPto> line{{B, B + 10}, {B + 20, B + 10}};
         return TDraw2D::ExtendLineToPolyline(line, B + 5, B + 1, B + 5, B + 5, B + 5, B + 6, false, q.x1, q.y1,
                                              q.x2, q.y2); }},
      {"polyline, pick near the start", [](int64_t B, Quad& q, Quad&) {
         const std::vector<TQZLPto> line{{B, B + 10}, {B + 20, B + 10}};
         return TDraw2D::ExtendLineToPolyline(line, B + 5, B + 5, B + 5, B + 1, B + 5, B + 6, false, q.x1, q.y1,
                                              q.x2, q.y2); }},
      {"arc", [](int64_t B, Quad& q, Quad&) {
         return TDraw2D::ExtendLineToArc(B + 10, B, B, B + 10, B - 10, B, B + 3, B + 20, B + 3, B + 15, B + 3, B + 14,
                                         q.x1, q.y1, q.x2, q.y2); }},
      {"lines", [](int64_t B, Quad& q, Quad&) {
         return TDraw2D::ExtendLines(B, B, B + 10, B, B + 5, B + 5, B + 5, B + 2, B, B, q.x1, q.y1, q.x2, q.y2); }},
      {"trim at arc, far end picked", [](int64_t B, Quad& q, Quad&) {
         return TDraw2D::TrimLineAtArc(B + 10, B, B, B + 10, B - 10, B, B, B, B, B + 20, B, B + 18, q.x1, q.y1, q.x2,
                                       q.y2); }},
      {"trim at arc, near end picked", [](int64_t B, Quad& q, Quad&) {
         return TDraw2D::TrimLineAtArc(B + 10, B, B, B + 10, B - 10, B, B, B, B, B + 20, B, B + 2, q.x1, q.y1, q.x2,
                                       q.y2); }},
      {"join", [](int64_t B, Quad& a, Quad& b) {
         return TDraw2D::JoinLines(B, B, B + 10, B, B + 20, B - 5, B + 20, B + 5, B + 2, B, B + 20, B + 4, a.x1, a.y1,
                                   a.x2, a.y2, b.x1, b.y1, b.x2, b.y2); }},
      {"join, other sides", [](int64_t B, Quad& a, Quad& b) {
         return TDraw2D::JoinLines(B, B, B + 10, B, B + 20, B - 5, B + 20, B + 5, B + 30, B, B + 20, B - 4, a.x1,
                                   a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2); }},
  };
  // An untouched Quad is returned as it is. Subtracting B from the sentinels would make it differ
  // from the untouched reference.
  const auto moved = [](Quad q, int64_t B) {
    return q == Quad{} ? q : Q(q.x1 - B, q.y1 - B, q.x2 - B, q.y2 - B);
  };
  for (const auto& [name, call] : calls) {
    Quad a0, b0;
    // The call at B = 0 supplies both the answer and the coordinates that the moved calls are
    // compared with, and the next line requires it to succeed, so a table entry that always fails
    // cannot pass.
    const bool near = call(0, a0, b0);
    EXPECT_TRUE(near) << name;
    // 3*10^9 lies between 2^31 and 2^32, 5*10^9 lies above 2^32 and 2^40 far beyond, so a cut to
    // signed or unsigned 32 bits would change the pick point in at least one of them.
    for (const int64_t B : {int64_t{3'000'000'000}, int64_t{5'000'000'000}, int64_t{1} << 40}) {
      Quad a, b;
      EXPECT_EQ(call(B, a, b), near) << name << " at " << B;
      EXPECT_EQ(moved(a, B), a0) << name << " at " << B;
      EXPECT_EQ(moved(b, B), b0) << name << " at " << B;
    }
  }
}

// An arc through points far beyond 2^40: its circle comes out in extended precision, without
// overflowing the 128-bit products of the exact form.
TEST(Draw2DEdit, ExtendToAnArcThroughFarPoints) {
  // R is about 2^61, so a squared coordinate is about 2^122 and the products of three such factors
  // in an exact circle formula no longer fit 128 bits.
  constexpr int64_t M = std::numeric_limits<int64_t>::max();
  constexpr int64_t R = M / 4;
  Quad q;
  // The lower half (on screen) of the circle of radius R about the origin; the segment below it
  // grows upwards to it.
  EXPECT_TRUE(TDraw2D::ExtendLineToArc(R, 0, 0, R, -R, 0, 3, M / 2, 3, M / 2 - M / 8, 3, M / 2 - M / 8 - 1, q.x1,
                                       q.y1, q.x2, q.y2));
  EXPECT_EQ(q.x1, 3);
  EXPECT_EQ(q.y1, M / 2);
  EXPECT_EQ(q.x2, 3);
  // Extended precision does not give the last digits, so the moved end is compared with a relative
  // tolerance of 10^-9, while the coordinates that do not move are compared exactly.
  EXPECT_NEAR(static_cast<double>(q.y2), static_cast<double>(R), 1e-9 * static_cast<double>(R));
  // A segment across the whole range grows to a line at its far edge (the side test's products
  // pass 2^128).
  EXPECT_TRUE(TDraw2D::ExtendLines(M, -10, M, 10, -M - 1, 0, M - 8, 0, 0, 0, q.x1, q.y1, q.x2, q.y2));
  // The pick point (0, 0) is nearer to the second end M - 8 than to -M - 1, by 9 units in about
  // 2^63, so the far end is the one that grows to x = M.
  EXPECT_EQ(q, Q(-M - 1, 0, M, 0));
  // A copy moved by the most negative distance to the other side saturates.
  int64_t x3 = 0, y3 = 0, x4 = 0, y4 = 0;
  // The side point (5, -5) asks for the copy above the line, so the distance is negated. The
  // negative of -2^63 is 2^63, one more than Int64 holds, and the copy stops at M.
  TDraw2D::DrawParalLine(0, 0, 10, 0, 5, -5, std::numeric_limits<int64_t>::min(), x3, y3, x4, y4);
  EXPECT_EQ(Q(x3, y3, x4, y4), Q(0, M, 10, M));
  // Collinear far points have no circle.
  EXPECT_FALSE(TDraw2D::ExtendLineToArc(-M, -M, 0, 0, M, M, 3, 20, 3, 15, 3, 14, q.x1, q.y1, q.x2, q.y2));
}

TEST(Draw2DEdit, TrimAtArcAndJoin) {
  Quad q;
  // The picked end is cut away: the line crosses the arc at (0, 10), the pick at y = 18 belongs to
  // the far end, and the part from (0, 0) remains. With the pick at y = 2 the other part remains.
  EXPECT_TRUE(TDraw2D::TrimLineAtArc(10, 0, 0, 10, -10, 0, 0, 0, 0, 20, 0, 18, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(0, 0, 0, 10));
  EXPECT_TRUE(TDraw2D::TrimLineAtArc(10, 0, 0, 10, -10, 0, 0, 0, 0, 20, 0, 2, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(0, 10, 0, 20));
  // A crossing 0.0008 rad beyond the arc's end still counts; 0.002 rad does not.
  const int64_t R = 100000;
  // The arc ends at (-R, 0). At y = -80 the crossing is 80/100000 = 0.0008 rad past that end, and
  // its x of -99999.97 rounds to -100000. The pick at -91000 removes the end at -90000.
  EXPECT_TRUE(TDraw2D::TrimLineAtArc(R, 0, 0, R, -R, 0, -110000, -80, -90000, -80, -91000, -80, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(-110000, -80, -100000, -80));
  EXPECT_FALSE(TDraw2D::TrimLineAtArc(R, 0, 0, R, -R, 0, -110000, -200, -90000, -200, -91000, -200, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(-110000, -200, -90000, -200));
  EXPECT_FALSE(TDraw2D::TrimLineAtArc(0, 0, 5, 5, 9, 9, 0, 0, 0, 20, 0, 18, q.x1, q.y1, q.x2, q.y2));
  // A segment without length cannot be cut; it comes back unchanged with false.
  EXPECT_FALSE(TDraw2D::TrimLineAtArc(10, 0, 0, 10, -10, 0, 4, 4, 4, 4, 0, 18, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(4, 4, 4, 4));

  Quad a, b;
  // The lines meet at (20, 0). In contrast to trimming, the picked side is kept: the first line
  // keeps (0, 0) and grows, the second keeps (20, 5) and loses its other half. Each result has the
  // kept end first and the meeting point second.
  EXPECT_TRUE(TDraw2D::JoinLines(0, 0, 10, 0, 20, -5, 20, 5, 2, 0, 20, 4, a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2));
  EXPECT_EQ(a, Q(0, 0, 20, 0));
  EXPECT_EQ(b, Q(20, 5, 20, 0));
  // Parallel lines never meet, so both segments are written back as they were given.
  EXPECT_FALSE(TDraw2D::JoinLines(0, 0, 10, 0, 0, 5, 10, 5, 2, 0, 20, 4, a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2));
  EXPECT_EQ(a, Q(0, 0, 10, 0));
  EXPECT_EQ(b, Q(0, 5, 10, 5));
}

// ---- Offsets ------------------------------------------------------------------------------------------

TEST(Draw2DOffsets, ParallelCopies) {
  Quad q;
  // A distance of 0 is refused without touching the outputs, so a caller must not read them after
  // false.
  EXPECT_FALSE(TDraw2D::DrawParallelLine(0, 0, 10, 0, 0, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Quad{});
  // The copy is moved along the perpendicular (-dy, dx): a line running right moves down on screen
  // by a positive distance, and one running down moves left, as the next case shows.
  EXPECT_TRUE(TDraw2D::DrawParallelLine(0, 0, 10, 0, 3, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(0, 3, 10, 3));
  EXPECT_TRUE(TDraw2D::DrawParallelLine(0, 0, 0, 10, 2, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(-2, 0, -2, 10));
  float a = 9, b = 9, c = 9, d = 9;
  // The direction (3, 4) has length 5, so the perpendicular of length 1 is (-0.8, 0.6), and the
  // second end becomes (3 - 0.8, 4 + 0.6).
  EXPECT_TRUE(TDraw2D::DrawParallelLine(0.f, 0.f, 3.f, 4.f, 1.f, a, b, c, d));
  EXPECT_FLOAT_EQ(a, -0.8f);
  EXPECT_FLOAT_EQ(b, 0.6f);
  EXPECT_FLOAT_EQ(c, 2.2f);

  EXPECT_FALSE(TDraw2D::DrawParallelLine(0.f, 0.f, 3.f, 4.f, 0.f, a, b, c, d));

  // The side comes from the point (5, -4), which lies above the line, so the positive distance 3
  // moves the copy up.
  TDraw2D::DrawParalLine(0, 0, 10, 0, 5, -4, 3, q.x1, q.y1, q.x2, q.y2);
  EXPECT_EQ(q, Q(0, -3, 10, -3));
  TDraw2D::DrawParalLine(0, 0, 10, 0, 5, 0, 3, q.x1, q.y1, q.x2, q.y2);  // on the line: positive side
  EXPECT_EQ(q, Q(0, 3, 10, 3));

  int64_t mx = kSentinel, my = kSentinel;
  TDraw2D::PosMidParal(0, 0, 10, 0, 3, mx, my);
  EXPECT_EQ(mx, 5);
  EXPECT_EQ(my, 3);
  // The midpoint is truncated, but the direction (3, 0) is still the full one, so the offset of -1
  // along its perpendicular (0, 1) gives y = -1.
  TDraw2D::PosMidParal(-3, 0, 0, 0, -1, mx, my);
  EXPECT_EQ(mx, -1);  // -3 div 2 truncates towards zero
  EXPECT_EQ(my, -1);
  float fx = 0, fy = 0;
  TDraw2D::PosMidParal(-3.f, 0.f, 0.f, 0.f, -1.f, fx, fy);
  EXPECT_FLOAT_EQ(fx, -1.5f);
  EXPECT_FLOAT_EQ(fy, -1.0f);
}

TEST(Draw2DOffsets, ZeroLengthSegments) {
  // No direction: DrawParallelLine refuses and keeps the caller's values.
  Quad q;
  EXPECT_FALSE(TDraw2D::DrawParallelLine(4, 4, 4, 4, 3, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Quad{});
  float a = 9, b = 9, c = 9, d = 9;
  EXPECT_FALSE(TDraw2D::DrawParallelLine(4.f, 4.f, 4.f, 4.f, 3.f, a, b, c, d));
  // The caller's 9 shows that the float overload refuses a segment without length in the same way,
  // before any division by that length.
  EXPECT_EQ(a, 9.f);
  // No side: the copy is the segment itself, and the offset midpoint is the point.
  TDraw2D::DrawParalLine(4, 4, 4, 4, 9, 9, 3, q.x1, q.y1, q.x2, q.y2);
  EXPECT_EQ(q, Q(4, 4, 4, 4));
  int64_t mx = kSentinel, my = kSentinel;
  TDraw2D::PosMidParal(4, 4, 4, 4, 3, mx, my);
  EXPECT_EQ(mx, 4);
  EXPECT_EQ(my, 4);
  float fx = 0, fy = 0;
  TDraw2D::PosMidParal(4.f, 4.f, 4.f, 4.f, 3.f, fx, fy);
  EXPECT_EQ(fx, 4.f);
  EXPECT_EQ(fy, 4.f);
}

TEST(Draw2DOffsets, ArcsAndPolygons) {
  int64_t x4, y4, x5, y5, x6, y6;
  // The side point (0, 200) lies outside the circle of radius 100, and the three points move away
  // from the centre to radius 110; with a point inside and -10 they move in to 90.
  TDraw2D::EquidistArc(100, 0, 0, 100, -100, 0, 0, 200, 10, x4, y4, x5, y5, x6, y6);
  EXPECT_EQ(std::vector<int64_t>({x4, y4, x5, y5, x6, y6}), std::vector<int64_t>({110, 0, 0, 110, -110, 0}));
  TDraw2D::EquidistArc(100, 0, 0, 100, -100, 0, 0, 50, -10, x4, y4, x5, y5, x6, y6);
  EXPECT_EQ(std::vector<int64_t>({x4, y4, x5, y5, x6, y6}), std::vector<int64_t>({90, 0, 0, 90, -90, 0}));
  // Collinear points have no centre to move away from, so they come back as given.
  TDraw2D::EquidistArc(0, 0, 5, 5, 10, 10, 0, 50, 10, x4, y4, x5, y5, x6, y6);  // collinear
  EXPECT_EQ(std::vector<int64_t>({x4, y4, x5, y5, x6, y6}), std::vector<int64_t>({0, 0, 5, 5, 10, 10}));

  // Inner form: about the centroid (0, 100/3), mean radius 92.49 + 10; the end points mirror.
  TDraw2D::EquidistArc(100, 0, 0, 100, -100, 0, 10, false, x4, y4, x5, y5, x6, y6);
  // The distances to the centroid are 105.41, 66.67 and 105.41, mean 92.49. At radius 102.49 the
  // first end becomes (97.2, 33.3 - 32.4) and rounds to (97, 1). The middle point is placed on the
  // far side of the centroid, at 33.3 - 102.49 = -69.2.
  EXPECT_EQ(std::vector<int64_t>({x4, y4, x5, y5, x6, y6}), std::vector<int64_t>({97, 1, 0, -69, -97, 1}));
  // A degenerate triangle has no arc: the points come back unchanged.
  for (const bool iner : {false, true}) {
    TDraw2D::EquidistArc(0, 0, 5, 5, 10, 10, 7, iner, x4, y4, x5, y5, x6, y6);
    EXPECT_EQ(std::vector<int64_t>({x4, y4, x5, y5, x6, y6}), std::vector<int64_t>({0, 0, 5, 5, 10, 10}));
    TDraw2D::EquidistArc(3, 3, 3, 3, 3, 3, 7, iner, x4, y4, x5, y5, x6, y6);
    EXPECT_EQ(std::vector<int64_t>({x4, y4, x5, y5, x6, y6}), std::vector<int64_t>({3, 3, 3, 3, 3, 3}));
  }

  int64_t cxo, cyo, ro;
  float s = 0, e = 0;
  // In this form the side of the point decides and the sign of the distance does not: -5 with a
  // point outside enlarges 100 to 105, and +5 with a point inside reduces it to 95. The angles
  // pass through unchanged, because both arcs share their centre.
  TDraw2D::EquidistArc(0, 0, 100, 0.5f, 2.5f, -5, 150, 0, cxo, cyo, ro, s, e);
  EXPECT_EQ(ro, 105);
  EXPECT_EQ(s, 0.5f);
  EXPECT_EQ(e, 2.5f);
  TDraw2D::EquidistArc(0, 0, 100, 0.5f, 2.5f, 5, 50, 0, cxo, cyo, ro, s, e);
  EXPECT_EQ(ro, 95);

  const std::vector<TQZLPto> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Each vertex moves by the distance along the perpendicular of its own outgoing edge, the last
  // edge leading back to the first vertex. (10, 0) has the edge down to (10, 10) and moves left to
  // (8, 0). The corners are not intersected with the neighbouring offset edge, so the result is a
  // turned square. The flag reverses the direction, giving (12, 0).
  EXPECT_EQ(TDraw2D::PoligonParalel(square, 2, false), (TQZLPtoA{{0, 2}, {8, 0}, {10, 8}, {2, 10}}));
  EXPECT_EQ(TDraw2D::PoligonParalel(square, 2, true), (TQZLPtoA{{0, -2}, {12, 0}, {10, 12}, {-2, 10}}));
  // Repeated vertices move together along the next real edge; a polygon on one spot stays.
  const std::vector<TQZLPto> repeated{{0, 0}, {0, 0}, {10, 0}, {10, 10}};
  // The last vertex closes along (-10, -10), whose perpendicular of length 2 is (1.41, -1.41):
  // (11.41, 8.59) rounds to (11, 9).
  EXPECT_EQ(TDraw2D::PoligonParalel(repeated, 2, false), (TQZLPtoA{{0, 2}, {0, 2}, {8, 0}, {11, 9}}));
  EXPECT_EQ(TDraw2D::PoligonParalel(std::vector<TQZLPto>{{5, 5}, {5, 5}}, 2, false), (TQZLPtoA{{5, 5}, {5, 5}}));
  EXPECT_TRUE(TDraw2D::PoligonParalel(std::vector<TQZLPto>{}, 2, false).empty());
}

// ---- Arrows ---------------------------------------------------------------------------------------------

TEST(Draw2DArrows, WingsTable) {
  Quad q;
  // The opening on each side is pi divided by the last argument, here pi/8. The wings lie
  // 10*cos(pi/8) = 9.24 behind the tip and 10*sin(pi/8) = 3.83 beside it: 90.76 rounds to 91 and
  // 3.83 to 4.
  EXPECT_TRUE(TDraw2D::DrawArrow(0, 0, 100, 0, 10, q.x1, q.y1, q.x2, q.y2, 8.0f));
  EXPECT_EQ(q, Q(91, 4, 91, -4));
  // A size of 0 answers false and still writes both wings, on the tip, so the outputs can be drawn
  // either way.
  EXPECT_FALSE(TDraw2D::DrawArrow(0, 0, 100, 0, 0, q.x1, q.y1, q.x2, q.y2, 8.0f));
  EXPECT_EQ(q, Q(100, 0, 100, 0));
  // Pointing upwards (ag90): the wings lie below the tip.
  EXPECT_TRUE(TDraw2D::DrawArrow(0, 0, 10, TQZLAngle::ag90, q.x1, q.y1, q.x2, q.y2, 8.0f));
  EXPECT_EQ(q, Q(4, 9, -4, 9));
  EXPECT_TRUE(TDraw2D::DrawArrow(0, 0, 10, TQZLAngle::ag0, q.x1, q.y1, q.x2, q.y2, 8.0f));
  EXPECT_EQ(q, Q(-9, 4, -9, -4));
  // A divisor of 0 gives no opening: both wings on the tip.
  EXPECT_TRUE(TDraw2D::DrawArrow(0, 0, 100, 0, 10, q.x1, q.y1, q.x2, q.y2, 0.0f));
  EXPECT_EQ(q, Q(100, 0, 100, 0));

  float a, b, c, d;
  EXPECT_TRUE(TDraw2D::DrawArrow(0.f, 0.f, 100.f, 0.f, 10, a, b, c, d, 8.0f));
  EXPECT_NEAR(a, 100 - 10 * std::cos(kPi / 8), 1e-4);
  EXPECT_NEAR(b, 10 * std::sin(kPi / 8), 1e-4);
  EXPECT_NEAR(d, -10 * std::sin(kPi / 8), 1e-4);
  // This overload takes the tip and a direction in radians instead of two points. With pi/2 and an
  // opening of pi/4 the wing lies back from (5, 5) by 7.07 on both axes.
  EXPECT_TRUE(TDraw2D::DrawArrow(5.f, 5.f, static_cast<float>(kPi / 2), 10, a, b, c, d, 4.0f));
  EXPECT_NEAR(a, 5 - 10 * std::cos(kPi / 4), 1e-4);
  EXPECT_NEAR(b, 5 - 10 * std::sin(kPi / 4), 1e-4);

  // On a clockwise arc, at the point right of the centre, the arrow points downwards.
  Quad arc, line;
  EXPECT_TRUE(TDraw2D::DrawArrowArc(0, 0, 100, 0, 10, arc.x1, arc.y1, arc.x2, arc.y2, true, 8.0f));
  // The comparison arrow comes from directly above the tip, which is the tangent of a clockwise
  // arc at its rightmost point. The counterclockwise case below comes from underneath.
  TDraw2D::DrawArrow(100, -50, 100, 0, 10, line.x1, line.y1, line.x2, line.y2, 8.0f);
  EXPECT_EQ(arc, line);
  // Here a size of 0 answers true, where DrawArrow answers false; both put the wings on the tip.
  EXPECT_TRUE(TDraw2D::DrawArrowArc(0, 0, 100, 0, 0, arc.x1, arc.y1, arc.x2, arc.y2, false, 8.0f));
  EXPECT_EQ(arc, Q(100, 0, 100, 0));
  EXPECT_TRUE(TDraw2D::DrawArrowArc(0, 0, 100, 0, 10, arc.x1, arc.y1, arc.x2, arc.y2, false, 8.0f));
  TDraw2D::DrawArrow(100, 50, 100, 0, 10, line.x1, line.y1, line.x2, line.y2, 8.0f);
  EXPECT_EQ(arc, line);

  // The two points are the ends of a stroke through the tip at 45 degrees, 10*cos(pi/4) = 7.07 to
  // either side, rounded to 7. DrawRight gives the stroke mirrored at the line.
  EXPECT_TRUE(TDraw2D::DrawLeft(0, 0, 100, 0, 10, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(93, -7, 107, 7));
  EXPECT_TRUE(TDraw2D::DrawRight(0, 0, 100, 0, 10, q.x1, q.y1, q.x2, q.y2));
  EXPECT_EQ(q, Q(93, 7, 107, -7));
  EXPECT_FALSE(TDraw2D::DrawRight(0, 0, 100, 0, 0, q.x1, q.y1, q.x2, q.y2));
  EXPECT_TRUE(TDraw2D::DrawLeft(0.f, 0.f, 100.f, 0.f, 10, a, b, c, d));
  EXPECT_NEAR(a, 100 - 10 * std::cos(kPi / 4), 1e-4);
  EXPECT_NEAR(d, 10 * std::sin(kPi / 4), 1e-4);
  EXPECT_TRUE(TDraw2D::DrawRight(0.f, 0.f, 100.f, 0.f, 10, a, b, c, d));
  EXPECT_NEAR(b, 10 * std::sin(kPi / 4), 1e-4);
}

// ---- Rotations ----------------------------------------------------------------------------------------

TEST(Draw2DRotations, QuarterTurns) {
  // ag90 turns (x, y) about the origin into (y, -x): the corners become (0, -10) and (5, -20), and
  // the rectangle is put back in order so that Top stays the smaller value.
  TRectF r{10, 0, 20, 5};
  TDraw2D::Rotate(r, TPointF{0, 0}, TQZLAngle::ag90);
  EXPECT_EQ(r, (TRectF{0, -20, 5, -10}));
  TRectF u{20, 5, 10, 0};  // ag0 still normalises
  TDraw2D::Rotate(u, TPointF{0, 0}, TQZLAngle::ag0);
  EXPECT_EQ(u, (TRectF{10, 0, 20, 5}));

  TPoint p{10, 0};
  TDraw2D::RotatePoint(p, TPoint{0, 0}, TQZLAngle::ag90);
  EXPECT_EQ(p, (TPoint{0, -10}));  // right of the centre goes above it
  // ag270 undoes the ag90 just before it, so the point is back at (10, 0) for the half turn about
  // (3, 4): (6 - 10, 8 - 0) = (-4, 8).
  TDraw2D::RotatePoint(p, TPoint{0, 0}, TQZLAngle::ag270);
  EXPECT_EQ(p, (TPoint{10, 0}));
  TDraw2D::RotatePoint(p, TPoint{3, 4}, TQZLAngle::ag180);
  EXPECT_EQ(p, (TPoint{-4, 8}));

  // The angle in degrees turns the other way from TQZLAngle: 90 takes the point right of the
  // centre to below it, ag90 to above it. Replacing one form by the other mirrors the result.
  EXPECT_EQ(TDraw2D::RotatePoint(10, 0, 0, 0, 90.0f), (TPoint{0, 10}));
  const TPointF f = TDraw2D::RotatePoint(10.f, 0.f, 0.f, 0.f, 90.f);
  EXPECT_NEAR(f.X, 0, 1e-5);
  EXPECT_NEAR(f.Y, 10, 1e-5);
}

TEST(Draw2DRotations, FourQuarterTurnsGiveBackTheStart) {
  // The fractions used are halves and quarters, which float holds exactly, so the rectangles can
  // be compared for equality after four turns.
  const TRectF rects[] = {{10, 0, 20, 5}, {-7.5f, 3.25f, 12, 40}, {0, 0, 0, 0}};
  const TPointF centres[] = {{0, 0}, {3.5f, -2}, {100, 100}};
  for (const TQZLAngle a : {TQZLAngle::ag0, TQZLAngle::ag90, TQZLAngle::ag180, TQZLAngle::ag270})
    for (const TRectF& start : rects)
      for (const TPointF& c : centres) {
        TRectF r = start;
        // Four turns by 0, 90, 180 or 270 degrees each add up to whole turns, so one loop serves
        // every angle.
        for (int i = 0; i < 4; ++i) TDraw2D::Rotate(r, c, a);
        EXPECT_EQ(r, start) << static_cast<int>(a);
      }
  const TPoint points[] = {{10, 0}, {-3, 7}, {0, 0}, {123456, -654321}};
  for (const TQZLAngle a : {TQZLAngle::ag90, TQZLAngle::ag180, TQZLAngle::ag270})
    for (const TPoint& start : points) {
      TPoint p = start, free = start;
      for (int i = 0; i < 4; ++i) {
        TDraw2D::RotatePoint(p, TPoint{5, -5}, a);
        // The integer form is always turned by 90 degrees, whatever a is. It goes through sine and
        // cosine, and rounding to whole numbers after each turn has to remove the error, or it
        // would grow over the four steps.
        free = TDraw2D::RotatePoint(free.X, free.Y, 5, -5, 90.0f);
      }
      EXPECT_EQ(p, start);
      EXPECT_EQ(free, start);
    }
}

// ---- Construction routines ------------------------------------------------------------------------

TEST(Draw2DConstruction, SlotAndCentredRectangles) {
  // Half the width, 2, is set off on both sides of the axis. The corners run round the outline:
  // along the positive side from the first end to the second, then back on the other side.
  EXPECT_EQ(TDraw2D::CalculateSlotPolygon(0, 0, 10, 0, 4),
            (TSlotPolygon{TPoint2D{0, 2}, TPoint2D{10, 2}, TPoint2D{10, -2}, TPoint2D{0, -2}}));
  // A slot without length has no direction, so it becomes an axis-parallel square of the slot's
  // width about the point, from 5 - 2 to 5 + 2.
  EXPECT_EQ(TDraw2D::CalculateSlotPolygon(5, 5, 5, 5, 4),
            (TSlotPolygon{TPoint2D{3, 3}, TPoint2D{7, 3}, TPoint2D{7, 7}, TPoint2D{3, 7}}));

  // The first two arguments give the proportion to be kept. 2 : 1 in a window of 100 by 100 grows
  // to 100 by 50, and the remaining 50 is shared as 25 above and 25 below.
  EXPECT_EQ(TDraw2D::CenteredRect(2, 1, TRectF{0, 0, 100, 100}), (TRectF{0, 25, 100, 75}));
  EXPECT_EQ(TDraw2D::CenteredRect(2, 1, TQZLRect{0, 0, 100, 100}), (TQZLRect{0, 25, 100, 75}));
  EXPECT_EQ(TDraw2D::CenteredRect(1, 1, TRectF{0, 0, 101, 100}), (TRectF{0.5f, 0, 100.5f, 100}));
  // The spare width of 1 would leave a margin of 0.5 on each side; the integer form drops the
  // half, and the rectangle starts at 0.
  EXPECT_EQ(TDraw2D::CenteredRect(1, 1, TQZLRect{0, 0, 101, 100}), (TQZLRect{0, 0, 100, 100}));
  // Zero original sizes: an unconstrained axis, or an empty rectangle at the window's centre.
  EXPECT_EQ(TDraw2D::CenteredRect(0, 1, TQZLRect{0, 0, 100, 50}), (TQZLRect{50, 0, 50, 50}));
  // Without any proportion there is nothing to scale, and dividing by the sizes would not be
  // defined; the answer is the window's centre, (50, 25), as an empty rectangle.
  EXPECT_EQ(TDraw2D::CenteredRect(0, 0, TQZLRect{0, 0, 100, 50}), (TQZLRect{50, 25, 50, 25}));
  EXPECT_EQ(TDraw2D::CenteredRect(0, 0, TRectF{0, 0, 100, 50}), (TRectF{50, 25, 50, 25}));
}

TEST(Draw2DConstruction, ConnectorBends) {
  // a and b are the codes of the two connector ends. pt1 and pt2 are the two bends, or none when
  // the connector gets no bends and the outputs have to stay.
  struct Case { uint16_t a, b; bool bends; TQZLBase pt1, pt2; };
  // An odd negative width shows how the middle is taken: -11 / 2 gives -5, where rounding down
  // would give -6.
  const TQZLBase p1{0, 0}, p2{-11, 20};
  const TQZLBase none{kSentinel, kSentinel};
  // With bends, both lie on one middle line. At x = -5 they are (-5, 0) and (-5, 20), each at the
  // height of its own end; in the other form they share y = 20 / 2 = 10 and keep the x of their
  // ends.
  const Case cases[] = {
      {2, 2, false, none, none},          {0, 0, true, {-5, 0}, {-5, 20}},  // div truncates
      {7, 14, true, {-5, 0}, {-5, 20}},   {13, 6, true, {-5, 0}, {-5, 20}},
      {60, 2, true, {-5, 0}, {-5, 20}},   {2, 10, true, {0, 10}, {-11, 10}},
      {11, 3, true, {0, 10}, {-11, 10}},  {5, 5, false, none, none},
  };
  for (const Case& c : cases) {
    TQZLBase a = none, b = none;
    TDraw2D::CurvePoints(p1, p2, c.a, c.b, a, b);
    EXPECT_EQ(a, c.pt1) << c.a << " " << c.b;
    EXPECT_EQ(b, c.pt2) << c.a << " " << c.b;
  }
}

TEST(Draw2DConstruction, OrderPoints) {
  // Four points: the first three sorted, element 3 holding the last exchange's copy.
  std::array<TPoint, 4> four{TPoint{3, 1}, TPoint{1, 2}, TPoint{2, 3}, TPoint{9, 9}};
  // Points are ordered by X. The first exchange puts 1 before 3 and the second puts 2 before 3,
  // each time with (3, 1) held in element 3, so the (9, 9) there is lost. A caller must treat the
  // fourth element as working space.
  TDraw2D::OrderPoints(four);
  EXPECT_EQ(four, (std::array<TPoint, 4>{TPoint{1, 2}, TPoint{2, 3}, TPoint{3, 1}, TPoint{3, 1}}));
  std::array<TPoint, 4> sorted{TPoint{1, 0}, TPoint{2, 0}, TPoint{3, 0}, TPoint{9, 9}};
  TDraw2D::OrderPoints(sorted);
  EXPECT_EQ(sorted[3], (TPoint{9, 9}));  // no exchange, no overwrite
  // Shorter arrays are sorted without exchange space and without writing past their end.
  std::vector<TPoint> three{{3, 1}, {1, 2}, {2, 3}};
  // Without a fourth element the exchange cannot use the array itself as working space; the order
  // of the result must be the same.
  TDraw2D::OrderPoints(three);
  EXPECT_EQ(three, (std::vector<TPoint>{{1, 2}, {2, 3}, {3, 1}}));
  std::vector<TPoint> two{{5, 0}, {4, 0}};
  TDraw2D::OrderPoints(two);
  EXPECT_EQ(two, (std::vector<TPoint>{{4, 0}, {5, 0}}));
  std::vector<TPoint> one{{5, 0}}, empty;
  TDraw2D::OrderPoints(one);
  // An empty array must be accepted without reading its first element; nothing is left to compare,
  // so reaching the end of the call is the check.
  TDraw2D::OrderPoints(empty);
  EXPECT_EQ(one, (std::vector<TPoint>{{5, 0}}));
}

}  // namespace
}  // namespace pnd

namespace pnd {
namespace {

// Every routine on degenerate input (equal points, zero lengths, zero radii and sizes, collinear
// triples): no crash or undefined behaviour under the sanitizers, and no NaN in any output.
TEST(Draw2DDegenerate, EveryRoutineAnswersWithoutNaN) {
  struct Pts { int64_t x1, y1, x2, y2, x3, y3; };
  // The sets cover three equal points at the origin and away from it, three collinear points on a
  // diagonal, two equal points with a third elsewhere, and a third point lying between the first
  // two on an axis.
  const Pts sets[] = {{0, 0, 0, 0, 0, 0}, {7, 7, 7, 7, 7, 7}, {0, 0, 5, 5, 10, 10},
                      {3, 4, 3, 4, 9, -2}, {-5, 0, 5, 0, 0, 0}};
  // The fold requires each argument to be a number. It looks for NaN only and converts first, so
  // integers and floats can be mixed in one call.
  const auto finite = [](auto... v) { return (... && !std::isnan(static_cast<double>(v))); };
  for (const Pts& p : sets) {
    SCOPED_TRACE(testing::Message() << p.x1 << "," << p.y1 << " " << p.x2 << "," << p.y2 << " " << p.x3 << "," << p.y3);
    // The outputs start at 0 because many routines refuse this input and leave them alone. Reading
    // them uninitialised in the checks below would itself be undefined behaviour.
    int64_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0;
    double da = 0, db = 0, dc = 0, dd = 0;
    float fa = 0, fb = 0, fc = 0, fd = 0;
    bool cw = false;
    int32_t ia = 0, ib = 0;
    const int32_t x3 = static_cast<int32_t>(p.x3), y3 = static_cast<int32_t>(p.y3);

    // Where a result is ignored, the call itself is the test: it has to return without a sanitizer
    // report. Only floating-point results can be NaN and are passed to finite.
    TDraw2D::Distance(p.x1, p.y1, p.x2, p.y2);
    TDraw2D::DistancePointToLine(p.x3, p.y3, p.x1, p.y1, p.x2, p.y2);
    EXPECT_TRUE(finite(TDraw2D::AnglePointToLine(p.x3, p.y3, p.x1, p.y1, p.x2, p.y2),
                       TDraw2D::Magnitude(p.x1, p.y1), TDraw2D::CrossProduct(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3)));
    TDraw2D::PointSide(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3);
    TDraw2D::CircleTwoPoints(p.x1, p.y1, p.x2, p.y2, a, b, c);
    TDraw2D::CircleTwoPoints(p.x1, p.y1, p.x2, p.y2, fa, fb, fc);
    TDraw2D::CircleThreePoints(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, a, b, c);
    TDraw2D::CircleThreePoints(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, fa, fb, fc);
    TDraw2D::ArcThreePoints(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, a, b, c, da, db, dc, cw);
    TDraw2D::ArcThreePoints(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, fa, fb, fc, da, db, dc, cw);
    EXPECT_TRUE(finite(fa, fb, fc, da, db, dc));

    // The second line runs from the third point to itself, so at least one of the two has no
    // length in each set.
    TDraw2D::IntersectLines(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x3, p.y3, true, false, a, b);
    TDraw2D::LineCrossCircle(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, 0, a, b, c, d);
    TDraw2D::LineCrossEllipse(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, 0, 5, a, b, c, d);
    // The rectangle consists of a single point, so its four sides have no length.
    TDraw2D::LineCrossRect(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x3, p.y3, a, b, c, d);
    TDraw2D::CircleCrossCircle(p.x1, p.y1, 0, p.x2, p.y2, 0, a, b, c, d);
    // The first and second points coincide in some sets and differ in others; the call after it
    // uses the third point, so circles without radius are tried on one centre and on separate
    // ones.
    TDraw2D::CircleCircleIntersections(p.x1, p.y1, 0, p.x2, p.y2, 0, da, db, dc, dd);
    TDraw2D::CircleCircleIntersections(p.x1, p.y1, 0, p.x3, p.y3, 0, da, db, dc, dd);
    EXPECT_TRUE(finite(da, db, dc, dd));
    TDraw2D::LinePerpenFromPoint(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, true, ia, ib);
    TDraw2D::PosPoint(static_cast<int32_t>(p.x1), static_cast<int32_t>(p.y1), static_cast<int32_t>(p.x2),
                      static_cast<int32_t>(p.y2), x3, y3);
    TDraw2D::RectangleIntersectLine(p.x1, p.y1, p.x2, p.y2, TQZLRect{p.x3, p.y3, p.x3, p.y3});
    TDraw2D::ArcIntersectsRect(p.x1, p.y1, 0, 0, 0, TQZLRect{p.x3, p.y3, p.x3, p.y3});
    TDraw2D::EllipseIntersectsRect(p.x1, p.y1, 0, 3, TQZLRect{p.x3, p.y3, p.x3, p.y3});
    TDraw2D::PointOnSegment(p.x3, p.y3, p.x1, p.y1, p.x2, p.y2, 0);
    TDraw2D::PointInLine(p.x1, p.y1, p.x2, p.y2, x3, y3, 0);
    TDraw2D::PointInCircle(p.x1, p.y1, 0, p.x3, p.y3, 0);
    TDraw2D::PointOnCircle(p.x1, p.y1, 0, p.x3, p.y3, 0);
    TDraw2D::PointInEllipse(p.x1, p.y1, 0, 0, p.x3, p.y3);
    TDraw2D::PointOnEllipse(p.x1, p.y1, 0, 0, p.x3, p.y3, 0);
    // Half of the gap 9 exceeds the zero half axis, which drives the inner ellipse to a negative
    // size.
    TDraw2D::PointOnEllipse(p.x1, p.y1, 0, 4, p.x3, p.y3, 9);
    TDraw2D::PointInArc(p.x1, p.y1, 0, p.x3, p.y3, 0, 0, 0);
    TDraw2D::PointInBezier(p.x1, p.y1, p.x1, p.y1, p.x2, p.y2, p.x2, p.y2, x3, y3, 0);
    TDraw2D::CursorOnPos(x3, y3, x3, y3, 0);
    TDraw2D::CursorOnPosS(x3, y3, 0, 0.f, 0.f);

    // Both vertices are equal, so the edge and, with isClose true, the closing edge have no
    // length.
    const std::vector<TQZLPto> poly{{p.x3, p.y3}, {p.x3, p.y3}};
    TDraw2D::ExtendLines(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x3, p.y3, x3, y3, a, b, c, d);
    TDraw2D::ExtendLineToCircle(p.x3, p.y3, 0, p.x1, p.y1, p.x2, p.y2, x3, y3, a, b, c, d);
    TDraw2D::ExtendLineToEllipse(p.x3, p.y3, 0, 0, p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, a, b, c, d);
    TDraw2D::ExtendLineToRectangle(p.x3, p.y3, p.x3, p.y3, p.x1, p.y1, p.x2, p.y2, x3, y3, a, b, c, d);
    TDraw2D::ExtendLineToPolyline(poly, p.x1, p.y1, p.x2, p.y2, x3, y3, true, a, b, c, d);
    TDraw2D::ExtendLineToArc(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x1, p.y1, p.x2, p.y2, x3, y3, a, b, c, d);
    TDraw2D::TrimLineAtArc(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x1, p.y1, p.x2, p.y2, x3, y3, a, b, c, d);
    TDraw2D::JoinLines(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x3, p.y3, x3, y3, x3, y3, a, b, c, d, e, f, g, h);
    TDraw2D::DrawParallelLine(p.x1, p.y1, p.x2, p.y2, 0, a, b, c, d);
    // A distance of 0 is refused on its own account, so the call is repeated with 5 to reach the
    // division by the segment's length.
    TDraw2D::DrawParallelLine(p.x1, p.y1, p.x2, p.y2, 5, a, b, c, d);
    TDraw2D::DrawParallelLine(float(p.x1), float(p.y1), float(p.x2), float(p.y2), 5.f, fa, fb, fc, fd);
    TDraw2D::DrawParalLine(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, 5, a, b, c, d);
    TDraw2D::PosMidParal(p.x1, p.y1, p.x2, p.y2, 5, a, b);
    TDraw2D::PosMidParal(float(p.x1), float(p.y1), float(p.x2), float(p.y2), 5.f, fa, fb);
    EXPECT_TRUE(finite(fa, fb, fc, fd));
    TDraw2D::EquidistArc(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, 5, true, a, b, c, d, e, f);
    TDraw2D::EquidistArc(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x3, p.y3, 5, a, b, c, d, e, f);
    // An arc without radius is moved relative to a point on its own centre, so neither inside nor
    // outside applies clearly.
    TDraw2D::EquidistArc(p.x1, p.y1, 0, 0.f, 0.f, 5, p.x1, p.y1, a, b, c, fa, fb);
    TDraw2D::PoligonParalel(std::vector<TQZLPto>{{p.x1, p.y1}, {p.x2, p.y2}, {p.x3, p.y3}}, 5, true);

    // The divisor 0 and, in the sets with two equal points, the missing direction come together
    // here.
    TDraw2D::DrawArrow(p.x1, p.y1, p.x2, p.y2, 10, a, b, c, d, 0.f);
    TDraw2D::DrawArrow(p.x1, p.y1, 0, TQZLAngle::ag270, a, b, c, d, 8.f);
    TDraw2D::DrawArrow(float(p.x1), float(p.y1), float(p.x2), float(p.y2), 10, fa, fb, fc, fd, 0.f);
    EXPECT_TRUE(finite(fa, fb, fc, fd));
    TDraw2D::DrawArrow(float(p.x1), float(p.y1), 0.f, 10, fa, fb, fc, fd, 0.f);
    TDraw2D::DrawArrowArc(p.x1, p.y1, p.x1, p.y1, 10, a, b, c, d, true, 8.f);
    TDraw2D::DrawLeft(p.x1, p.y1, p.x2, p.y2, 10, a, b, c, d);
    TDraw2D::DrawRight(float(p.x1), float(p.y1), float(p.x2), float(p.y2), 10, fa, fb, fc, fd);
    EXPECT_TRUE(finite(fa, fb, fc, fd));
    TRectF r{float(p.x1), float(p.y1), float(p.x2), float(p.y2)};
    TDraw2D::Rotate(r, TPointF{float(p.x3), float(p.y3)}, TQZLAngle::ag90);
    TPoint pt{x3, y3};
    // The point serves as its own centre.
    TDraw2D::RotatePoint(pt, pt, TQZLAngle::ag180);
    TDraw2D::RotatePoint(x3, y3, x3, y3, 0.f);
    const TSlotPolygon slot = TDraw2D::CalculateSlotPolygon(p.x1, p.y1, p.x2, p.y2, 0);
    EXPECT_TRUE(finite(slot[0].X, slot[0].Y, slot[2].X, slot[2].Y));
    // The proportion and the window are both empty, so there is no size to divide by on either
    // side.
    const TRectF cr = TDraw2D::CenteredRect(0, 0, TRectF{});
    EXPECT_TRUE(finite(cr.Left, cr.Top, cr.Right, cr.Bottom));
    TDraw2D::CenteredRect(0, 0, TQZLRect{});
    TQZLBase b1, b2;
    TDraw2D::CurvePoints(TQZLBase{p.x1, p.y1}, TQZLBase{p.x1, p.y1}, 0, 0, b1, b2);
  }
  float from = 0, move = 0;
  // NaN fails every ordered comparison, so limits written as p < 0 and p > 1 alone would let it
  // through to the arc sine. Both angles still have to come out as numbers.
  TDraw2D::AngleSegment(std::nanf(""), true, false, from, move);
  EXPECT_TRUE(finite(from, move));
}

}  // namespace
}  // namespace pnd
