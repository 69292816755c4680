/*
 * Checks the geometry types and the view transform that turns base units into device pixels. One
 * inch is 25400 base units, so a conversion multiplies by the dpi, divides by 25400 and then by
 * the draw scale. Integer results round halves to even and stop at the Integer bounds, while the
 * drawing conversions return fractions. The rectangle and point tests fix the rules for edges,
 * empty operands and validity that callers depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "foundation/platform_types.h"
#include "foundation/points.h"
#include "foundation/view_transform.h"

namespace pnd {
namespace {

// Builds a transform with the same resolution on both axes. The scale is a divisor: 25400 base
// units at 300 dpi give 300 pixels at scale 1 and 150 at scale 2.
TPNDBaseDraw Transform(int32_t dpi, int64_t scale) {
  TPNDBaseDraw d;
  d.Dpix = d.Dpiy = dpi;
  d.DrawScale = scale;
  return d;
}

TEST(Pto, UnitConversions) {
  EXPECT_EQ(TQZLPto::Define(1.0f, 2.0f, TQZLUnits::unYd), (TQZLPto{914000, 1828000}));
  EXPECT_FLOAT_EQ((TQZLPto{12700, 0}).GetX(TQZLUnits::unINCH), 0.5f);

  const auto bogus = static_cast<TQZLUnits>(9);
  EXPECT_EQ(TQZLPto::Define(5.0f, 6.0f, bogus), (TQZLPto{0, 0}));  // nothing assigned: a zero point
  TQZLPto p{7, 8};
  p.SetValues(1, 1, bogus);
  p.Move(1, 1, bogus);
  EXPECT_EQ(p, (TQZLPto{7, 8}));
  EXPECT_FLOAT_EQ((TQZLPto{2500, 0}).GetX(bogus), 2.5f);  // reads divide by 1000

  p.Move(0.5f, -0.25f, TQZLUnits::unCM);
  // A centimetre is 10000 base units, so the move adds 5000 to 7 and takes 2500 from 8. The
  // unknown unit before it must have left 7 and 8 alone.
  EXPECT_EQ(p, (TQZLPto{5007, -2492}));
  // 96 dots at 96 dpi are one inch, hence 25400.
  p.SetDpIBaseX(96.0f, 96);
  EXPECT_EQ(p.bX, 25400);
}

TEST(Pto, DeviceConversionsRoundHalfToEven) {
  EXPECT_EQ(TQZLPto::GetDraw(127, 100), 0);   // 0.5
  EXPECT_EQ(TQZLPto::GetDraw(381, 100), 2);   // 1.5
  // The product no longer wraps in 32 bits.
  EXPECT_EQ(TQZLPto::GetDraw(2000000000, 1200), 94488189);

  EXPECT_EQ((TQZLPto{25400, 0}).PrintX(Transform(300, 1)), 300);
  EXPECT_EQ((TQZLPto{25400, 0}).PrintX(Transform(300, 2)), 150);
  EXPECT_FLOAT_EQ((TQZLPto{0, 25400}).DrawY(Transform(96, 1)), 96.0f);
  // The gap is added in base units before the conversion: 25000 + 400 = 25400, one inch.
  EXPECT_FLOAT_EQ((TQZLPto{25000, 0}).DrawGapX(400, Transform(96, 1)), 96.0f);
}

TEST(Pto, IntegerDeviceResultsSaturateInsteadOfWrapping) {
  constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
  // 2e9 x 2e9 / 25400 is far beyond the Integer range: the nearest bound, never a wrapped value.
  EXPECT_EQ(TQZLPto::GetDraw(2000000000, 2000000000), kIntMax);
  EXPECT_EQ(TQZLPto::GetDraw(-2000000000, 2000000000), kIntMin);
  // A point 1000 km out printed at 600 dpi: 2.4e10 device pixels.
  const auto printer = Transform(600, 1);
  EXPECT_EQ((TQZLPto{1000000000000, -1000000000000}).PrintX(printer), kIntMax);
  EXPECT_EQ((TQZLPto{1000000000000, -1000000000000}).PrintY(printer), kIntMin);
  // Here the product with the dpi does not fit 64 bits either, so the clamp has to hold for the
  // intermediate step as well as for the result.
  EXPECT_EQ(BaseToPrintY(printer, INT64_MAX), kIntMax);
  EXPECT_EQ(printer.PrintBasePtoX(1e12f), kIntMax);
  EXPECT_EQ(printer.PrintBasePtoY(-1e12f), kIntMin);
}

TEST(Pto64, DistanceAngleAndCircle) {
  // The angle is that of this point as seen from the argument: 10 up the Y axis with no X
  // difference gives pi/2.
  EXPECT_FLOAT_EQ((TQZLPto64{0, 10}).Angle(TQZLPto64{0, 0}), static_cast<float>(std::numbers::pi / 2));
  // Points whose difference leaves the Int64 range still give their angle.
  EXPECT_FLOAT_EQ((TQZLPto64{0, INT64_MAX}).Angle(TQZLPto64{0, INT64_MIN}),
                  static_cast<float>(std::numbers::pi / 2));
  EXPECT_FLOAT_EQ((TQZLPto64{INT64_MIN, 0}).Angle(TQZLPto64{INT64_MAX, 0}),
                  static_cast<float>(std::numbers::pi));
  EXPECT_DOUBLE_EQ((TQZLPto64{3, 4}).Distance(TQZLPto64{}), 5.0);
  // 30² + 40² = 2500 equals 50², so the point counts as inside; with 41 the sum is 2581 and it
  // falls outside.
  EXPECT_TRUE(TQZLPto64::PointInCircle({30, 40}, {0, 0}, 50));  // the edge is inside
  EXPECT_FALSE(TQZLPto64::PointInCircle({30, 41}, {0, 0}, 50));
  EXPECT_EQ((TQZLPto64{1, 2} + TQZLPto64{3, 4}), (TQZLPto64{4, 6}));
}

TEST(Rect, ContainmentIsHalfOpenAndIntersectionStrict) {
  const auto r = TQZLRect::Create(0, 0, 10, 10);
  EXPECT_TRUE(r.Contains(TQZLPto64{0, 0}));
  EXPECT_FALSE(r.Contains(TQZLPto64{10, 5}));
  EXPECT_FALSE(r.Contains(TQZLPto64{5, 10}));
  // A rectangle contains itself although its right and bottom edges are outside for points, so
  // this overload cannot be replaced by a point test on the corners.
  EXPECT_TRUE(r.Contains(r));

  const auto s = TQZLRect::Create(10, 0, 20, 10);
  EXPECT_FALSE(r.IntersectsWith(s));
  // Starts with other values to show that a failed intersection overwrites the output instead of
  // leaving it alone.
  TQZLRect out = TQZLRect::Create(1, 2, 3, 4);
  EXPECT_FALSE(TQZLRect::IntersectRect(out, r, s));
  EXPECT_EQ(out, TQZLRect::Empty());
  EXPECT_TRUE(TQZLRect::UnionRect(out, r, s));
  EXPECT_EQ(out, TQZLRect::Create(0, 0, 20, 10));
  // The operators mirror the functions: + is the union and * the intersection.
  EXPECT_EQ(r + s, TQZLRect::Create(0, 0, 20, 10));
  EXPECT_EQ(r * TQZLRect::Create(5, 5, 15, 15), TQZLRect::Create(5, 5, 10, 10));
}

TEST(Rect, EmptyFormsNormaliseInflateAndUnionWithEmpty) {
  TQZLRect e;
  e.EmptyRect();
  EXPECT_EQ(e, TQZLRect::Create(-1, -1, -1, -1));
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_TRUE(TQZLRect::Empty().IsEmpty());

  auto n = TQZLRect::Create(10, 20, 0, 5);
  n.NormalizeRect();
  EXPECT_EQ(n, TQZLRect::Create(0, 5, 10, 20));

  auto i = TQZLRect::Create(0, 0, 10, 10);
  // The amounts apply to both sides, so the width grows by 2 and the height by 4.
  i.Inflate(1, 2);
  EXPECT_EQ(i, TQZLRect::Create(-1, -2, 11, 12));

  // An empty second rectangle takes no part; an empty first one keeps its own coordinates.
  EXPECT_EQ(TQZLRect::Union(TQZLRect::Create(0, 0, 10, 10), TQZLRect::Create(50, 50, 50, 50)),
            TQZLRect::Create(0, 0, 10, 10));
  // The empty first rectangle still counts as the point (5, 5), which stretches the result to 5
  // although the second one ends at 2.
  EXPECT_EQ(TQZLRect::Union(TQZLRect::Create(5, 5, 5, 5), TQZLRect::Create(0, 0, 2, 2)),
            TQZLRect::Create(0, 0, 5, 5));
  // The last two arguments are width and height here: 1 + 3 = 4 and 2 + 4 = 6.
  EXPECT_EQ(TQZLRect::Create(TQZLPto64{1, 2}, 3, 4), TQZLRect::Create(1, 2, 4, 6));
}

TEST(BPoint, EveryConstructionIsFullyInitialised) {
  const auto inv = TQZLBPoint::InValid();
  EXPECT_FALSE(inv.IsValid);
  EXPECT_EQ(inv.X, 0);
  EXPECT_EQ(inv.Y, 0);
  EXPECT_TRUE(TQZLBPoint::Define(1, 2).IsValid);
  EXPECT_TRUE(TQZLBPoint::FromPoint(TPoint{3, 4}).IsValid);
  // Arithmetic does not carry invalidity along: sum, negation and product all come out valid. Code
  // that cares must test IsValid before calculating.
  EXPECT_TRUE((inv + TQZLBPoint::Define(1, 1)).IsValid);
  EXPECT_TRUE((-inv).IsValid);
  EXPECT_TRUE((inv * 2.0f).IsValid);

  const auto p = TQZLBPoint::Define(10, 11);
  const auto third = p / 3.0f;  // 10 x 0.33333334 and 11 x 0.33333334, rounded
  EXPECT_EQ(third, TQZLBPoint::Define(3, 4));
  const auto same = inv / 0.0f;  // division by zero returns the point itself, IsValid included
  EXPECT_FALSE(same.IsValid);
  EXPECT_EQ((TQZLBPoint::Define(5, 7) * 0.5f), TQZLBPoint::Define(2, 4));  // 2.5 and 3.5 to even
  EXPECT_EQ((0.5f * TQZLBPoint::Define(5, 7)), TQZLBPoint::Define(2, 4));
}

TEST(SmallRecords, BaseMillimetresAndRefLines) {
  // Base units over 1000 are millimetres, which the argument then divides: 25000 gives 25, and 25
  // / 10 = 2.5.
  EXPECT_FLOAT_EQ((TQZLBase{25000, -5000}).MMX(10), 2.5f);
  EXPECT_FLOAT_EQ((TQZLBase{25000, -5000}).MMY(1), -5.0f);
  TQZLRefLine l;
  l.SetBase1(25400, 0);
  l.SetBase2(0, 50800);
  const auto drw = Transform(96, 1);
  EXPECT_FLOAT_EQ(l.DrawX1(drw), 96.0f);
  EXPECT_FLOAT_EQ(l.DrawY2(drw), 192.0f);
}

TEST(ViewTransform, ConversionsAndMinimums) {
  const auto d96 = Transform(96, 1);
  EXPECT_FLOAT_EQ(d96.GetDrawX(25400), 96.0f);
  EXPECT_EQ(BaseToPrintX(d96, 12700), 48);
  EXPECT_EQ(BaseToPrintX(Transform(300, 10), 254000), 300);
  // 0.1 mm at 96 dpi is only 0.378 pixel and is raised to 1, so a thin line stays visible. At 600
  // dpi the value is already above 1 and passes unchanged.
  EXPECT_FLOAT_EQ(d96.DrawBasePtoX(0.1f), 1.0f);
  EXPECT_NEAR(Transform(600, 1).DrawBasePtoX(0.1f), 2.3622f, 1e-4);
  // The printing conversion has no such minimum: zero stays zero, and negative lengths keep their
  // sign.
  EXPECT_EQ(d96.PrintBasePtoX(0.0f), 0);
  EXPECT_EQ(Transform(254, 1).PrintBasePtoX(-1.0f), -10);
  EXPECT_NEAR(d96.BasePtoX(0.01f), 0.0378f, 1e-4);
  EXPECT_FLOAT_EQ(MMToDrawY(d96, 0.1f), 1.0f);
  // Multiply-then-divide and divide-then-multiply agree to the last bit of the Single.
  for (int64_t v : {1, 333, 12345, 987654321}) EXPECT_FLOAT_EQ(BaseToDrawX(d96, v), d96.GetDrawX(v));
  // A transform whose scale was never set converts at full size instead of dividing by zero.
  TPNDBaseDraw unset;
  unset.Dpix = 96;
  EXPECT_FLOAT_EQ(unset.GetDrawX(25400), 96.0f);
}

}  // namespace
}  // namespace pnd
