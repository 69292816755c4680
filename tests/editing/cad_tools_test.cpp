// The construction tools driven by clicks on a real document: trim, extend, join and offset copy.
// Each table row builds a small drawing, picks the reference items and the item to change, and
// compares the drawing after (every item's kind and points, in stacking order) with the expected
// one; every application that changes the drawing is one undo step back to the records before it
// (compared by internal id) and one redo step forward.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/item_base.h"
#include "document/update_guard.h"
#include "editing/cad_facets.h"
#include "editing/edit_action.h"
#include "editing/editor_facets.h"
#include "foundation/interfaces.h"
#include "cad_tool_driver.h"
#include "gesture_fixture.h"
#include "support/paint_support.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using A = TQZLEdAction;
using K = TQZLItemType;

struct Pt {
  int64_t x, y;
};

std::string KindName(K t) {
  switch (t) {
    case K::itLine: return "Line";
    case K::itArrowLine: return "Arrow";
    case K::itPolyLine: return "Poly";
    case K::itPolygon: return "Polygon";
    case K::itArc: return "Arc";
    case K::itRectangle: return "Rect";
    case K::itCircle: return "Circle";
    case K::itEllipse: return "Ellipse";
    case K::itSector: return "Sector";
    case K::itDim: return "Dim";
    default: return "Item";
  }
}

// An item as kind and points (an arc by its start, middle and end point; a dimension by its
// measured points, an arrow line by its ends).
std::string Describe(const TPNDBaseItem& aItem) {
  std::ostringstream s;
  s << KindName(aItem.ItemType());
  if (const auto* arc = dynamic_cast<const IQZLArcGrips*>(&aItem)) {
    for (int i = 1; i <= 3; ++i) s << ' ' << arc->GripArcPoint(i).bX << ',' << arc->GripArcPoint(i).bY;
    return s.str();
  }
  const bool twoPoints = aItem.ItemType() == K::itDim || aItem.ItemType() == K::itArrowLine;
  const int n = twoPoints ? 2 : aItem.NumPoints();
  for (int i = 1; i <= n; ++i) s << ' ' << aItem.GetPoint(i).bX << ',' << aItem.GetPoint(i).bY;
  return s.str();
}

using Build = std::function<void(TPNDBaseLabel&)>;

struct ToolRow {
  const char* name;
  Build build;
  std::vector<Pt> refs;  // the reference picks, in selection order
  Pt pick;               // the item to change (trim, extend, join) or the side (offset copy)
  std::vector<std::string> want;
};

class CadToolsTest : public test::TGestureFixture {
 public:
  // One undo gives back the records of before and one redo those of after, compared by internal
  // id (a replaced arc or circle comes back on top of the stacking order).
  void ExpectOneStepByID(const std::vector<std::string>& aBefore, const std::vector<std::string>& aAfter) {
    ASSERT_FALSE(doc->GestureOpen());
    doc->Undo();
    EXPECT_EQ(test::ItemRecordsByID(*doc), aBefore) << "undo";
    doc->Redo();
    EXPECT_EQ(test::ItemRecordsByID(*doc), aAfter) << "redo";
  }
  std::vector<std::string> ById() const { return test::ItemRecordsByID(*doc); }
  std::vector<std::string> Drawing() const {
    std::vector<std::string> out;
    for (int i = 0; i < doc->ItemsCount(); ++i) out.push_back(Describe(doc->ItemAt(i)));
    return out;
  }
  // A tool starts on an empty selection: trim, join and extend leave theirs as it was.
  void Start(A aTool) {
    doc->ClearSelection(true);
    doc->SetAction(aTool);
  }
  // Trim: the first reference by a plain click, the others with Shift, then the item to trim.
  void Trim(const std::vector<Pt>& aRefs, Pt aPick) {
    Start(A::eaTrim);
    for (size_t i = 0; i < aRefs.size(); ++i) Press(aRefs[i].x, aRefs[i].y, i == 0 ? TShiftState{} : TShiftState{TShiftKey::ssShift});
    Press(aPick.x, aPick.y);
  }
  // Extend: the boundaries, the right button to end them, then the item to extend.
  void Extend(const std::vector<Pt>& aRefs, Pt aPick) {
    Start(A::eaExtend);
    for (const Pt& p : aRefs) Press(p.x, p.y);
    doc->RightButton(aPick.x, aPick.y, 500, {});
    Press(aPick.x, aPick.y);
  }
  // Join: the first line, then the second.
  void Join(const std::vector<Pt>& aRefs, Pt aPick) {
    Start(A::eaJoin);
    Press(aRefs.at(0).x, aRefs.at(0).y);
    Press(aPick.x, aPick.y);
  }
  // Offset copy: the reference, the two distance points, the side.
  void Offset(const std::vector<Pt>& aRefs, Pt aPick) {
    Start(A::eaEquidist);
    Press(aRefs.at(0).x, aRefs.at(0).y);
    Press(aRefs.at(1).x, aRefs.at(1).y);
    Press(aRefs.at(2).x, aRefs.at(2).y);
    Press(aPick.x, aPick.y);
  }

  // A fresh document with aBuild's drawing, built in one bracket, so that the queued
  // recalculations have run before the records are taken.
  void Fresh(const Build& aBuild) {
    SetUp();
    TPNDUpdateGuard guard(*doc, true);
    aBuild(*doc);
    guard.Commit();
  }

  // Builds each row's drawing, applies the tool and checks the drawing after and the undo step.
  void RunRows(const std::vector<ToolRow>& aRows, void (CadToolsTest::*aTool)(const std::vector<Pt>&, Pt)) {
    for (const ToolRow& r : aRows) {
      SCOPED_TRACE(r.name);
      Fresh(r.build);
      const std::vector<std::string> before = ById();
      const std::vector<std::string> drawingBefore = Drawing();
      const size_t mark = doc->UndoMark();
      (this->*aTool)(r.refs, r.pick);
      EXPECT_EQ(Drawing(), r.want);
      if (r.want == drawingBefore) {
        EXPECT_EQ(doc->UndoMark(), mark) << "nothing changed, nothing recorded";
      } else {
        ExpectOneStepByID(before, ById());
      }
      TearDown();
    }
  }
};

// Lines across the drawing: the target T along y = 50 mm from x = 10 to 90 mm, vertical cutters at
// x = 30 and 60 mm.
constexpr int64_t Y = 50000;
void Target(TPNDBaseLabel& d) { d.NewLine(10000, Y, 90000, Y); }
void V(TPNDBaseLabel& d, int64_t x) { d.NewLine(x, 30000, x, 70000); }
const Pt kV30{30000, 35000}, kV60{60000, 35000};

TEST_F(CadToolsTest, TrimStraightItems) {
  const std::vector<ToolRow> rows = {
      {"picked between two cuts: split in two", [](TPNDBaseLabel& d) { V(d, 30000); V(d, 60000); Target(d); },
       {kV30, kV60}, {45000, Y},
       {"Line 30000,30000 30000,70000", "Line 60000,30000 60000,70000", "Line 10000,50000 30000,50000",
        "Line 60000,50000 90000,50000"}},
      {"picked beyond the last cut", [](TPNDBaseLabel& d) { V(d, 30000); V(d, 60000); Target(d); },
       {kV30, kV60}, {80000, Y},
       {"Line 30000,30000 30000,70000", "Line 60000,30000 60000,70000", "Line 10000,50000 60000,50000"}},
      {"picked before the first cut", [](TPNDBaseLabel& d) { V(d, 30000); V(d, 60000); Target(d); },
       {kV30, kV60}, {20000, Y},
       {"Line 30000,30000 30000,70000", "Line 60000,30000 60000,70000", "Line 30000,50000 90000,50000"}},
      {"one circle: split between its crossings", [](TPNDBaseLabel& d) { d.NewCircle(50000, Y, 15000); Target(d); },
       {{50000, 35000}}, {45000, Y},
       {"Circle 35000,35000 65000,65000", "Line 10000,50000 35000,50000", "Line 65000,50000 90000,50000"}},
      {"one straight cutter: the picked side goes", [](TPNDBaseLabel& d) { V(d, 30000); Target(d); },
       {kV30}, {20000, Y}, {"Line 30000,30000 30000,70000", "Line 30000,50000 90000,50000"}},
      {"one straight cutter, picked past it", [](TPNDBaseLabel& d) { V(d, 30000); Target(d); },
       {kV30}, {50000, Y}, {"Line 30000,30000 30000,70000", "Line 10000,50000 30000,50000"}},
      {"crossings within 2 units are one cut",
       [](TPNDBaseLabel& d) { V(d, 30000); d.NewLine(25001, 40000, 35001, 60000); V(d, 60000); Target(d); },
       {kV30, {25501, 41000}, kV60}, {45000, Y},
       {"Line 30000,30000 30000,70000", "Line 25001,40000 35001,60000", "Line 60000,30000 60000,70000",
        "Line 10000,50000 30000,50000", "Line 60000,50000 90000,50000"}},
      {"a crossing on the extension does not cut",
       [](TPNDBaseLabel& d) { V(d, 30000); d.NewCircle(100000, Y, 5000); Target(d); },
       {kV30, {100000, 45000}}, {80000, Y},
       {"Line 30000,30000 30000,70000", "Circle 95000,45000 105000,55000", "Line 10000,50000 30000,50000"}},
      {"a zero-length line is never trimmed",
       [](TPNDBaseLabel& d) { V(d, 30000); V(d, 60000); d.NewLine(45000, Y, 45000, Y); },
       {kV30, kV60}, {45000, Y},
       {"Line 30000,30000 30000,70000", "Line 60000,30000 60000,70000", "Line 45000,50000 45000,50000"}},
      // A dimension is picked on its dimension line, 3.5 mm beside its measured points.
      {"a dimension cuts along its measured points",
       [](TPNDBaseLabel& d) { d.NewDim(30000, 30000, 30000, 70000, 20000, 50000); Target(d); },
       {{26500, 35000}}, {15000, Y}, {"Dim 30000,30000 30000,70000", "Line 30000,50000 90000,50000"}},
      {"a split dimension gives a plain line",
       [](TPNDBaseLabel& d) { d.NewRectangle(30000, 40000, 30000, 20000); d.NewDim(10000, Y, 90000, Y, 50000, 80000); },
       {{40000, 40000}}, {45000, 53500},
       {"Rect 30000,40000 60000,60000", "Dim 10000,50000 30000,50000", "Line 60000,50000 90000,50000"}},
  };
  RunRows(rows, &CadToolsTest::Trim);
}

// The polyline from (10, 40) over (40, 40) and (40, 80) to (90, 80) mm; cutters cross its last
// segment at x = 55 and 75 mm. Its last segment lies on its bounds' lower edge, which picks
// exclude, so it is picked just above.
void Poly(TPNDBaseLabel& d) { d.NewPolyLine({10000, 40000, 40000, 40000, 40000, 80000, 90000, 80000}); }
void W(TPNDBaseLabel& d, int64_t x) { d.NewLine(x, 70000, x, 90000); }

TEST_F(CadToolsTest, TrimPolylines) {
  const std::vector<ToolRow> rows = {
      {"last segment between two cuts: two polylines", [](TPNDBaseLabel& d) { W(d, 55000); W(d, 75000); Poly(d); },
       {{55000, 72000}, {75000, 72000}}, {65000, 79800},
       {"Line 55000,70000 55000,90000", "Line 75000,70000 75000,90000",
        "Poly 10000,40000 40000,40000 40000,80000 55000,80000", "Poly 75000,80000 90000,80000"}},
      {"a middle segment is not trimmed", [](TPNDBaseLabel& d) { W(d, 55000); W(d, 75000); Poly(d); },
       {{55000, 72000}, {75000, 72000}}, {40000, 60000},
       {"Line 55000,70000 55000,90000", "Line 75000,70000 75000,90000",
        "Poly 10000,40000 40000,40000 40000,80000 90000,80000"}},
      {"beyond both cuts the first cutter shortens the end",
       [](TPNDBaseLabel& d) { W(d, 55000); W(d, 75000); Poly(d); },
       {{55000, 72000}, {75000, 72000}}, {85000, 79800},
       {"Line 55000,70000 55000,90000", "Line 75000,70000 75000,90000",
        "Poly 10000,40000 40000,40000 40000,80000 55000,80000"}},
      {"one cut on the first segment", [](TPNDBaseLabel& d) { d.NewLine(25000, 30000, 25000, 50000); W(d, 75000); Poly(d); },
       {{25000, 32000}, {75000, 72000}}, {15000, 40000},
       {"Line 25000,30000 25000,50000", "Line 75000,70000 75000,90000",
        "Poly 25000,40000 40000,40000 40000,80000 90000,80000"}},
  };
  RunRows(rows, &CadToolsTest::Trim);
}

// The circle about (50, 50) mm with radius 20 mm, and the upper half of that circle as an arc
// from (30, 50) over (50, 30) to (70, 50) mm. Picks keep off the right and lower edges of an
// item's bounds, which picks exclude.
void Circle(TPNDBaseLabel& d) { d.NewCircle(50000, 50000, 20000); }
void UpperArc(TPNDBaseLabel& d) { d.NewArc3P(30000, 50000, 50000, 30000, 70000, 50000); }
void H(TPNDBaseLabel& d, int64_t y) { d.NewLine(20000, y, 80000, y); }

TEST_F(CadToolsTest, TrimCirclesAndArcs) {
  const std::vector<ToolRow> rows = {
      {"each line crosses twice: three arcs stay", [](TPNDBaseLabel& d) { H(d, 45000); H(d, 55000); Circle(d); },
       {{22000, 45000}, {22000, 55000}}, {69800, 50000},
       {"Line 20000,45000 80000,45000", "Line 20000,55000 80000,55000", "Arc 69365,55000 50000,70000 30635,55000",
        "Arc 30635,55000 30000,50000 30635,45000", "Arc 30635,45000 50000,30000 69365,45000"}},
      {"a circle drawn before its cutters", [](TPNDBaseLabel& d) { Circle(d); H(d, 45000); H(d, 55000); },
       {{22000, 45000}, {22000, 55000}}, {30200, 50000},
       {"Line 20000,45000 80000,45000", "Line 20000,55000 80000,55000", "Arc 69365,55000 50000,70000 30635,55000",
        "Arc 30635,45000 50000,30000 69365,45000", "Arc 69365,45000 70000,50000 69365,55000"}},
      {"one line misses: the arc away from the pick stays",
       [](TPNDBaseLabel& d) { H(d, 45000); H(d, 100000); Circle(d); },
       {{22000, 45000}, {22000, 100000}}, {50000, 69800},
       {"Line 20000,45000 80000,45000", "Line 20000,100000 80000,100000", "Arc 30635,45000 50000,30000 69365,45000"}},
      {"lines that just miss cut at the feet of the perpendiculars",
       [](TPNDBaseLabel& d) { H(d, 29500); d.NewLine(70500, 20000, 70500, 80000); Circle(d); },
       {{22000, 29500}, {70500, 78000}}, {50000, 69800},
       {"Line 20000,29500 80000,29500", "Line 70500,20000 70500,80000", "Arc 50000,30000 64142,35858 70000,50000"}},
      {"lines far from the circle leave it", [](TPNDBaseLabel& d) { H(d, 20000); H(d, 100000); Circle(d); },
       {{22000, 20000}, {22000, 100000}}, {50000, 69800},
       {"Line 20000,20000 80000,20000", "Line 20000,100000 80000,100000", "Circle 30000,30000 70000,70000"}},
      {"an arc's touching end is a cut: the arc is shortened",
       [](TPNDBaseLabel& d) { d.NewLine(70000, 40000, 70000, 60000); d.NewLine(50000, 20000, 50000, 40000); UpperArc(d); },
       {{70000, 58000}, {50000, 22000}}, {64142, 35858},
       {"Line 70000,40000 70000,60000", "Line 50000,20000 50000,40000", "Arc 30000,50000 35858,35858 50000,30000"}},
      {"only the touching end cuts: the arc goes", [](TPNDBaseLabel& d) { d.NewLine(70000, 40000, 70000, 60000); UpperArc(d); },
       {{70000, 58000}}, {64142, 35858}, {"Line 70000,40000 70000,60000"}},
      {"an arc cut by another arc", [](TPNDBaseLabel& d) { d.NewArc3P(50000, 10000, 70000, 30000, 50000, 50000); UpperArc(d); },
       {{69800, 30000}}, {35858, 35858},
       {"Arc 50000,10000 70000,30000 50000,50000", "Arc 67321,40000 69319,44824 70000,50000"}},
  };
  RunRows(rows, &CadToolsTest::Trim);
}

TEST_F(CadToolsTest, ExtendItems) {
  const std::vector<ToolRow> rows = {
      {"a line to a line beyond its end", [](TPNDBaseLabel& d) { V(d, 100000); Target(d); },
       {{100000, 35000}}, {85000, Y}, {"Line 100000,30000 100000,70000", "Line 10000,50000 100000,50000"}},
      {"a line already crossing the boundary stays", [](TPNDBaseLabel& d) { V(d, 30000); Target(d); },
       {kV30}, {85000, Y}, {"Line 30000,30000 30000,70000", "Line 10000,50000 90000,50000"}},
      {"the first boundary that works is used",
       [](TPNDBaseLabel& d) { H(d, 70000); V(d, 100000); V(d, 120000); Target(d); },
       {{25000, 70000}, {100000, 35000}, {120000, 35000}}, {85000, Y},
       {"Line 20000,70000 80000,70000", "Line 100000,30000 100000,70000", "Line 120000,30000 120000,70000",
        "Line 10000,50000 100000,50000"}},
      {"a line to a circle", [](TPNDBaseLabel& d) { d.NewCircle(110000, Y, 10000); Target(d); },
       {{110000, 40000}}, {85000, Y}, {"Circle 100000,40000 120000,60000", "Line 10000,50000 100000,50000"}},
      {"an arrow line does not bound a line", [](TPNDBaseLabel& d) { d.NewArrowLine(100000, 30000, 100000, 70000); Target(d); },
       {{100000, 35000}}, {85000, Y}, {"Arrow 100000,30000 100000,70000", "Line 10000,50000 90000,50000"}},
      {"an arrow line bounds a polyline's end",
       [](TPNDBaseLabel& d) { d.NewArrowLine(20000, 30000, 80000, 30000); d.NewPolyLine({40000, 40000, 40000, 60000, 60000, 60000}); },
       {{25000, 30000}}, {40000, 42000},
       {"Arrow 20000,30000 80000,30000", "Poly 40000,30000 40000,60000 60000,60000"}},
      {"a polyline's last vertex to a circle",
       [](TPNDBaseLabel& d) { d.NewCircle(90000, 60000, 10000); d.NewPolyLine({40000, 40000, 40000, 60000, 60000, 60000}); },
       {{90000, 50000}}, {58000, 59800},
       {"Circle 80000,50000 100000,70000", "Poly 40000,40000 40000,60000 80000,60000"}},
      {"an arc's start to the nearest crossing that lengthens it", [](TPNDBaseLabel& d) { H(d, 60000); UpperArc(d); },
       {{22000, 60000}}, {30000, 49600},
       {"Line 20000,60000 80000,60000", "Arc 32679,60000 44824,30681 70000,50000"}},
      {"a crossing that would shorten the arc is ignored", [](TPNDBaseLabel& d) { H(d, 40000); UpperArc(d); },
       {{22000, 40000}}, {30000, 49600}, {"Line 20000,40000 80000,40000", "Arc 30000,50000 50000,30000 70000,50000"}},
      {"an arc to a line its circle misses", [](TPNDBaseLabel& d) { H(d, 80000); UpperArc(d); },
       {{22000, 80000}}, {30000, 49600}, {"Line 20000,80000 80000,80000", "Arc 30000,50000 50000,30000 70000,50000"}},
  };
  RunRows(rows, &CadToolsTest::Extend);
}

TEST_F(CadToolsTest, JoinLines) {
  const std::vector<ToolRow> rows = {
      {"each line ends at the crossing",
       [](TPNDBaseLabel& d) { d.NewLine(10000, 50000, 40000, 50000); d.NewLine(60000, 20000, 60000, 45000); },
       {{20000, 50000}}, {60000, 30000}, {"Line 10000,50000 60000,50000", "Line 60000,20000 60000,50000"}},
      {"each keeps the side where it was picked",
       [](TPNDBaseLabel& d) { d.NewLine(10000, 50000, 90000, 50000); d.NewLine(50000, 30000, 50000, 70000); },
       {{80000, 50000}}, {50000, 35000}, {"Line 90000,50000 50000,50000", "Line 50000,30000 50000,50000"}},
      {"a polyline joins by its first segment",
       [](TPNDBaseLabel& d) { d.NewLine(10000, 50000, 40000, 50000); d.NewPolyLine({60000, 20000, 60000, 45000, 90000, 45000}); },
       {{20000, 50000}}, {60000, 30000},
       {"Line 10000,50000 60000,50000", "Poly 60000,20000 60000,50000 90000,45000"}},
      {"a circle is no segment to join", [](TPNDBaseLabel& d) { d.NewLine(10000, 50000, 40000, 50000); Circle(d); },
       {{20000, 50000}}, {50000, 30000}, {"Line 10000,50000 40000,50000", "Circle 30000,30000 70000,70000"}},
      {"parallel lines are left alone",
       [](TPNDBaseLabel& d) { d.NewLine(10000, 50000, 40000, 50000); d.NewLine(10000, 60000, 40000, 60000); },
       {{20000, 50000}}, {20000, 60000}, {"Line 10000,50000 40000,50000", "Line 10000,60000 40000,60000"}},
  };
  RunRows(rows, &CadToolsTest::Join);
}

// The offset distance comes from two picks 5 mm apart (10 mm for kFar) away from the drawing.
const Pt kD1{150000, 10000}, kD2{155000, 10000}, kD3{160000, 10000};
void Fill(TPNDBaseItem* aItem, bool aFilled) {
  if (auto* back = dynamic_cast<IQZLBack*>(aItem)) back->SetFilled(aFilled);
}

TEST_F(CadToolsTest, OffsetCopies) {
  const std::vector<ToolRow> rows = {
      {"a line, side above", [](TPNDBaseLabel& d) { d.NewLine(20000, 50000, 80000, 50000); },
       {{50000, 50000}, kD1, kD2}, {50000, 40000}, {"Line 20000,50000 80000,50000", "Line 20000,45000 80000,45000"}},
      {"a line, side below", [](TPNDBaseLabel& d) { d.NewLine(20000, 50000, 80000, 50000); },
       {{50000, 50000}, kD1, kD2}, {50000, 60000}, {"Line 20000,50000 80000,50000", "Line 20000,55000 80000,55000"}},
      {"a filled rectangle picked inside: inner copy",
       [](TPNDBaseLabel& d) { Fill(d.NewRectangle(20000, 20000, 40000, 30000), true); },
       {{40000, 20000}, kD1, kD2}, {40000, 35000}, {"Rect 20000,20000 60000,50000", "Rect 25000,25000 55000,45000"}},
      {"an unfilled rectangle picked well inside: outer copy",
       [](TPNDBaseLabel& d) { Fill(d.NewRectangle(20000, 20000, 40000, 30000), false); },
       {{40000, 20000}, kD1, kD2}, {40000, 35000}, {"Rect 20000,20000 60000,50000", "Rect 15000,15000 65000,55000"}},
      {"a circle picked on its outline: larger", [](TPNDBaseLabel& d) { Circle(d); },
       {{69800, 50000}, kD1, kD2}, {70000, 50000}, {"Circle 30000,30000 70000,70000", "Circle 25000,25000 75000,75000"}},
      {"a circle with D beyond its radius: negative radius", [](TPNDBaseLabel& d) { d.NewCircle(50000, 50000, 3000); },
       {{52800, 50000}, kD1, kD3}, {50000, 50000}, {"Circle 47000,47000 53000,53000", "Circle 57000,57000 43000,43000"}},
      {"D = 0: the copy lies on the circle", [](TPNDBaseLabel& d) { Circle(d); },
       {{69800, 50000}, kD1, kD1}, {50000, 50000}, {"Circle 30000,30000 70000,70000", "Circle 30000,30000 70000,70000"}},
      {"an ellipse on its outline: smaller, same difference of radii",
       [](TPNDBaseLabel& d) { d.NewEllipse(50000, 50000, 20000, 10000); },
       {{69800, 50000}, kD1, kD2}, {70000, 50000}, {"Ellipse 30000,40000 70000,60000", "Ellipse 35000,45000 65000,55000"}},
      {"an arc, outer copy", [](TPNDBaseLabel& d) { UpperArc(d); },
       {{50000, 30000}, kD1, kD2}, {50000, 20000},
       {"Arc 30000,50000 50000,30000 70000,50000", "Arc 25000,50000 50000,25000 75000,50000"}},
      {"an inner arc copy keeps a radius of 1 unit", [](TPNDBaseLabel& d) { UpperArc(d); },
       {{50000, 30000}, {100000, 140000}, {130000, 140000}}, {50000, 50000},
       {"Arc 30000,50000 50000,30000 70000,50000", "Arc 49999,50000 50000,49999 50001,50000"}},
      {"a polygon, outer copy", [](TPNDBaseLabel& d) { d.NewPolygon({30000, 30000, 70000, 30000, 70000, 70000, 30000, 70000}); },
       {{50000, 30000}, kD1, kD2}, {50000, 20000},
       {"Polygon 30000,30000 70000,30000 70000,70000 30000,70000",
        "Polygon 25000,25000 75000,25000 75000,75000 25000,75000"}},
      {"a polyline, the corners meet", [](TPNDBaseLabel& d) { d.NewPolyLine({20000, 50000, 50000, 50000, 50000, 80000}); },
       {{30000, 50000}, kD1, kD2}, {30000, 40000},
       {"Poly 20000,50000 50000,50000 50000,80000", "Poly 20000,45000 55000,45000 55000,80000"}},
      {"an arrow line makes no copy", [](TPNDBaseLabel& d) { d.NewArrowLine(20000, 50000, 80000, 50000); },
       {{50000, 50000}, kD1, kD2}, {50000, 40000}, {"Arrow 20000,50000 80000,50000"}},
  };
  RunRows(rows, &CadToolsTest::Offset);
}

// The look a piece or copy takes from the item it comes from, as one comparable text.
std::string Look(const TPNDBaseItem& aItem) {
  std::ostringstream s;
  s << "layer " << aItem.Layer() << " colour " << aItem.GetColor() << " pen " << aItem.BasePenWidth();
  if (const auto* st = dynamic_cast<const IQZLStyle*>(&aItem)) s << " dash " << int(st->GetLineType());
  if (const auto* t = dynamic_cast<const IQZLSTerm*>(&aItem)) {
    s << " ends " << int(t->GetFromType()) << '/' << int(t->GetToType()) << ' ' << t->GetFromColor() << '/'
      << t->GetToColor() << ' ' << t->BaseSizeFrom() << '/' << t->BaseSizeTo();
  }
  if (const auto* f = dynamic_cast<const IQZLFont*>(&aItem)) {
    s << " font " << f->GetFontName() << ' ' << f->GetFontHeight() << ' ' << f->GetBold() << f->GetItalic()
      << f->GetUnderline() << ' ' << f->GetFontColor();
  }
  if (const auto* t = dynamic_cast<const IQZLSText*>(&aItem)) s << " text " << t->GetText();
  if (const auto* t = dynamic_cast<const IQZLArrowText*>(&aItem)) s << " at " << int(t->GetTextPos()) << t->GetTextMeasure();
  if (const auto* b = dynamic_cast<const IQZLBack*>(&aItem)) s << " back " << b->GetBackColor() << b->GetFilled();
  if (const auto* a = dynamic_cast<const IQZLSectorAngles*>(&aItem)) {
    s << " sector " << a->GetStartAngle() << '/' << a->GetSweepAngle();
  }
  if (const auto* a = dynamic_cast<const IQZLAngle*>(&aItem)) s << " turn " << int(a->GetAngle());
  return s.str();
}

// Gives an item a look unlike the active layer's defaults: another layer, colour, pen width and
// dash, line ends, font and text where it has them.
void Dress(TPNDBaseLabel& d, TPNDBaseItem& aItem) {
  aItem.SetLayer(&d.AddLayer());
  aItem.SetColor(0xFF112233);
  aItem.SetPenWidth(0.7f);
  if (auto* st = dynamic_cast<IQZLStyle*>(&aItem)) st->SetLineType(TQZLineType::ii21);
  if (auto* t = dynamic_cast<IQZLSTerm*>(&aItem)) {
    t->SetFromType(TQZLTermType::ttFillArrow);
    t->SetToType(TQZLTermType::ttCircle);
    t->SetFromColor(0xFF00AA00);
    t->SetToColor(0xFF0000AA);
    t->SetSizeFrom(2.5f);
    t->SetSizeTo(4.0f);
  }
  if (auto* f = dynamic_cast<IQZLFont*>(&aItem)) {
    f->SetFontName("Courier New");
    f->SetFontHeight(7.0f);
    f->SetBold(true);
    f->SetUnderline(true);
    f->SetFontColor(0xFF550055);
  }
  if (auto* t = dynamic_cast<IQZLSText*>(&aItem)) t->SetText("Cut me");
  if (auto* t = dynamic_cast<IQZLArrowText*>(&aItem)) t->SetTextPos(TQZLTextPos::tpBelow);
  if (auto* b = dynamic_cast<IQZLBack*>(&aItem)) {
    b->SetBackColor(0xFFCCDDEE);
    b->SetFilled(true);
  }
}

// The part of a look a piece keeps: everything, or the stroke alone (a line split off a
// dimension, an arc left of a circle, which has no line ends).
std::string Stroke(const std::string& aLook) {
  return aLook.substr(0, std::min(aLook.find(" ends"), aLook.find(" back")));
}

TEST_F(CadToolsTest, PiecesTakeTheLookOfWhatTheyComeFrom) {
  // An arrow line split between a rectangle's sides keeps its text, font and line ends.
  Fill(doc->NewRectangle(30000, 40000, 30000, 20000), false);
  TPNDBaseItem* arrow = doc->NewArrowLine(10000, Y, 90000, Y);
  Dress(*doc, *arrow);
  Trim({{40000, 40000}}, {45000, Y});
  ASSERT_EQ(doc->ItemsCount(), 3);
  EXPECT_EQ(Describe(doc->ItemAt(2)), "Arrow 60000,50000 90000,50000");
  EXPECT_EQ(Look(doc->ItemAt(2)), Look(*arrow));

  // The arcs left of a circle keep its stroke and dash; those of an arc keep its line ends too.
  for (const bool fromArc : {false, true}) {
    SCOPED_TRACE(fromArc ? "arc" : "circle");
    SetUp();
    H(*doc, 45000);
    H(*doc, 55000);
    TPNDBaseItem* curve = fromArc ? doc->NewArc3P(30000, 50000, 50000, 30000, 70000, 50000) : doc->NewCircle(50000, 50000, 20000);
    Dress(*doc, *curve);
    std::string look = Look(*curve);
    if (!fromArc) look = Stroke(look);
    Trim({{22000, 45000}, {22000, 55000}}, fromArc ? Pt{35858, 35858} : Pt{69800, 50000});
    ASSERT_GE(doc->ItemsCount(), 3);
    for (int i = 2; i < doc->ItemsCount(); ++i) {
      EXPECT_EQ(doc->ItemAt(i).ItemType(), K::itArc);
      EXPECT_EQ(fromArc ? Look(doc->ItemAt(i)) : Stroke(Look(doc->ItemAt(i))), look);
    }
  }

  // A sector's offset copy keeps its angles and quarter turn (the editor does not pick sectors:
  // the reference is selected directly).
  SetUp();
  TPNDBaseItem* sector = doc->NewSector(50000, 50000, 20000, 30.0f, 120.0f);
  Dress(*doc, *sector);
  dynamic_cast<IQZLAngle*>(sector)->SetAngle(TQZLAngle::ag90);
  doc->SetAction(A::eaEquidist);
  doc->AddToSelection(sector, false);
  TAct::NextStep(false);
  Press(kD1.x, kD1.y);
  Press(kD2.x, kD2.y);
  const std::vector<std::string> before = Records();
  Press(50000, 50000);
  ASSERT_EQ(doc->ItemsCount(), 2);
  EXPECT_EQ(Describe(doc->ItemAt(1)), "Sector 35000,35000 65000,65000");
  EXPECT_EQ(Look(doc->ItemAt(1)), Look(*sector));
  EXPECT_EQ(doc->SelectionCount(), 0);
  EXPECT_EQ(TAct::CurAction.load(), A::eaSelection);
  ExpectOneUndoStep(before, Records());
}

// Applications one after another are undone one at a time, also when both move the same point,
// and a polyline split gives back every point it dropped.
TEST_F(CadToolsTest, EachApplicationIsItsOwnUndoStep) {
  V(*doc, 30000);
  V(*doc, 60000);
  Target(*doc);
  std::vector<std::vector<std::string>> steps{Records()};
  doc->SetAction(A::eaTrim);
  Press(kV60.x, kV60.y);
  Press(80000, Y);  // the end goes back to x = 60 mm
  steps.push_back(Records());
  Press(kV30.x, kV30.y, TShiftState{TShiftKey::ssShift});
  Press(50000, Y);  // and on to x = 30 mm
  steps.push_back(Records());
  EXPECT_EQ(Describe(doc->ItemAt(2)), "Line 10000,50000 30000,50000");
  doc->Undo();
  EXPECT_EQ(Records(), steps[1]);
  doc->Undo();
  EXPECT_EQ(Records(), steps[0]);
  doc->Redo();
  doc->Redo();
  EXPECT_EQ(Records(), steps[2]);

  SetUp();
  W(*doc, 55000);
  W(*doc, 75000);
  doc->NewPolyLine({10000, 40000, 40000, 40000, 40000, 80000, 90000, 80000, 90000, 100000, 120000, 100000});
  const std::vector<std::string> before = Records();
  // The picked segment is the middle one of five: not an end segment, nothing happens.
  Trim({{55000, 72000}, {75000, 72000}}, {65000, 80000});
  EXPECT_EQ(Records(), before);
}

// Whether the render has ink within aRadius mm of (x, y) mm, at aDpi.
bool InkNear(const QImage& aImage, int aDpi, double x, double y, double aRadius) {
  const double px = aDpi / 25.4;
  const int cx = static_cast<int>(std::lround(x * px)), cy = static_cast<int>(std::lround(y * px));
  const int r = static_cast<int>(std::ceil(aRadius * px));
  for (int j = cy - r; j <= cy + r; ++j) {
    for (int i = cx - r; i <= cx + r; ++i) {
      if ((i - cx) * (i - cx) + (j - cy) * (j - cy) > r * r || !aImage.valid(i, j)) continue;
      if (test::Inked(aImage.pixel(i, j))) return true;
    }
  }
  return false;
}

// One drawing that every tool changes, then exported once: the SVG is well formed, the removed
// pieces leave no ink at their picks and the kept, grown and copied pieces are inked. The same
// drawing saves, loads back unchanged and paints, with the zero and negative radii the offset copy
// gives small circles.
TEST_F(CadToolsTest, ChangedDrawingExportsPaintsSavesAndLoads) {
  {
    TPNDUpdateGuard guard(*doc, true);
    H(*doc, 45000);
    H(*doc, 55000);
    Circle(*doc);
    doc->NewLine(100000, 100000, 100000, 140000);
    doc->NewLine(130000, 100000, 130000, 140000);
    doc->NewLine(90000, 120000, 150000, 120000);
    doc->NewLine(100000, 60000, 160000, 60000);
    doc->NewArc3P(110000, 50000, 130000, 30000, 150000, 50000);
    doc->NewPolygon({20000, 90000, 60000, 90000, 60000, 130000, 20000, 130000});
    doc->NewCircle(175000, 30000, 3000);
    doc->NewCircle(175000, 80000, 5000);
    guard.Commit();
  }
  Trim({{22000, 45000}, {22000, 55000}}, {69800, 50000});
  Trim({{100000, 102000}, {130000, 102000}}, {115000, 120000});
  Extend({{102000, 60000}}, {110000, 49600});
  Offset({{40000, 90000}, kD1, kD2}, {40000, 80000});
  Offset({{177800, 30000}, kD1, kD3}, {175000, 30000});  // radius 3 - 10 mm
  Offset({{179800, 80000}, kD1, kD2}, {175000, 80000});  // radius 5 - 5 mm
  EXPECT_EQ(Describe(doc->ItemAt(doc->ItemsCount() - 2)), "Circle 182000,37000 168000,23000");
  EXPECT_EQ(Describe(doc->ItemAt(doc->ItemsCount() - 1)), "Circle 175000,80000 175000,80000");

  const std::string dir = ::testing::TempDir() + "cad_tools_export";
  std::filesystem::create_directories(dir);
  const std::string svg = dir + "/drawing.svg";
  doc->SaveSVG(svg, TQZLExportSVG::svCurrentUnit, 1, false);
  if (test::HaveTool("xmllint")) {
    int rc = -1;
    const std::string out = test::RunCommand("xmllint --noout '" + svg + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << out;
  }
  if (test::HaveTool("rsvg-convert")) {
    constexpr int kDpi = 254;  // 10 pixels per millimetre
    const QImage image = test::RenderSvg(svg, kDpi);
    ASSERT_FALSE(image.isNull());
    struct Probe {
      const char* what;
      double x, y;
      bool ink;
    };
    // The extension of the arc: its circle's point between the old start (angle pi) and the new
    // one (5/6 pi).
    const double grown = 11.0 / 12.0 * 3.14159265358979;
    const Probe probes[] = {
        {"removed piece of the circle", 70, 50, false},
        {"kept arc of the circle, top", 50, 30, true},
        {"kept arc of the circle, left", 30, 50, true},
        {"removed middle of the line", 115, 120, false},
        {"kept start of the line", 95, 120, true},
        {"kept end of the line", 140, 120, true},
        {"grown part of the arc", 130 + 20 * std::cos(grown), 50 + 20 * std::sin(grown), true},
        {"offset polygon, top side", 40, 85, true},
        {"offset polygon, left side", 15, 110, true},
    };
    for (const Probe& p : probes) EXPECT_EQ(InkNear(image, kDpi, p.x, p.y, 0.5), p.ink) << p.what;
  }

  const std::vector<std::string> records = Records();
  for (const char* name : {"/drawing.eti", "/drawing.json"}) {
    const std::string file = dir + name;
    doc->SaveToFile(file);
    auto loaded = TPNDBaseLabel::Create<TPondariVCL>();
    loaded->LoadFromFile(file);
    // Arcs are stored with single-precision angles, so only the other items come back byte for byte.
    const std::vector<std::string> back = test::ItemRecords(*loaded);
    ASSERT_EQ(back.size(), records.size()) << file;
    for (size_t i = 0; i < back.size(); ++i) {
      if (doc->ItemAt(static_cast<int>(i)).ItemType() != K::itArc) {
        EXPECT_EQ(back[i], records[i]) << file << " item " << i;
      }
    }
  }
  const QImage painted = test::PaintDocument(*doc, TQZLDrawState::dsExport, 96);
  EXPECT_FALSE(test::InkBounds(painted).isEmpty());
}

// Degenerate and far-out figures: the tool applied directly to them either leaves the drawing as
// it was or changes it into finite figures, within one undo step, and never raises.
TEST_F(CadToolsTest, DegenerateAndFarFiguresStaySound) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  struct Row {
    const char* name;
    Build build;
    A tool;
    std::vector<int> refs;  // item indexes
    Pt pick;
    int64_t distance;
    bool unchanged;
  };
  const std::vector<Row> rows = {
      {"a zero-length line is not trimmed", [](TPNDBaseLabel& d) { V(d, 30000); V(d, 60000); d.NewLine(45000, Y, 45000, Y); },
       A::eaTrim, {0, 1}, {45000, Y}, 0, true},
      {"a zero-length boundary extends nothing", [](TPNDBaseLabel& d) { d.NewLine(100000, Y, 100000, Y); Target(d); },
       A::eaExtend, {0}, {85000, Y}, 0, true},
      {"a zero-length line joins nothing", [](TPNDBaseLabel& d) { d.NewLine(45000, Y, 45000, Y); V(d, 30000); },
       A::eaJoin, {0}, {30000, 40000}, 0, true},
      {"a zero-length line's copy lies on it", [](TPNDBaseLabel& d) { d.NewLine(45000, Y, 45000, Y); },
       A::eaEquidist, {0}, {45000, 40000}, 5000, false},
      {"an arc through collinear points is not trimmed",
       [](TPNDBaseLabel& d) { V(d, 30000); d.NewArc3P(10000, 50000, 20000, 50000, 40000, 50000); },
       A::eaTrim, {0}, {20000, Y}, 0, true},
      {"an arc through one point is not extended",
       [](TPNDBaseLabel& d) { V(d, 30000); d.NewArc3P(20000, 50000, 20000, 50000, 20000, 50000); },
       A::eaExtend, {0}, {20000, Y}, 0, true},
      {"an offset copy of an arc through one point",
       [](TPNDBaseLabel& d) { d.NewArc3P(20000, 50000, 20000, 50000, 20000, 50000); },
       A::eaEquidist, {0}, {20000, 40000}, 5000, false},
      {"both cuts on one point keep the circle",
       [](TPNDBaseLabel& d) { H(d, 29500); H(d, 29500); Circle(d); }, A::eaTrim, {0, 1}, {50000, 69800}, 0, true},
      // Both lines pass through the centre of a circle of radius 0 (they end before the pick).
      {"a circle of radius 0 is not trimmed",
       [](TPNDBaseLabel& d) { d.NewLine(40000, 50000, 49000, 50000); d.NewLine(50000, 40000, 50000, 49000); d.NewCircle(50000, 50000, 0); },
       A::eaTrim, {0, 1}, {50000, 50400}, 0, true},
      {"a circle of negative radius is copied", [](TPNDBaseLabel& d) { d.NewCircle(50000, 50000, -5000); },
       A::eaEquidist, {0}, {50000, 50000}, 2000, false},
      {"lines across the whole Int64 range are trimmed",
       [&](TPNDBaseLabel& d) { d.NewLine(kMin, 0, kMax, 0); d.NewLine(0, kMin, 0, kMax); d.NewLine(kMin, kMin, kMax, kMax); },
       A::eaTrim, {0, 1}, {kMax / 2, kMax / 2}, 0, false},
      {"a far line extended to a far circle",
       [&](TPNDBaseLabel& d) { d.NewCircle(kMax / 2, 0, kMax / 4); d.NewLine(kMin / 2, 0, 0, 0); },
       A::eaExtend, {0}, {0, 0}, 0, false},
      {"lines from the Int64 limits joined",
       [&](TPNDBaseLabel& d) { d.NewLine(kMin, 0, 0, 0); d.NewLine(1000, kMin, 1000, 1000000); },
       A::eaJoin, {0}, {1000, 500000}, 0, false},
      {"a far polygon copied a long way", [&](TPNDBaseLabel& d) { d.NewPolygon({kMin, kMin, kMax, kMin, 0, kMax}); },
       A::eaEquidist, {0}, {0, 0}, kMax, false},
      {"a far arc copied a long way", [&](TPNDBaseLabel& d) { d.NewArc3P(kMin, 0, 0, kMin, kMax, 0); },
       A::eaEquidist, {0}, {0, 0}, kMax, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Fresh(r.build);
    const std::vector<std::string> before = ById();
    const size_t mark = doc->UndoMark();
    std::vector<TPNDBaseItem*> refs;
    for (const int i : r.refs) refs.push_back(&doc->ItemAt(i));
    EXPECT_NO_THROW(test::ApplyCadTool(*doc, r.tool, refs, r.pick.x, r.pick.y, r.distance));
    for (int i = 0; i < doc->ItemsCount(); ++i) {
      if (const auto* arc = dynamic_cast<const IQZLCurveShape*>(&doc->ItemAt(i))) {
        EXPECT_TRUE(std::isfinite(arc->CurveShape().startAngle) && std::isfinite(arc->CurveShape().endAngle)) << Describe(doc->ItemAt(i));
      }
    }
    if (r.unchanged) {
      EXPECT_EQ(ById(), before);
      EXPECT_EQ(doc->UndoMark(), mark);
    } else {
      EXPECT_NE(ById(), before);
      ExpectOneStepByID(before, ById());
    }
  }
}

// A tool applied, undone, applied differently, undone and redone: the redo brings back the second
// application, never the abandoned first. The whole JSON save is compared at every step.
TEST_F(CadToolsTest, RedoAfterADifferentApplicationBringsBackThatOne) {
  using Tool = void (CadToolsTest::*)(const std::vector<Pt>&, Pt);
  struct Row {
    const char* name;
    Build build;
    Tool tool;
    std::vector<Pt> refs1;
    Pt pick1;
    std::vector<Pt> refs2;
    Pt pick2;
  };
  const std::vector<Row> rows = {
      {"trim", [](TPNDBaseLabel& d) { V(d, 30000); V(d, 60000); Target(d); }, &CadToolsTest::Trim,
       {kV30, kV60}, {20000, Y}, {kV30, kV60}, {80000, Y}},
      {"join",
       [](TPNDBaseLabel& d) {
         d.NewLine(10000, 50000, 40000, 50000);
         d.NewLine(60000, 20000, 60000, 45000);
         d.NewLine(80000, 55000, 80000, 90000);
       },
       &CadToolsTest::Join, {{20000, 50000}}, {60000, 30000}, {{20000, 50000}}, {80000, 70000}},
      // The second extension starts on a cleared selection while the tool still waits for the items
      // to extend: its first click picks a boundary again.
      {"extend", [](TPNDBaseLabel& d) { V(d, 0); V(d, 100000); Target(d); }, &CadToolsTest::Extend,
       {{100000, 35000}}, {85000, Y}, {{0, 35000}}, {15000, Y}},
      {"offset copy", [](TPNDBaseLabel& d) { d.NewLine(20000, 50000, 80000, 50000); }, &CadToolsTest::Offset,
       {{50000, 50000}, kD1, kD2}, {50000, 40000}, {{50000, 50000}, kD1, kD3}, {50000, 60000}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Fresh(r.build);
    const std::string start = doc->GetJsonString(false);
    (this->*r.tool)(r.refs1, r.pick1);
    const std::string first = doc->GetJsonString(false);
    ASSERT_TRUE(first != start) << "the first application changed nothing";
    doc->Undo();
    EXPECT_TRUE(doc->GetJsonString(false) == start) << "first undo";
    (this->*r.tool)(r.refs2, r.pick2);
    const std::string second = doc->GetJsonString(false);
    ASSERT_TRUE(second != start) << "the second application changed nothing";
    ASSERT_TRUE(second != first) << "the second application is the first";
    doc->Undo();
    EXPECT_TRUE(doc->GetJsonString(false) == start) << "second undo";
    doc->Redo();
    EXPECT_TRUE(doc->GetJsonString(false) == second) << "redo";
    EXPECT_TRUE(doc->IsRedoEmpty());
    TearDown();
  }
}

// At a map scale (1:100,000) a drawing reaches tens of kilometres from the origin, far beyond 32-bit
// base points: a line and a Bezier curve 50 km out are picked by a click, and trimmed and extended
// there exactly as the same drawing near the origin.
TEST_F(CadToolsTest, FarItemsAtAMapScaleArePickedTrimmedAndExtended) {
  constexpr int64_t kFar = 50'000'000'000;  // 50 km at 1:100,000: 500 mm of paper
  auto mapDrawing = [this](const Build& aBuild) {
    SetUp();
    doc->SetEditorMode(TQZLEditorMode::emDrawing);
    doc->Measure().SetDrawScale(100000);
    TPNDUpdateGuard guard(*doc, true);
    aBuild(*doc);
    guard.Commit();
  };
  auto far = [](Pt p) { return Pt{p.x + kFar, p.y + kFar}; };
  auto farLine = [&](TPNDBaseLabel& d, Pt a, Pt b) { d.NewLine(far(a).x, far(a).y, far(b).x, far(b).y); };

  // Clicks: each item is selected by a click on it, and a click beside it selects nothing.
  mapDrawing([&](TPNDBaseLabel& d) {
    farLine(d, {10000, 50000}, {90000, 50000});
    const Pt a = far({10000, 80000}), b = far({30000, 60000}), c = far({60000, 100000}), e = far({90000, 80000});
    d.NewBezier({a.x, a.y, b.x, b.y, c.x, c.y, e.x, e.y});
  });
  ASSERT_EQ(doc->ItemsCount(), 2);
  const Pt onLine = far({45000, 50000}), onCurve = far({10000, 80000}), beside = far({45000, 65000});
  for (const auto& [at, want] : std::vector<std::pair<Pt, TPNDBaseItem*>>{
           {onLine, &doc->ItemAt(0)}, {onCurve, &doc->ItemAt(1)}, {beside, nullptr}}) {
    doc->ClearSelection(true);
    doc->SetAction(A::eaSelection);
    Press(at.x, at.y);
    if (want == nullptr) {
      EXPECT_EQ(doc->SelectionCount(), 0);
    } else {
      ASSERT_EQ(doc->SelectionCount(), 1);
      EXPECT_EQ(&doc->GetSelection(1), want) << ItemTypeName(want->ItemType());
      doc->UpEditor(at.x, at.y);
    }
  }
  TearDown();

  // Trim and extend: the far drawing ends as the near one, shifted.
  struct Row {
    const char* name;
    std::function<void(TPNDBaseLabel&, Pt)> build;  // the drawing shifted by the point
    void (CadToolsTest::*tool)(const std::vector<Pt>&, Pt);
    std::vector<Pt> refs;
    Pt pick;
  };
  auto line = [](TPNDBaseLabel& d, Pt o, Pt a, Pt b) { d.NewLine(a.x + o.x, a.y + o.y, b.x + o.x, b.y + o.y); };
  const std::vector<Row> rows = {
      {"trim",
       [&](TPNDBaseLabel& d, Pt o) {
         line(d, o, {30000, 30000}, {30000, 70000});
         line(d, o, {10000, Y}, {90000, Y});
       },
       &CadToolsTest::Trim, {kV30}, {20000, Y}},
      {"extend",
       [&](TPNDBaseLabel& d, Pt o) {
         line(d, o, {100000, 30000}, {100000, 70000});
         line(d, o, {10000, Y}, {90000, Y});
       },
       &CadToolsTest::Extend, {{100000, 35000}}, {85000, Y}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> results;
    for (const int64_t shift : {int64_t{0}, kFar}) {
      const Pt o{shift, shift};
      mapDrawing([&](TPNDBaseLabel& d) { r.build(d, o); });
      const std::vector<std::string> before = Drawing();
      std::vector<Pt> refs;
      for (const Pt& p : r.refs) refs.push_back({p.x + shift, p.y + shift});
      (this->*r.tool)(refs, {r.pick.x + shift, r.pick.y + shift});
      EXPECT_NE(Drawing(), before) << "shifted by " << shift;
      // The result, shifted back.
      std::string shape;
      for (int i = 0; i < doc->ItemsCount(); ++i)
        for (int k = 1; k <= doc->ItemAt(i).NumPoints(); ++k)
          shape += std::to_string(doc->ItemAt(i).GetPoint(k).bX - shift) + "," +
                   std::to_string(doc->ItemAt(i).GetPoint(k).bY - shift) + " ";
      results.push_back(shape);
      TearDown();
    }
    EXPECT_EQ(results[1], results[0]);
  }
}

// The parallel point chain of polylines and polygons, as the offset copy builds it.
TEST_F(CadToolsTest, OffsetPointsOfAChain) {
  struct Row {
    const char* name;
    std::vector<int64_t> points;
    bool closed;
    int64_t distance;
    Pt side;
    std::vector<int64_t> want;
  };
  const std::vector<Row> rows = {
      {"open corner, outer side", {0, 0, 10000, 0, 10000, 10000}, false, 1000, {5000, -3000},
       {0, -1000, 11000, -1000, 11000, 10000}},
      {"open corner, inner side", {0, 0, 10000, 0, 10000, 10000}, false, 1000, {5000, 3000},
       {0, 1000, 9000, 1000, 9000, 10000}},
      {"the side of the segment ending at the nearest point", {0, 0, 10000, 0, 10000, 10000}, false, 1000,
       {12000, 9000}, {0, -1000, 11000, -1000, 11000, 10000}},
      {"sides on one line keep their shared point", {0, 0, 10000, 0, 20000, 0}, false, 1000, {5000, 3000},
       {0, 1000, 10000, 0, 20000, 1000}},
      {"distance 0 gives the points back", {0, 0, 10000, 0, 10000, 10000}, false, 0, {5000, 3000},
       {0, 0, 10000, 0, 10000, 10000}},
      {"closed square, inner side", {0, 0, 10000, 0, 10000, 10000, 0, 10000}, true, 1000, {5000, 5000},
       {1000, 1000, 9000, 1000, 9000, 9000, 1000, 9000}},
      {"closed square, outer side", {0, 0, 10000, 0, 10000, 10000, 0, 10000}, true, 1000, {5000, -5000},
       {-1000, -1000, 11000, -1000, 11000, 11000, -1000, 11000}},
      {"one point stays", {5000, 5000}, false, 1000, {0, 0}, {5000, 5000}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TPNDBaseItem* item = r.closed ? doc->NewPolygon(r.points) : doc->NewPolyLine(r.points);
    TQZLPtoA out;
    item->OffsetPoints(r.closed, out, r.distance, r.side.x, r.side.y);
    std::vector<int64_t> flat;
    for (const TQZLPto& p : out) {
      flat.push_back(p.bX);
      flat.push_back(p.bY);
    }
    EXPECT_EQ(flat, r.want);
  }
}

}  // namespace
}  // namespace pnd
