/*
 * Pins the geometry that places boxes, text, dimension lines and Nutri panels, with expected
 * numbers worked out by hand. In the text and box tests y grows downwards, and text runs right at
 * ag0, up at ag90, left at ag180 and down at ag270. At quarter turns the horizontal alignment
 * therefore moves things along y and the vertical one along x. The functions return results
 * through reference arguments, and several change the rectangle or size passed in, so the tests
 * build or reset those before a new case. Single and integer forms are compared where both exist,
 * as they differ in halves and overflow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/box_layout.h"

namespace pnd {
namespace {

using H = TQZLHorzAlign;
using V = TQZLVertAlign;
using A = TQZLAngle;
using N = TQZLNutriType;

// For haRight and vaBottom at ag90 the text ends at the anchor and runs up to it, so the box lies
// below, 2000 to 2300. Its bottom side faces right, so x runs from 950 to 1000.
TEST(AlignRect, EveryAlignmentAtEveryQuarterTurn) {
  // The 300 x 50 box anchored at (1000, 2000); expected rectangles worked out from the placement
  // rule: the anchor ends at the alignment's corner, turned boxes are 50 wide and 300 high.
  struct Case { H h; V v; A a; TQZLRect out; };
  const Case cases[] = {
      {H::haLeft, V::vaTop, A::ag0, {1000, 2000, 1300, 2050}},
      {H::haCenter, V::vaCenter, A::ag0, {850, 1975, 1150, 2025}},
      {H::haRight, V::vaBottom, A::ag0, {700, 1950, 1000, 2000}},
      {H::haJustify, V::vaTop, A::ag0, {1000, 2000, 1300, 2050}},
      {H::haLeft, V::vaTop, A::ag90, {1000, 1700, 1050, 2000}},
      {H::haCenter, V::vaCenter, A::ag90, {975, 1850, 1025, 2150}},
      {H::haRight, V::vaBottom, A::ag90, {950, 2000, 1000, 2300}},
      {H::haJustify, V::vaTop, A::ag90, {1000, 1700, 1050, 2000}},  // justified as left
      {H::haLeft, V::vaTop, A::ag180, {700, 1950, 1000, 2000}},
      {H::haCenter, V::vaCenter, A::ag180, {850, 1975, 1150, 2025}},
      {H::haRight, V::vaBottom, A::ag180, {1000, 2000, 1300, 2050}},
      {H::haLeft, V::vaTop, A::ag270, {950, 2000, 1000, 2300}},
      {H::haCenter, V::vaCenter, A::ag270, {975, 1850, 1025, 2150}},
      {H::haRight, V::vaBottom, A::ag270, {1000, 1700, 1050, 2000}},
  };
  for (const auto& c : cases) {
    // The anchor has to be the smaller corner, (1000, 2000), whichever way round the corners are
    // given. Taking Left and Top as they stand would put the anchor at (1300, 2050).
    auto r = TQZLRect::Create(1300, 2050, 1000, 2000);  // not normalised on purpose
    AlignRect(r, c.h, c.v, c.a);
    EXPECT_EQ(r, c.out) << Ord(c.h) << " " << Ord(c.v) << " " << Ord(c.a);

    auto f = TRectF::Create(1000, 2000, 1300, 2050);
    AlignRectF(f, c.h, c.v, c.a);
    // Halves of 300 and 50 are whole numbers, so both forms must agree exactly here; the odd width
    // has a test of its own.
    EXPECT_EQ(f, TRectF::Create(c.out.Left, c.out.Top, c.out.Right, c.out.Bottom));
  }
}

TEST(AlignRect, TurnedBoxesLongerThan32BitsKeepTheirSize) {
  // 21 mm at a drawing scale of 1:100000 is 2.1e9 micrometres, beyond a 32-bit size.
  const int64_t w = 2100000000, h = 500000;
  for (A a : {A::ag90, A::ag270}) {
    auto r = TQZLRect::Create(0, 0, w, h);
    AlignRect(r, H::haLeft, V::vaTop, a);
    // A quarter turn exchanges the sides, so the long one is now the height.
    EXPECT_EQ(r.GetWidth(), h) << Ord(a);
    EXPECT_EQ(r.GetHeight(), w) << Ord(a);
  }
}

// Half of 301 is 150 in integers, which leaves 151 to the right of the anchor, and 150.5 in
// singles.
TEST(AlignRect, IntegerHalvesTruncateSingleHalvesAreExact) {
  auto r = TQZLRect::Create(0, 0, 301, 10);
  AlignRect(r, H::haCenter, V::vaTop, A::ag0);
  EXPECT_EQ(r.Left, -150);
  auto f = TRectF::Create(0, 0, 301, 10);
  AlignRectF(f, H::haCenter, V::vaTop, A::ag0);
  EXPECT_FLOAT_EQ(f.Left, -150.5f);
}

// The returned point is where the text starts along its direction, not a corner of the box.
// haRight at ag0 goes back by 300 and then forward by the padding: -300 + 7 = -293. Across the
// text, vaCenter gives 0 and vaBottom turns the padding round, to -5. At ag90 the same values swap
// axes, so haRight ends at y = 300 - 7 = 293. Negative paddings count as 0.
TEST(AlignRectPad, OnlyPositivePaddingsCount) {
  struct Case { H h; V v; A a; float padX, padY; float outX, outY; };
  // W = 300; the anchor starts at (0, 0).
  const Case cases[] = {
      {H::haLeft, V::vaTop, A::ag0, 7, 5, 7, 5},
      {H::haLeft, V::vaTop, A::ag0, -7, -5, 0, 0},
      {H::haCenter, V::vaCenter, A::ag0, 7, 5, -143, 0},
      {H::haRight, V::vaBottom, A::ag0, 7, 5, -293, -5},
      {H::haLeft, V::vaTop, A::ag90, 7, 5, 5, -7},
      {H::haRight, V::vaBottom, A::ag90, 7, 5, -5, 293},
      {H::haCenter, V::vaTop, A::ag180, 7, 5, 143, -5},
      {H::haLeft, V::vaBottom, A::ag270, 7, 5, 5, 7},
      {H::haRight, V::vaTop, A::ag270, 7, 5, -5, -293},
  };
  for (const auto& c : cases) {
    auto r = TRectF::Create(0, 0, 300, 50);
    float x = 0, y = 0;
    AlignRectPad(r, c.h, c.v, c.padX, c.padY, c.a, x, y);
    EXPECT_FLOAT_EQ(x, c.outX) << Ord(c.h) << Ord(c.v) << Ord(c.a);
    EXPECT_FLOAT_EQ(y, c.outY) << Ord(c.h) << Ord(c.v) << Ord(c.a);
    // Paddings move the returned point alone; the rectangle has to be that of the plain alignment.
    auto expected = TRectF::Create(0, 0, 300, 50);
    AlignRectF(expected, c.h, c.v, c.a);
    EXPECT_EQ(r, expected);
  }
}

// Unlike in AlignRectPad, a negative padding counts here and moves the anchor outwards. haLeft and
// vaTop give (-7, 3) at ag0; at ag90 the pair turns to (3, 7), as the text runs towards smaller y.
// Centring drops the padding of its direction. haJustify drops the one along the text, and at ag90
// and ag270 both.
TEST(PadTextAnchor, PaddingsOfEitherSignAndJustify) {
  struct Case { H h; V v; A a; float outX, outY; };
  const Case cases[] = {  // aPadX = -7, aPadY = 3
      {H::haLeft, V::vaTop, A::ag0, -7, 3},     {H::haCenter, V::vaCenter, A::ag0, 0, 0},
      {H::haRight, V::vaBottom, A::ag0, 7, -3}, {H::haJustify, V::vaTop, A::ag0, 0, 3},
      {H::haLeft, V::vaTop, A::ag90, 3, 7},     {H::haRight, V::vaBottom, A::ag90, -3, -7},
      {H::haJustify, V::vaTop, A::ag90, 0, 0},  {H::haLeft, V::vaTop, A::ag180, 7, -3},
      {H::haJustify, V::vaBottom, A::ag180, 0, 3}, {H::haLeft, V::vaTop, A::ag270, -3, -7},
      {H::haJustify, V::vaTop, A::ag270, 0, 0},
  };
  for (const auto& c : cases) {
    float x = 0, y = 0;
    PadTextAnchor(c.h, c.v, c.a, -7, 3, x, y);
    EXPECT_FLOAT_EQ(x, c.outX) << Ord(c.h) << Ord(c.v) << Ord(c.a);
    EXPECT_FLOAT_EQ(y, c.outY) << Ord(c.h) << Ord(c.v) << Ord(c.a);
  }
}

// The result is the corner where the text starts, which turns with it. For haRight and vaBottom at
// ag90, x is 100 - 21 - 3 = 76 and y is 200 + 41 + 5 = 246: the 41 is measured along the text at
// any turn. Here the padding points away from the anchor, so it is subtracted for haRight at ag0.
TEST(TextBoxOrigin, SingleAndIntegerFormsAgree) {
  // Anchor (100, 200), paddings (5, 3), box 41 x 21: the integer form halves by truncation.
  struct Case { H h; V v; A a; float x, y; int32_t ix, iy; };
  const Case cases[] = {
      {H::haLeft, V::vaTop, A::ag0, 105, 203, 105, 203},
      {H::haCenter, V::vaCenter, A::ag0, 79.5f, 189.5f, 80, 190},  // no padding when centred
      {H::haRight, V::vaBottom, A::ag0, 54, 176, 54, 176},
      {H::haJustify, V::vaTop, A::ag0, 105, 203, 105, 203},
      {H::haLeft, V::vaTop, A::ag90, 103, 195, 103, 195},
      {H::haRight, V::vaBottom, A::ag90, 76, 246, 76, 246},
      {H::haCenter, V::vaCenter, A::ag180, 120.5f, 210.5f, 120, 210},
      {H::haLeft, V::vaTop, A::ag180, 95, 197, 95, 197},
      {H::haLeft, V::vaBottom, A::ag270, 124, 205, 124, 205},
      {H::haRight, V::vaTop, A::ag270, 97, 154, 97, 154},
  };
  for (const auto& c : cases) {
    float x = -1, y = -1;
    // The two forms take their arguments in different orders: this one has the horizontal
    // alignment third, the integer one has both alignments near the end.
    TextBoxOrigin(x, y, c.h, 100, 200, 5, 3, 41, 21, c.v, c.a);
    EXPECT_FLOAT_EQ(x, c.x) << Ord(c.h) << Ord(c.v) << Ord(c.a);
    EXPECT_FLOAT_EQ(y, c.y) << Ord(c.h) << Ord(c.v) << Ord(c.a);
    int32_t ix = -1, iy = -1;
    TextBoxOriginInt(ix, iy, 100, 200, 5, 3, 41, 21, c.h, c.v, c.a);
    EXPECT_EQ(ix, c.ix) << Ord(c.h) << Ord(c.v) << Ord(c.a);
    EXPECT_EQ(iy, c.iy) << Ord(c.h) << Ord(c.v) << Ord(c.a);
  }
}

TEST(TextBoxOrigin, IntegerFormsSaturateAtTheIntegerBounds) {
  // Sums that leave the Integer range give its nearest bound (a wrapped sum would put the box on
  // the far side of the page; an overflowing one is undefined).
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  int32_t x = 0, y = 0;
  // vaBottom takes the height and the padding off kMin, so y would fall below the range, while x
  // would pass kMax by 10.
  TextBoxOriginInt(x, y, kMax, kMin, 10, 10, 100, 100, H::haLeft, V::vaBottom, A::ag0);
  EXPECT_EQ(x, kMax);
  EXPECT_EQ(y, kMin);
  // The limit applies to the complete sum of each coordinate, not to its parts: kMin + kMax is -1
  // and has to come out exactly, although both terms are at the bounds.
  TextBoxOriginInt(x, y, kMin, kMax, kMax, kMax, kMax, kMax, H::haRight, V::vaTop, A::ag90);
  EXPECT_EQ(x, kMin + kMax);  // aX + aPadY fits
  EXPECT_EQ(y, kMax);         // aY + aWidth + aPadX does not
  NutriOriginInt(x, y, kMax, kMax, 5, 5, A::ag180, N::ntStyle1);
  EXPECT_EQ(x, kMax);
  EXPECT_EQ(y, kMax);
  // ntStyle2 at ag90 starts at the far corner, so the negative width pushes x below kMin while the
  // height still fits into y.
  NutriOriginInt(x, y, kMin, kMin, -5, 7, A::ag90, N::ntStyle2);
  EXPECT_EQ(x, kMin);
  EXPECT_EQ(y, kMin + 7);
}

// The offsets keep their sign for each alignment, where TextBoxOrigin turns them round for
// haRight: x is 100 - 40 + 5 = 65. The extents 40 and 20 stay on the page's x and y at quarter
// turns. At ag90 haRight therefore adds the 20 to y, 200 + 20 - 5 = 215, and vaCenter takes half
// of 40 from x, 100 - 20 + 3 = 83.
TEST(BoxOrigin, OffsetsAreAlwaysAdded) {
  struct Case { H h; V v; A a; float x, y; };
  const Case cases[] = {  // anchor (100, 200), offsets (5, 3), extents 40 x 20
      {H::haLeft, V::vaTop, A::ag0, 105, 203},     {H::haCenter, V::vaCenter, A::ag0, 85, 193},
      {H::haRight, V::vaBottom, A::ag0, 65, 183},  {H::haLeft, V::vaTop, A::ag90, 103, 195},
      {H::haRight, V::vaCenter, A::ag90, 83, 215}, {H::haCenter, V::vaBottom, A::ag180, 115, 217},
      {H::haLeft, V::vaCenter, A::ag270, 117, 205}, {H::haJustify, V::vaTop, A::ag270, 97, 205},
  };
  for (const auto& c : cases) {
    float x = -1, y = -1;
    BoxOrigin(x, y, c.h, 100, 200, 5, 3, 40, 20, c.v, c.a);
    EXPECT_FLOAT_EQ(x, c.x) << Ord(c.h) << Ord(c.v) << Ord(c.a);
    EXPECT_FLOAT_EQ(y, c.y) << Ord(c.h) << Ord(c.v) << Ord(c.a);
  }
}

// Padding along the text counts when positive, and not at all when centred: haRight gives -40 - 5
// = -45, but -40 for a padding of -5. The padding across the text applies to these alignments
// whatever its side, except haJustify, which leaves the origin untouched.
TEST(ShiftTextOrigin, HorizontalAlignmentOnly) {
  struct Case { H h; A a; float padX, x, y; };
  const Case cases[] = {  // width 40, aPadY 3
      {H::haLeft, A::ag0, 5, 5, 3},      {H::haCenter, A::ag0, 5, -20, 3}, {H::haRight, A::ag0, 5, -45, 3},
      {H::haRight, A::ag0, -5, -40, 3},  {H::haLeft, A::ag90, 5, 3, -5},   {H::haRight, A::ag90, 5, 3, 45},
      {H::haCenter, A::ag180, 5, 20, -3}, {H::haLeft, A::ag270, 5, -3, 5}, {H::haJustify, A::ag0, 5, 0, 0},
  };
  for (const auto& c : cases) {
    float x = 0, y = 0;
    ShiftTextOrigin(x, y, c.h, c.padX, 3, 40, c.a);
    EXPECT_FLOAT_EQ(x, c.x) << Ord(c.h) << Ord(c.a);
    EXPECT_FLOAT_EQ(y, c.y) << Ord(c.h) << Ord(c.a);
  }
}

// Collects the outputs of DimTextLayout: p3 and p4 are the points where the line is broken for the
// text, followed by two text positions and the angle in radians.
struct DimOut {
  int64_t p3x, p3y, p4x, p4y, tx, ty, ptx, pty;
  float angle;
};
DimOut Dim(TQZLTextPos pos, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t gap = 600) {
  // Start values that no expected result uses, so an output left unwritten shows up as a failure.
  // Unbroken lines expect zeros for p3 and p4, which the function has to write itself.
  DimOut o{-1, -1, -1, -1, -1, -1, -1, -1, -9};
  // The fixed 2000 is the text's extent along its direction: half of it, 1000, separates the break
  // points from the middle of the line when the text follows the line. The 100 is the distance
  // from the line, as in 2000 - 100 = 1900 for tpAbove.
  DimTextLayout(pos, o.p3x, o.p3y, x1, y1, x2, y2, gap, 2000, 400, 100, o.p4x, o.p4y, o.tx, o.ty, o.ptx, o.pty,
                o.angle);
  return o;
}

TEST(DimTextLayout, HorizontalLine) {
  using P = TQZLTextPos;
  // The middle of the line is (5000, 2000). Text along the line breaks it at 5000 -/+ 1000, and
  // tpHorz equals tpMiddle because the line is already horizontal. tpVert crosses the line, so
  // half the gap of 600 is used instead: 4700 and 5300. tpAbove and tpBelow leave the line whole.
  struct Case { P pos; DimOut out; };
  const Case cases[] = {
      {P::tpAbove, {0, 0, 0, 0, 4000, 1900, 4000, 1500, 0}},
      {P::tpBelow, {0, 0, 0, 0, 4000, 2400, 4000, 2000, 0}},
      {P::tpMiddle, {4000, 2000, 6000, 2000, 4000, 2100, 4000, 1750, 0}},
      {P::tpMiddleRemove, {4000, 2000, 6000, 2000, 4000, 2100, 4000, 1750, 0}},
      {P::tpHorz, {4000, 2000, 6000, 2000, 4000, 2100, 4000, 1750, 0}},
      {P::tpVert, {4700, 2000, 5300, 2000, 5000, 3000, 4750, 3000, -1.5707964f}},
  };
  for (const auto& c : cases) {
    const auto o = Dim(c.pos, 1000, 2000, 9000, 2000);
    EXPECT_EQ(o.p3x, c.out.p3x) << Ord(c.pos);
    EXPECT_EQ(o.p3y, c.out.p3y) << Ord(c.pos);
    EXPECT_EQ(o.p4x, c.out.p4x) << Ord(c.pos);
    EXPECT_EQ(o.p4y, c.out.p4y) << Ord(c.pos);
    EXPECT_EQ(o.tx, c.out.tx) << Ord(c.pos);
    EXPECT_EQ(o.ty, c.out.ty) << Ord(c.pos);
    EXPECT_EQ(o.ptx, c.out.ptx) << Ord(c.pos);
    EXPECT_EQ(o.pty, c.out.pty) << Ord(c.pos);
    EXPECT_FLOAT_EQ(o.angle, c.out.angle) << Ord(c.pos);
  }
  // Drawn the other way round, the break point on the first point's side changes.
  const auto back = Dim(TQZLTextPos::tpMiddle, 9000, 2000, 1000, 2000);
  // p3 stays on the side of the first point, so code that draws from the first point to p3 and
  // from p4 to the second never crosses the text.
  EXPECT_EQ(back.p3x, 6000);
  EXPECT_EQ(back.p4x, 4000);
}

TEST(DimTextLayout, VerticalAndObliqueLines) {
  // Vertical line downwards from (5000, 1000) to (5000, 9000): the text turns to -pi/2.
  const auto mid = Dim(TQZLTextPos::tpMiddle, 5000, 1000, 5000, 9000);
  EXPECT_FLOAT_EQ(mid.angle, -1.5707964f);
  EXPECT_EQ(mid.p3y, 4000);  // the end nearer the first point
  EXPECT_EQ(mid.p4y, 6000);
  EXPECT_EQ(mid.tx, 5100);   // S - D.n with n pointing to -x
  // Text turned by -pi/2 reads upwards, so it starts at the lower break point, although the line
  // is drawn downwards.
  EXPECT_EQ(mid.ty, 6000);
  const auto horz = Dim(TQZLTextPos::tpHorz, 5000, 1000, 5000, 9000);
  EXPECT_FLOAT_EQ(horz.angle, 0.0f);
  // Horizontal text crosses this line, so the break is half the gap of 600 on each side of 5000,
  // while the text still starts 1000 to the left of it.
  EXPECT_EQ(horz.p3y, 4700);
  EXPECT_EQ(horz.p4y, 5300);
  EXPECT_EQ(horz.tx, 4000);
  EXPECT_EQ(horz.ty, 5000 - 300 + 300);

  // The 3-4-5 line: theta = atan(4/3), cos 0.6, sin 0.8.
  const auto ob = Dim(TQZLTextPos::tpAbove, 100000, 200000, 160000, 280000);
  EXPECT_NEAR(ob.angle, 0.9273f, 1e-4);
  // M = (130000, 240000), S = M - 1000 (0.6, 0.8) = (129400, 239200), n = (0.8, -0.6).
  EXPECT_EQ(ob.p3x, 129400);
  EXPECT_EQ(ob.p3y, 239200);
  EXPECT_EQ(ob.p4x, 130600);
  // The text lies 100 from the line along n: 129400 + 100 * 0.8 = 129480, and 239200 - 100 * 0.6 =
  // 239140 for y.
  EXPECT_EQ(ob.tx, 129480);
  EXPECT_EQ(ob.ty, 239140);
  const auto obVert = Dim(TQZLTextPos::tpVert, 100000, 200000, 160000, 280000);
  // Crossing y = My -/+ 1000 on a line of slope 4/3: x = Mx -/+ 750.
  EXPECT_EQ(obVert.p3x, 129250);
  // On this line tpVert breaks by half of 2000 along y, whereas on the horizontal line it breaks
  // by half of 600 along x.
  EXPECT_EQ(obVert.p3y, 239000);
  EXPECT_EQ(obVert.p4x, 130750);
}

// Two equal points give no direction, so the angle is fixed at 0. The break points still lie 1000
// on each side, here beyond the ends of the line itself.
TEST(DimTextLayout, ZeroLengthLineIsHorizontal) {
  const auto o = Dim(TQZLTextPos::tpMiddle, 500, 500, 500, 500);
  EXPECT_FLOAT_EQ(o.angle, 0.0f);
  EXPECT_EQ(o.p3x, -500);
  EXPECT_EQ(o.p4x, 1500);
}

// ntStyle2 is ntStyle1 turned one quarter further for the origins and title rectangles: its values
// at ag0 are those of ntStyle1 at ag90. The strip rows pair differently, ntStyle2 at ag90 with
// ntStyle1 at ag0, so one mapping cannot serve all the functions.
TEST(Nutri, OriginsTitleStripStepsAndLength) {
  struct OriginCase { N style; A a; float x, y; };
  const OriginCase origins[] = {
      {N::ntStyle1, A::ag0, 10, 20},  {N::ntStyle1, A::ag90, 10, 25},  {N::ntStyle1, A::ag180, 13, 25},
      {N::ntStyle1, A::ag270, 13, 20}, {N::ntStyle2, A::ag0, 10, 25},  {N::ntStyle2, A::ag90, 13, 25},
      {N::ntStyle2, A::ag180, 13, 20}, {N::ntStyle2, A::ag270, 10, 20},
  };
  // The origin walks round the corners of the box at (10, 20) with sides 3 and 5. The coordinates
  // are whole, so the casts for the integer form lose nothing.
  for (const auto& c : origins) {
    float x, y;
    NutriOrigin(x, y, c.a, 10, 20, 3, 5, c.style);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
    int32_t ix, iy;
    NutriOriginInt(ix, iy, 10, 20, 3, 5, c.a, c.style);
    EXPECT_EQ(ix, static_cast<int32_t>(c.x));
    EXPECT_EQ(iy, static_cast<int32_t>(c.y));
  }

  struct TitleCase { N style; A a; TRectF out; };
  const TitleCase titles[] = {
      {N::ntStyle1, A::ag0, {0, 30, 300, 90}},   {N::ntStyle1, A::ag90, {100, 0, 300, 90}},
      {N::ntStyle1, A::ag180, {0, 0, 300, 60}},  {N::ntStyle1, A::ag270, {0, 0, 200, 90}},
      {N::ntStyle2, A::ag0, {100, 0, 300, 90}},  {N::ntStyle2, A::ag90, {0, 0, 300, 60}},
      {N::ntStyle2, A::ag180, {0, 0, 200, 90}},  {N::ntStyle2, A::ag270, {0, 30, 300, 90}},
  };
  for (const auto& c : titles) {
    // Rebuilt for each case, because the function cuts the rectangle in place. A third goes from
    // one side and two thirds stay: 30 of the 90 in height, or 100 of the 300 in width.
    auto p = TRectF::Create(0, 0, 300, 90);
    NutriTitleRect(p, c.a, c.style);
    EXPECT_EQ(p, c.out) << Ord(c.style) << Ord(c.a);
  }

  const auto panel = TRectF::Create(0, 0, 300, 90);
  TRectF cell;
  float size = 40;
  // The square is centred across the strip: (90 - 40) / 2 = 25, so it spans 25 to 65.
  NutriStripRect(panel, cell, size, A::ag0, N::ntStyle1);
  EXPECT_EQ(cell, TRectF::Create(0, 25, 40, 65));
  size = 120;
  NutriStripRect(panel, cell, size, A::ag0, N::ntStyle1);
  // size is read and written. A value larger than the cross side comes back cut to it, which is
  // why size is set again before the next calls.
  EXPECT_FLOAT_EQ(size, 90);
  EXPECT_FLOAT_EQ(cell.Left, -75);
  size = 90;  // equal to the cross side: the second form
  NutriStripRect(panel, cell, size, A::ag0, N::ntStyle1);
  EXPECT_FLOAT_EQ(cell.Left, -75);
  size = 40;  // ntStyle2 at ag90 lays the strip as ntStyle1 at ag0
  NutriStripRect(panel, cell, size, A::ag90, N::ntStyle2);
  EXPECT_EQ(cell, TRectF::Create(0, 25, 40, 65));
  size = 40;
  NutriStripRect(panel, cell, size, A::ag90, N::ntStyle1);  // cross side W = 300
  // At ag90 the strip starts at the panel's bottom edge and is centred over the width: (300 - 40)
  // / 2 = 130.
  EXPECT_EQ(cell, TRectF::Create(130, 50, 170, 90));

  auto step = TRectF::Create(0, 0, 10, 10);
  // step is moved in place, so each call goes on from the last result. With true as the last
  // argument the move is reversed, which brings the square back to its start for the ag270 case.
  NutriStepRect(step, A::ag90, N::ntStyle1, 12, false);
  EXPECT_EQ(step, TRectF::Create(0, -12, 10, -2));
  NutriStepRect(step, A::ag90, N::ntStyle1, 12, true);
  EXPECT_EQ(step, TRectF::Create(0, 0, 10, 10));
  NutriStepRect(step, A::ag270, N::ntStyle2, 12, false);
  EXPECT_EQ(step, TRectF::Create(-12, 0, -2, 10));

  // Four times the 5 comes off the side along the strip: 300 - 20 = 280 where it runs along the
  // width and 90 - 20 = 70 where it runs along the height.
  EXPECT_FLOAT_EQ(NutriStripLength(panel, A::ag0, N::ntStyle1, 5), 280);
  EXPECT_FLOAT_EQ(NutriStripLength(panel, A::ag90, N::ntStyle1, 5), 70);
  EXPECT_FLOAT_EQ(NutriStripLength(panel, A::ag90, N::ntStyle2, 5), 280);
  EXPECT_FLOAT_EQ(NutriStripLength(panel, A::ag180, N::ntStyle2, 5), 70);
}

// The arguments are the angle, the start and the end. A start above the end means the arc passes
// through zero: from 5.0 to 1.0 it holds 0.2 but not 3.0. A plain start-to-end range test would
// refuse both.
TEST(AngleInArc, ArcsThatCrossZeroAndInclusiveEnds) {
  EXPECT_TRUE(AngleInArc(0.2, 5.0, 1.0));
  EXPECT_FALSE(AngleInArc(3.0, 5.0, 1.0));
  EXPECT_TRUE(AngleInArc(5.0, 5.0, 1.0));
  EXPECT_TRUE(AngleInArc(1.0, 5.0, 1.0));
  EXPECT_TRUE(AngleInArc(1.5, 1.0, 2.0));
  EXPECT_FALSE(AngleInArc(2.5, 1.0, 2.0));
}

}  // namespace
}  // namespace pnd
