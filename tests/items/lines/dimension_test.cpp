// The dimension item and its placement by the document: measurement texts of every kind, the
// construction points of linear, radial and angle dimensions, picks and snaps, records and JSON
// objects (with the style binding after a read), the style changes that recalculate, the segment
// search of the editing services and coordinates at the ends of Int64.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/dim_item.h"
#include "document/update_guard.h"
#include "foundation/exceptions.h"
#include "support/user_decimal.h"
#include "tests/items/lines/dimension_fixture.h"

namespace pnd {
namespace {

using test::DimRecord;
using test::TDimLabel;
using test::TUserDecimal;

// Switches the document to drawing mode only for a scale other than 1, so rows at scale 1 run in
// the mode a new label starts in. It changes the document in place and returns the same reference.
TDimLabel& Drawing(TDimLabel& doc, int64_t aScale) {
  if (aScale != 1) {
    doc.SetEditorMode(TQZLEditorMode::emDrawing);
    doc.Measure().SetDrawScale(aScale);
  }
  return doc;
}

// Point indexes count from 1, as GetPoint takes them. Both checks are non-fatal, so a misplaced
// point reports its X and its Y in one run.
void ExpectPoint(const TPNDBaseItem& aItem, int aIndex, int64_t x, int64_t y) {
  EXPECT_EQ(aItem.GetPoint(aIndex).bX, x) << "point " << aIndex;
  EXPECT_EQ(aItem.GetPoint(aIndex).bY, y) << "point " << aIndex;
}

// ---- Measurement texts ----

TEST(DimensionText, EveryKindReadsItsValueInTheDocumentsUnitAtAnyScale) {
  // One row sets the unit and the style's three text parts, builds a dimension with its function
  // and names the exact text expected. Empty format, prefix and suffix strings exercise the
  // defaults: two decimals, R or the diameter sign in front, the degree sign behind.
  struct Case {
    const char* name;
    int64_t scale;
    TQZLUnits units;
    const char* format;
    const char* prefix;
    const char* suffix;
    std::function<TPNDDim&(TDimLabel&)> build;
    const char* text;
  };
  // The builders take millimetres. This one measures from x = 10 to x = 60, so 50.00 in mm and
  // 5.00 in cm.
  auto horz = [](TDimLabel& d) -> TPNDDim& { return d.Linear(10, 20, 60, 20, 30, 30); };
  // The centre is (50, 50) and the circle point lies 12.5 mm away, here to the right and in the
  // next builder straight up, so both read R12.50.
  auto radial1 = [](TDimLabel& d) -> TPNDDim& { return d.Circle(TQZDimType::dmtRadial1, 50, 50, 62.5, 50); };
  auto radial2 = [](TDimLabel& d) -> TPNDDim& { return d.Circle(TQZDimType::dmtRadial2, 50, 50, 50, 37.5); };
  // The two points are opposite ends of the circle, so the distance from 50 to 75 is itself the
  // diameter of 25.
  auto diameter1 = [](TDimLabel& d) -> TPNDDim& { return d.Circle(TQZDimType::dmtDiameter1, 50, 50, 75, 50); };
  // Here the first point is the centre, so the distance of 12.5 has to be doubled to give the same
  // 25.
  auto diameter2 = [](TDimLabel& d) -> TPNDDim& { return d.Circle(TQZDimType::dmtDiameter2, 50, 50, 62.5, 50); };
  // The legs run from the origin to (10, 0) and to (0, 10), a right angle. A suffix replaces the
  // degree sign, while a prefix leaves it in place, as the last two rows show.
  auto angle = [](TDimLabel& d) -> TPNDDim& { return d.Angle(0, 0, 10, 0, 0, 0, 0, 10, 5, 5); };
  const Case cases[] = {
      {"horizontal", 1, TQZLUnits::unMM, "", "", "", horz, "50.00"},
      {"horizontal in cm", 1, TQZLUnits::unCM, "", "", "", horz, "5.00"},
      {"format and suffix", 1, TQZLUnits::unMM, "0.0", "", " mm", horz, "50.0 mm"},
      {"horizontal at 1:10", 10, TQZLUnits::unMM, "", "", "", horz, "50.00"},
      {"radial inside", 1, TQZLUnits::unMM, "", "", "", radial1, "R12.50"},
      {"radial outside", 1, TQZLUnits::unMM, "", "", "", radial2, "R12.50"},
      {"radial at 1:10", 10, TQZLUnits::unMM, "", "", "", radial2, "R12.50"},
      {"diameter between ends", 1, TQZLUnits::unMM, "", "", "", diameter1, "\u00D825.00"},
      {"diameter from the centre", 1, TQZLUnits::unMM, "", "", "", diameter2, "\u00D825.00"},
      {"prefix replaces R", 1, TQZLUnits::unMM, "", "D=", "", radial1, "D=12.50"},
      {"prefix replaces the diameter sign", 1, TQZLUnits::unMM, "", "D=", "", diameter2, "D=25.00"},
      {"right angle", 1, TQZLUnits::unMM, "", "", "", angle, "90.00\u00B0"},
      {"right angle at 1:10", 10, TQZLUnits::unMM, "", "", "", angle, "90.00\u00B0"},
      {"angle suffix", 1, TQZLUnits::unMM, "", "", " deg", angle, "90.00 deg"},
      {"angle prefix", 1, TQZLUnits::unMM, "", "A", "", angle, "A90.00\u00B0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDimLabel doc;
    doc.SetUnits(c.units);
    TPNDDimStyle& s = doc.ActiveDimStyle();
    s.SetFormat(c.format);
    s.SetPrefix(c.prefix);
    s.SetSuffix(c.suffix);
    // The same drawing coordinates at another scale: the value is the drawing's length.
    TPNDDim& d = c.build(doc);
    // The scale changes after the build, so the builder's millimetres are converted at 1:1 in
    // every row. The recalculation has to follow both the scale and the style settings, since the
    // text is made from them.
    Drawing(doc, c.scale);
    d.Recalc(2);
    EXPECT_EQ(d.DText(), c.text);
  }
}

TEST(DimensionText, TheUsersDecimalSeparatorShowsWhileTheFileKeepsAPoint) {
  TUserDecimal comma(",");
  TDimLabel doc;
  TPNDDim& d = doc.Linear(10, 20, 60, 20, 30, 30);
  d.Recalc(2);
  EXPECT_EQ(d.DText(), "50,00");
  // The export mixes both worlds: the text element shows what the user reads, with a comma, while
  // coordinates are SVG numbers and need a point whatever the user's separator is.
  const std::string svg = doc.SVG(TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_NE(svg.find(">50,00</text>"), std::string::npos);
  // The dimension line lies 3.5 mm from the measured points: the 5 mm extension less the 1.5 mm
  // gap puts it at 20 + 3.5 = 23.5.
  EXPECT_NE(svg.find("<line x1=\"10\" y1=\"23.50\" x2=\"60\" y2=\"23.50\""), std::string::npos) << svg;
  EXPECT_EQ(svg.find("23,5"), std::string::npos);
}

TEST(DimensionText, AFixedTextShowsAsItStandsAndOnlyItsChangesRecalculate) {
  TDimLabel doc;
  TPNDDim& d = doc.Linear(10, 20, 60, 20, 30, 30);
  TPNDUpdateGuard bracket(doc, true);
  // Building the dimension may leave it queued. Emptying the queue here lets the counts below show
  // only what the setters add, and the open bracket keeps those entries waiting until the commit.
  doc.RecalcQueued();
  d.SetText("see note");
  EXPECT_EQ(doc.CalcQueueCount(), 0) << "the measured value is shown: the fixed text changes nothing";
  // Leaving the measured value makes the stored text visible, so this change has to queue the
  // item. The text set earlier was kept and appears after the commit.
  d.SetTextMeasure(false);
  EXPECT_EQ(doc.CalcQueueCount(), 1);
  bracket.Commit();
  EXPECT_EQ(d.DText(), "see note");
  // With measuring off, a new text does change what is shown, so the same setter now queues a
  // recalculation.
  d.SetText("other note");
  doc.RecalcQueued();
  EXPECT_EQ(d.DText(), "other note");
}

// Any pattern a style may hold formats without harm, with a point or a comma (an open quote may
// leave nothing to show).
TEST(DimensionText, AnyStyleFormatIsSafe) {
  const char* formats[] = {"#,##0.00", "0.0E+00", "\"a\";\"b\"", ";;", "0000000000000000000000000.0000000000",
                           "E+", "'", "\"", "0.00;-0.00;zero", "#.#.#"};
  TUserDecimal comma(",");
  for (const char* f : formats) {
    SCOPED_TRACE(f);
    TDimLabel doc;
    doc.ActiveDimStyle().SetFormat(f);
    TPNDDim& d = doc.Linear(10, 20, 60, 20, 30, 30);
    TPNDDim& a = doc.Angle(0, 0, 10, 0, 0, 0, 0, 10, 5, 5);
    EXPECT_NO_THROW(d.Recalc(2));
    EXPECT_NO_THROW(a.Recalc(2));
    // The degree sign is added outside the format. A pattern that yields nothing therefore gives
    // an empty linear text and a lone degree sign for the angle. Both values, 50 and 90, are
    // positive and use the same section of the pattern, so the two conditions must agree.
    EXPECT_EQ(d.DText().empty(), a.DText() == "\u00B0") << d.DText() << " / " << a.DText();
  }
}

// ---- Placement ----

TEST(DimensionPlacement, CalcDimPointsOffsetsByTheStyleOnTheSidePoint) {
  // The expected points come in pairs: 3 and 4 start the extension lines, 5 and 6 end the
  // dimension line, 7 and 8 end the extension lines. The side point px, py only chooses the side.
  struct Case {
    const char* name;
    int64_t scale;
    int64_t x2, y2;  // from (0, 0)
    int64_t px, py;
    float extGap, dimBreak;
    TQZDimType type;
    std::vector<TQZLPto> points;  // 3 to 8
  };
  // Coordinates are 1000 to the millimetre. With the 5 mm extension and a 1.5 mm gap the dimension
  // line lies at 5000 - 1500 = 3500, and at 1:10 each offset grows tenfold. In the aligned row the
  // line is 50000 long and its unit normal towards the side point is (0.8, -0.6), so 3500 gives
  // (2800, -2100) and 5000 gives (4000, -3000).
  const Case cases[] = {
      {"1:1 below the line on screen", 1, 50000, 0, 25000, 10000, 1.5f, 0, TQZDimType::dmtHorz,
       {{0, 0}, {50000, 0}, {0, 3500}, {50000, 3500}, {0, 5000}, {50000, 5000}}},
      {"1:10", 10, 500000, 0, 250000, 100000, 1.5f, 0, TQZDimType::dmtHorz,
       {{0, 0}, {500000, 0}, {0, 35000}, {500000, 35000}, {0, 50000}, {500000, 50000}}},
      {"the other side", 1, 50000, 0, 25000, -10000, 1.5f, 0, TQZDimType::dmtHorz,
       {{0, 0}, {50000, 0}, {0, -3500}, {50000, -3500}, {0, -5000}, {50000, -5000}}},
      {"the side point's distance does not count", 1, 50000, 0, 25000, 90000, 1.5f, 0, TQZDimType::dmtHorz,
       {{0, 0}, {50000, 0}, {0, 3500}, {50000, 3500}, {0, 5000}, {50000, 5000}}},
      {"no gap: the dimension line on the extension ends", 1, 50000, 0, 25000, 10000, 0, 0, TQZDimType::dmtHorz,
       {{0, 0}, {50000, 0}, {0, 5000}, {50000, 5000}, {0, 5000}, {50000, 5000}}},
      {"a break moves the extension starts", 1, 50000, 0, 25000, 10000, 1.5f, 1, TQZDimType::dmtHorz,
       {{0, 1000}, {50000, 1000}, {0, 3500}, {50000, 3500}, {0, 5000}, {50000, 5000}}},
      {"vertical", 1, 0, 40000, 10000, 20000, 1.5f, 0, TQZDimType::dmtVert,
       {{0, 0}, {0, 40000}, {3500, 0}, {3500, 40000}, {5000, 0}, {5000, 40000}}},
      {"equal points count as vertical", 1, 0, 0, 10000, 20000, 1.5f, 0, TQZDimType::dmtVert,
       {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {"aligned", 1, 30000, 40000, 40000, 0, 1.5f, 0, TQZDimType::dmtAligned,
       {{0, 0}, {30000, 40000}, {2800, -2100}, {32800, 37900}, {4000, -3000}, {34000, 37000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDimLabel doc;
    Drawing(doc, c.scale);
    doc.ActiveDimStyle().SetExtGap(c.extGap);
    doc.ActiveDimStyle().SetDimBreak(c.dimBreak);
    // No row expects an angle, so a call that leaves the kind unset fails the check below.
    TQZDimType type = TQZDimType::dmtAngle;
    std::vector<TQZLPto> p(6);
    doc.CalcDimPoints(0, 0, c.x2, c.y2, c.px, c.py, type, p[0].bX, p[0].bY, p[1].bX, p[1].bY, p[2].bX, p[2].bY,
                      p[3].bX, p[3].bY, p[4].bX, p[4].bY, p[5].bX, p[5].bY);
    EXPECT_EQ(type, c.type);
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(p[i].bX, c.points[i].bX) << "point " << i + 3;
      EXPECT_EQ(p[i].bY, c.points[i].bY) << "point " << i + 3;
    }
  }
}

TEST(DimensionPlacement, AsignDimPositionPlacesEveryKind) {
  TDimLabel doc;
  // Linear: point 8 is the side point; dragging it across flips the dimension, the kind stays.
  TPNDDim& lin = doc.Dim(TQZDimType::dmtHorz, {{0, 0}, {50000, 0}, {}, {}, {}, {}, {}, {25000, -8000}});
  doc.AsignDimPosition(&lin, false);
  ExpectPoint(lin, 5, 0, -3500);
  ExpectPoint(lin, 6, 50000, -3500);
  ExpectPoint(lin, 8, 50000, -5000);
  EXPECT_EQ(lin.DimType(), TQZDimType::dmtHorz);

  // The right angle on both sides: the arc's ends lie on the legs at the distance of point 8.
  struct AngleCase {
    int64_t px, py;
    TQZLPto p5, p6, p7;
  };
  const AngleCase angles[] = {{5000, 5000, {7071, 0}, {0, 7071}, {5000, 5000}},
                              {-5000, -5000, {-7071, 0}, {0, -7071}, {-5000, -5000}}};
  for (const AngleCase& c : angles) {
    SCOPED_TRACE(c.px);
    TPNDDim& a = doc.Dim(TQZDimType::dmtAngle, {{0, 0}, {10000, 0}, {0, 0}, {0, 10000}, {}, {}, {}, {c.px, c.py}});
    doc.AsignDimPosition(&a, false);
    ExpectPoint(a, 5, c.p5.bX, c.p5.bY);
    ExpectPoint(a, 6, c.p6.bX, c.p6.bY);
    ExpectPoint(a, 7, c.p7.bX, c.p7.bY);
    ExpectPoint(a, 8, c.px, c.py);
    a.Recalc(2);
    EXPECT_EQ(a.DText(), "90.00\u00B0");
  }

  // Parallel legs: nothing moves.
  TPNDDim& par = doc.Dim(TQZDimType::dmtAngle, {{0, 0}, {10000, 0}, {0, 5000}, {10000, 5000}, {1, 2}, {3, 4}, {5, 6},
                                                {7000, 9000}});
  doc.AsignDimPosition(&par, false);
  // For points 5 to 7 the formula repeats the values set above: 5 gives (1, 2), 6 gives (3, 4) and
  // 7 gives (5, 6).
  for (int i = 5; i <= 8; ++i) ExpectPoint(par, i, i == 8 ? 7000 : 2 * i - 9, i == 8 ? 9000 : 2 * i - 8);

  // Radial outside: the leader continues the radius by ExtSize, the shoulder runs twice that
  // away from the centre: to the left for a point left of the centre.
  TPNDDim& left = doc.Dim(TQZDimType::dmtRadial2, {{50000, 50000}, {40000, 50000}});
  doc.AsignDimPosition(&left, false);
  ExpectPoint(left, 3, 35000, 50000);
  ExpectPoint(left, 4, 25000, 50000);
  ExpectPoint(left, 7, 35000, 50000);
  ExpectPoint(left, 8, 25000, 50000);
  // The circle point has the same X as the centre, so neither side is away from it. The shoulder
  // then runs to the right, from 50000 to 60000.
  TPNDDim& up = doc.Dim(TQZDimType::dmtDiameter2, {{50000, 50000}, {50000, 40000}});
  doc.AsignDimPosition(&up, false);
  ExpectPoint(up, 3, 50000, 35000);
  ExpectPoint(up, 4, 60000, 35000);

  // Radial inside: points 3 to 8 repeat points 1 and 2.
  TPNDDim& in = doc.Dim(TQZDimType::dmtDiameter1, {{1000, 2000}, {3000, 4000}, {9, 9}, {9, 9}});
  doc.AsignDimPosition(&in, false);
  for (int i = 3; i <= 8; ++i) ExpectPoint(in, i, i % 2 ? 1000 : 3000, i % 2 ? 2000 : 4000);
}

TEST(DimensionPlacement, AsignDimPositionRefusesOtherItems) {
  TDimLabel doc;
  TPNDDim& d = doc.Linear(0, 0, 50, 0, 25, 10);
  // A dimension's base class stands in for any other kind: the item must be a dimension.
  struct TOther : TPNDBaseItem {
    TOther(TPNDBaseLabel& o, bool p) : TPNDBaseItem(o, p, TQZLItemType::itDim) {}
  };
  TOther& other = TPNDBaseItem::Create<TOther>(doc, false);
  other.SetBase(3, 1, 2);
  EXPECT_THROW(doc.AsignDimPosition(&other, false), EInvalidCast);
  EXPECT_THROW(doc.AsignDimPosition(nullptr, false), EInvalidCast);
  // The refusal comes before any point is written, so the foreign item keeps its value and the
  // real dimension stays where it was placed.
  ExpectPoint(other, 3, 1, 2);
  ExpectPoint(d, 5, 0, 3500);
}

// The changed mark on a style decides which dimensions are recalculated, not a comparison of the
// settings themselves.
TEST(DimensionPlacement, CalcDimValuesRecalculatesOnlyDimensionsOfChangedStyles) {
  TDimLabel doc;
  TPNDDimStyle& second = TPNDDimStyle::Create(doc, "Second", 0xFF0000FF, 0xFF0000FF, true, false);
  TPNDDim& a = doc.Linear(0, 0, 50, 0, 25, 10);
  TPNDDim& b = doc.Linear(0, 20, 40, 20, 25, 30);
  b.SetDimStyle(&second);
  a.Recalc(2);
  b.Recalc(2);
  doc.ResetDimStyles();
  second.SetSuffix(" mm");
  doc.ActiveDimStyle().SetFormat("0.0");
  // The format really did change, but its mark is withdrawn. If every dimension were recalculated,
  // the first would read 50.0 instead of 50.00.
  doc.ActiveDimStyle().ClearChanged();
  doc.CalcDimValues();
  EXPECT_EQ(a.DText(), "50.00") << "its style is marked unchanged";
  EXPECT_EQ(b.DText(), "40.00 mm");
  // The pass also clears the marks it has acted on, so a second pass would not repeat the work.
  EXPECT_FALSE(second.Changed());
  EXPECT_FALSE(doc.ActiveDimStyle().Changed());
}

// A polygon or polyline stand-in: the segment search reads only the kind and the points.
struct TPointsItem : TPNDBaseItem {
  TPointsItem(TPNDBaseLabel& o, bool p, TQZLItemType t, std::vector<TQZLPto> aPoints) : TPNDBaseItem(o, p, t) {
    fPoints.assign(aPoints.begin(), aPoints.end());
  }
};

TEST(DimensionPlacement, GetItemLineSegmentIndexFindsTheNearestSegment) {
  TDimLabel doc;
  const std::vector<TQZLPto> square{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
  struct Case {
    const char* name;
    TQZLItemType type;
    std::vector<TQZLPto> points;
    int64_t px, py;
    bool found;
    int index;
  };
  // At (-100, 5000) the polygon's closing edge is 100 away. Without that edge the polyline's first
  // and third segments are equally near, through their end points (0, 0) and (0, 10000), and the
  // lower index wins. The centre of the square is 5000 from all four edges and gives 1 by the same
  // rule.
  const Case cases[] = {
      {"polygon beside its closing edge", TQZLItemType::itPolygon, square, -100, 5000, true, 4},
      {"polyline never closes", TQZLItemType::itPolyLine, square, -100, 5000, true, 1},
      {"polyline, the middle edge", TQZLItemType::itPolyLine, square, 10100, 5000, true, 2},
      {"the first of two equally near", TQZLItemType::itPolygon, square, 5000, 5000, true, 1},
      {"one point", TQZLItemType::itPolyLine, {{1, 1}}, 0, 0, false, -1},
      {"line, anywhere", TQZLItemType::itLine, {{1, 2}, {3, 4}}, 900000, 0, true, 1},
      {"arrow line", TQZLItemType::itArrowLine, {{1, 2}, {3, 4}}, 0, 0, true, 1},
      {"rectangle", TQZLItemType::itRectangle, {{1, 2}, {3, 4}}, 0, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPointsItem& item = TPNDBaseItem::Create<TPointsItem>(doc, false, c.type, c.points);
    // Starting at 7, a value no row expects, shows that a failed search sets the index to -1 and
    // does not leave it untouched.
    int index = 7;
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_EQ(doc.GetItemLineSegmentIndex(&item, c.px, c.py, index, x1, y1, x2, y2), c.found);
    EXPECT_EQ(index, c.index);
    if (c.found) {
      const int n = static_cast<int>(c.points.size());
      EXPECT_EQ((TQZLPto{x1, y1}), item.GetPoint(c.index));
      // Segment n joins point n to point n + 1. The polygon's closing segment has the index of the
      // last point, so its end wraps to point 1.
      EXPECT_EQ((TQZLPto{x2, y2}), item.GetPoint(c.index == n ? 1 : c.index + 1));
      EXPECT_TRUE(doc.GetItemLineSegment(&item, c.px, c.py, x1, y1, x2, y2));
    }
  }
  int index = 7;
  int64_t v = 0;
  // A null item is an ordinary negative answer here, unlike in AsignDimPosition, which throws for
  // it.
  EXPECT_FALSE(doc.GetItemLineSegmentIndex(nullptr, 0, 0, index, v, v, v, v));
  EXPECT_EQ(index, -1);
}

// ---- Picks, snaps, extents ----

TEST(DimensionGeometry, PicksHitTheDimensionLineOnly) {
  TDimLabel doc;
  TPNDDim& d = doc.Linear(10, 20, 60, 20, 30, 30);  // dimension line at y = 23.5 mm
  struct Case {
    const char* name;
    double x, y;
    bool hit;
  };
  // The tolerance of 200 is 0.2 mm, so 0.1 mm beside the line or beyond its end still hits. The
  // extension line reaches to y = 25, which makes (10, 24.5) lie on it while 1 mm from the
  // dimension line.
  const Case cases[] = {
      {"0.1 mm beside the line", 30, 23.6, true},
      {"0.1 mm before its end", 9.9, 23.5, true},
      {"on the extension line, 1 mm from the dimension line", 10, 24.5, false},
      {"on the first measured point", 10, 20, false},
      {"on the second measured point", 60, 20, false},
  };
  for (const Case& c : cases) EXPECT_EQ(d.PickTest(doc.MM(c.x), doc.MM(c.y), 200, false), c.hit) << c.name;
  // An angle dimension is picked along the chords through point 7.
  TPNDDim& a = doc.Angle(0, 0, 10, 0, 0, 0, 0, 10, 5, 5);
  doc.AsignDimPosition(&a, false);
  // Point 7 is (5000, 5000) and one arc end is (7071, 0). The chord between them passes x = 6035
  // at y = 2500, well within 200 of the pick.
  EXPECT_TRUE(a.PickTest(6000, 2500, 200, false));
  // The straight line between the two arc ends passes about 50 from (3500, 3500). A miss shows
  // that the pick follows the two chords and not that direct line.
  EXPECT_FALSE(a.PickTest(3500, 3500, 200, false));
}

TEST(DimensionGeometry, SnapsFindTheEndsAndMiddleOfTheDimensionLine) {
  TDimLabel doc;
  TPNDDim& d = doc.Linear(10, 20, 60, 20, 30, 30);
  TQZLRef ref;
  // The probe is 0.1 mm off the line, while the reference must come back as the exact middle: x =
  // (10 + 60) / 2 = 35 at y = 23.5.
  ASSERT_TRUE(d.SearchPoint(doc.MM(35), doc.MM(23.4), 200, TQZLSnap::snMiddle, ref));
  EXPECT_EQ(ref.bX, doc.MM(35));
  EXPECT_EQ(ref.bY, doc.MM(23.5));
  EXPECT_FALSE(d.SearchPoint(doc.MM(35), doc.MM(20), 200, TQZLSnap::snMiddle, ref)) << "not the measured points' middle";
  ASSERT_TRUE(d.SearchPoint(doc.MM(60), doc.MM(23.5), 200, TQZLSnap::snEnd, ref));
  EXPECT_EQ(ref.bX, doc.MM(60));
  // The measured point (60, 20) is an end of an extension line, not of the dimension line, so it
  // offers no end snap.
  EXPECT_FALSE(d.SearchPoint(doc.MM(60), doc.MM(20), 200, TQZLSnap::snEnd, ref));
  EXPECT_FALSE(d.SearchPoint(doc.MM(35), doc.MM(23.5), 200, TQZLSnap::snCenter, ref));
}

TEST(DimensionGeometry, ExtentsAndMovesIgnoreTheTextPoints) {
  TDimLabel doc;
  TPNDDim& d = doc.Linear(5, 5, 20, 5, 10, 10);
  // The minimums come back larger than the -1 they start with, so that value is not kept as a
  // smaller bound.
  int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
  d.CheckFit(minX, maxX, minY, maxY);
  EXPECT_EQ(minX, doc.MM(5));
  EXPECT_EQ(maxX, doc.MM(20));
  // Both vertical bounds are the extension ends at 5 + 5 = 10 mm. Neither the measured points at 5
  // nor the dimension line at 8.5 widens them.
  EXPECT_EQ(minY, doc.MM(10));
  EXPECT_EQ(maxY, doc.MM(10));
  // Text points far outside the label do not cut a move.
  d.SetBase(9, -90000000, -90000000);
  d.SetBase(10, -90000000, -90000000);
  int64_t dx = -2000, dy = -2000;
  d.CheckMoveBase(dx, dy, TQZLMoveOpt::moAll);
  EXPECT_EQ(dx, -2000);
  EXPECT_EQ(dy, -2000);
  // The measured point at x = 5000 can go left by 5000 before it reaches 0, so a move of -9000 is
  // cut to -5000.
  dx = -9000;
  d.CheckMoveBase(dx, dy, TQZLMoveOpt::moAll);
  EXPECT_EQ(dx, -5000) << "the measured points stop at the label's edge";
}

// ---- Records, JSON, styles ----

TEST(DimensionRecords, RecordAndJsonRoundTripEveryField) {
  TDimLabel doc;
  TPNDDimStyle& second = TPNDDimStyle::Create(doc, "Second", 0xFF0000FF, 0xFF0000FF, true, false);
  TPNDDim& d = doc.Angle(0, 0, 10, 0, 0, 0, 0, 10, 5, 5);
  d.SetDimStyle(&second);
  d.SetDimExt(true);
  d.SetTextMeasure(false);
  // The text holds a two-byte UTF-8 letter and characters with a meaning in markup. Record and
  // JSON must both return it byte for byte, without escapes.
  d.SetText("Caf\xC3\xA9 <&>");
  // The points have to be settled before writing, because the copies are compared with this item
  // point by point.
  doc.RecalcQueued();
  const std::string record = DimRecord(d);
  const nlohmann::ordered_json json = d.WriteJson();
  EXPECT_EQ(json["IdDimStyle"], second.ID());
  EXPECT_EQ(json["DimType"], 7);
  EXPECT_EQ(json["Text"], "Caf\xC3\xA9 <&>");

  TPNDDim& fromRecord = doc.ReadRecord(record);
  TPNDDim& fromJson = doc.ReadJsonObject(json);
  for (TPNDDim* back : {&fromRecord, &fromJson}) {
    EXPECT_EQ(back->DimType(), TQZDimType::dmtAngle);
    EXPECT_EQ(&back->DimStyle(), &second);
    EXPECT_TRUE(back->GetDimExt());
    EXPECT_FALSE(back->GetTextMeasure());
    EXPECT_EQ(back->DText(), "Caf\xC3\xA9 <&>");
    // Only points 1 to 8 are compared; 9 and 10 are the text points.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(back->GetPoint(i), d.GetPoint(i)) << i;
  }
}

// After a load each dimension takes the style its record names; an ID no style has gives the
// first style. The bounds are computed then, not while reading.
TEST(DimensionRecords, ALoadBindsStylesByTheirStoredId) {
  TDimLabel source;
  TPNDDimStyle& sourceSecond = TPNDDimStyle::Create(source, "Second", 0xFF0000FF, 0xFF0000FF, true, false);
  TPNDDim& d = source.Linear(10, 20, 60, 20, 30, 30);
  d.SetDimStyle(&sourceSecond);
  std::string record = DimRecord(d);
  std::string unknown = record;
  // The record's tail is counted from the end: the style ID in 2 bytes, the kind in 2, three
  // single-byte fields and the text angle in 4. The ID therefore starts 11 bytes before the end,
  // and a new field in the tail would shift this offset.
  const size_t idAt = record.size() - (2 + 2 + 1 + 1 + 1 + 4);
  const int16_t seven = 7;
  std::memcpy(unknown.data() + idAt, &seven, 2);

  TDimLabel doc;
  TPNDReadBracket bracket(doc, false);
  TPNDDimStyle::Create(doc, "Other", 0xFF00FF00, 0xFF00FF00, true, false);  // ID 2, as the file's lists
  TBinaryReader r1(record), r2(unknown);
  // The leading Int32 has to be consumed first, since CreateFromStream starts reading behind it.
  r1.ReadInt32();
  r2.ReadInt32();
  TPNDDim& known = TPNDDim::CreateFromStream(doc, 3200, TQZLReadType::rdNormal, r1);
  TPNDDim& lost = TPNDDim::CreateFromStream(doc, 3200, TQZLReadType::rdNormal, r2);
  // While the bracket is open each item keeps the raw ID from its record, even 7, which no style
  // has. The styles are resolved at the commit.
  EXPECT_EQ(known.IdDim(), 2);
  EXPECT_EQ(lost.IdDim(), 7);
  EXPECT_TRUE(known.BoundsRect().IsEmpty()) << "no bounds while reading";
  bracket.Commit(true);
  // The style was called Second in the source and is called Other here, so the binding goes by the
  // ID and not by the name.
  EXPECT_EQ(&known.DimStyle(), &doc.DimStyleAt(1));
  EXPECT_EQ(&lost.DimStyle(), &doc.DimStyleAt(0));
  // Falling back to the first style also rewrites the stored ID, so the unknown 7 does not survive
  // the load.
  EXPECT_EQ(lost.IdDim(), doc.DimStyleAt(0).ID());
  EXPECT_EQ(known.BoundsRect().Left, doc.MM(10));
  EXPECT_EQ(known.BoundsRect().Right, doc.MM(60));
  EXPECT_EQ(known.DText(), "50.00");
}

// A paste binds every dimension by its ID; one built in the document keeps the style it took.
TEST(DimensionRecords, APasteLeavesEarlierDimensionsOnTheirStyles) {
  TDimLabel doc;
  // The last argument makes the new style the active one, which is why the dimension built next
  // takes it without being told.
  TPNDDimStyle& second = TPNDDimStyle::Create(doc, "Second", 0xFF0000FF, 0xFF0000FF, true, true);
  TPNDDim& d = doc.Linear(10, 20, 60, 20, 30, 30);
  ASSERT_EQ(&d.DimStyle(), &second);
  doc.ReadRecord(DimRecord(doc.Linear(0, 0, 10, 0, 5, 5)), TQZLReadType::rdPaste);
  EXPECT_EQ(&d.DimStyle(), &second);
}

TEST(DimensionRecords, ANullStyleIsRefusedAndTheItemKeepsItsStyle) {
  TDimLabel doc;
  TPNDDim& d = doc.Linear(10, 20, 60, 20, 30, 30);
  TPNDDimStyle& before = d.DimStyle();
  EXPECT_THROW(d.SetDimStyle(nullptr), EInvalidOpException);
  EXPECT_EQ(&d.DimStyle(), &before);
  // Looking up an ID that no style has must end in the same refusal, with the earlier style still
  // bound.
  EXPECT_THROW(d.SetDimStyle(doc.DimStyleByID(99)), EInvalidOpException);
  EXPECT_EQ(&d.DimStyle(), &before);
}

TEST(DimensionRecords, KindsOutsideTheEnumerationAreRefused) {
  TDimLabel doc;
  TPNDDim& d = doc.Linear(10, 20, 60, 20, 30, 30);
  const std::string record = DimRecord(d);
  // The kind starts 9 bytes before the end: its own 2, three single bytes and the 4 of the text
  // angle.
  const size_t typeAt = record.size() - (2 + 1 + 1 + 1 + 4);
  auto withType = [&](uint16_t aType) {
    std::string r = record;
    std::memcpy(r.data() + typeAt, &aType, 2);
    return r;
  };
  // The count is taken before the refused reads, so an item that was created and not removed again
  // would show.
  const int before = doc.ItemsCount();
  EXPECT_THROW(doc.ReadRecord(withType(8)), ERangeError);
  EXPECT_THROW(doc.ReadRecord(withType(0xFF)), ERangeError);
  EXPECT_EQ(doc.ItemsCount(), before) << "a refused record leaves no item";
  // The low byte names the kind.
  EXPECT_EQ(doc.ReadRecord(withType(0x0107)).DimType(), TQZDimType::dmtAngle);

  // JSON numbers are checked whole, unlike the record's low byte. 256 and 263 have the low bytes 0
  // and 7, both valid kinds, and would slip through if the number were cut to a byte first.
  for (int64_t t : {8, -1, 256, 263}) {
    SCOPED_TRACE(t);
    nlohmann::ordered_json j = d.WriteJson();
    j["DimType"] = t;
    EXPECT_THROW(doc.ReadJsonObject(j), ERangeError);
  }
}

TEST(DimensionRecords, ANonFiniteTextAngleLoadsAsStored) {
  TDimLabel doc;
  TPNDDim& d = doc.Linear(10, 20, 60, 20, 30, 30);
  std::string record = DimRecord(d);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The text angle is the record's last field, so its 4 bytes can be replaced from the end.
  std::memcpy(record.data() + record.size() - 4, &nan, 4);
  TBinaryReader reader(record);
  reader.ReadInt32();
  // The bracket holds back the recalculation, which would otherwise replace the value before it
  // could be checked. The line is horizontal, so the angle computed at the commit is 0.
  TPNDUpdateGuard bracket(doc, true);
  TPNDDim& back = TPNDDim::CreateFromStream(doc, 3200, TQZLReadType::rdNormal, reader);
  EXPECT_TRUE(std::isnan(back.AngleText()));
  bracket.Commit();
  EXPECT_TRUE(std::isfinite(back.AngleText())) << "the recalculation replaces it";
  EXPECT_FLOAT_EQ(back.AngleText(), 0);
}

// Points at the ends of Int64: placement, measurement, picks, snaps, extents and SVG saturate or
// answer without overflow (the sanitizers watch).
TEST(DimensionRecords, CoordinatesAtTheInt64LimitsStayDefined) {
  constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
  TDimLabel doc;
  // The first two shapes span from one end of Int64 to the other, so a plain difference of their
  // coordinates would not fit the type. The third gives all four leg points of an angle extreme
  // values with the side point at the origin.
  const std::vector<std::vector<TQZLPto>> shapes{
      {{lo, lo}, {hi, hi}, {}, {}, {}, {}, {}, {hi, lo}},
      {{hi, 0}, {lo, 0}, {}, {}, {}, {}, {}, {0, hi}},
      {{lo, hi}, {hi, lo}, {lo, lo}, {hi, hi}, {}, {}, {}, {0, 0}},
  };
  for (const auto& points : shapes) {
    // The numbers 0 to 7 cover all the kinds, so each shape is also tried with kinds it was not
    // drawn for.
    for (int t = 0; t < 8; ++t) {
      SCOPED_TRACE(t);
      TPNDDim& d = doc.Dim(static_cast<TQZDimType>(t), points);
      doc.RecalcQueued();
      d.Recalc(2);
      EXPECT_FALSE(d.DText().empty());
      d.PickTest(0, 0, 200, false);
      // The largest tolerance together with the farthest position drives the distance arithmetic
      // to its limits. These results are not compared with anything; the calls only have to finish
      // with defined behaviour.
      d.PickTest(hi, lo, INT32_MAX, false);
      TQZLRef ref;
      d.SearchPoint(hi, hi, INT32_MAX, TQZLSnap::snMiddle, ref);
      int64_t a = -1, b = -1, c = -1, e = -1;
      d.CheckFit(a, b, c, e);
      std::vector<std::string> svg, defs;
      d.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, true);
      d.CenterPoint();
    }
  }
}

}  // namespace
}  // namespace pnd
