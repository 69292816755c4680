// Bounds, extents, picks, rectangle tests, snapping, reference points and segment hits of items.
#include <gtest/gtest.h>

#include "document/point_item.h"
#include "tests/support/document_fixture.h"

namespace pnd::test {
namespace {

using K = TQZLItemType;

struct Geo {
  std::unique_ptr<TItemLabel> doc = TPNDBaseLabel::Create<TItemLabel>();

  TTestItem& Item(K type, std::vector<TQZLPto> points) {
    TTestItem& item = AddItem(*doc, type);
    if (item.NumPoints() == 0) {
      // Kinds with a variable count start without points; a record gives them their count.
      TBinaryWriter w;
      w.WriteInt32(item.InID());
      w.WriteString(item.GetID());
      w.WriteInt16(0);
      w.WriteUInt32(item.GetColor());
      w.WriteInt32(item.BasePenWidth());
      w.WriteInt32(0);
      w.WriteInt32(static_cast<int32_t>(item.Options().Bits()));
      w.WriteInt16(static_cast<int16_t>(points.size()));
      for (const TQZLPto& p : points) {
        w.WriteInt64(p.bX);
        w.WriteInt64(p.bY);
      }
      TBinaryReader r(w.Bytes());
      item.ReadData(3200, r, TQZLReadType::rdNormal);
      item.CalcBounds();
    } else {
      item.AssignPoints(points);
    }
    return item;
  }
  TPNDBasePoint& Point(int64_t x, int64_t y) {
    auto& p = TPNDBaseItem::Create<TPNDBasePoint>(*doc, false);
    p.AssignPoints({{x, y}});
    return p;
  }
};

TEST(ItemBounds, ByKind) {
  Geo g;
  struct Case {
    const char* what;
    TPNDBaseItem* item;
    TQZLRect bounds;
  };
  const Case cases[] = {
      {"line", &g.Item(K::itLine, {{30000, 5000}, {10000, 20000}}), {10000, 5000, 30000, 20000}},
      {"arrow line: points 1 and 2", &g.Item(K::itArrowLine, {{5, 6}, {1, 2}, {900, 900}, {-9, -9}}), {1, 2, 5, 6}},
      {"dimension: points 5 and 6",
       &g.Item(K::itDim, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {700, 800}, {100, 900}}),
       {100, 800, 700, 900}},
      {"polyline going left", &g.Item(K::itPolyLine, {{1000, 1000}, {-500, 2000}}), {-500, 1000, 1000, 2000}},
      {"polyline left of -1", &g.Item(K::itPolyLine, {{-10, 10}, {-20, 20}, {-30, 15}}), {-30, 10, -1, 20}},
      {"polyline without points", &g.Item(K::itPolyLine, {}), {-1, -1, -1, -1}},
      {"symbol: three points", &g.Item(K::itSymbol, {{50, 60}, {10, 90}, {30, 20}}), {10, 20, 50, 90}},
      {"point", &g.Point(0, 0), {-500, -500, 500, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.item->BoundsRect(), c.bounds);
  }
}

TEST(ItemBounds, NormalizeSwapsEachAxisOnItsOwn) {
  Geo g;
  TTestItem& line = g.Item(K::itLine, {{30000, 5000}, {10000, 20000}});
  line.Normalize();
  EXPECT_EQ(line.GetPoint(1), (TQZLPto{10000, 5000}));
  EXPECT_EQ(line.GetPoint(2), (TQZLPto{30000, 20000}));
}

TEST(ItemBounds, CheckFitWidensByHalfThePen) {
  Geo g;
  TTestItem& line = g.Item(K::itLine, {{0, 0}, {10000, 0}});
  line.SetPenWidth(0.301f);
  int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
  line.CheckFit(minX, maxX, minY, maxY);
  EXPECT_EQ(std::vector<int64_t>({minX, maxX, minY, maxY}), std::vector<int64_t>({-150, 10150, -150, 150}));
  // Extents already wider stay.
  minX = -5000;
  maxY = 9000;
  line.CheckFit(minX, maxX, minY, maxY);
  EXPECT_EQ(minX, -5000);
  EXPECT_EQ(maxY, 9000);
}

TEST(ItemPick, BoundsLinesAndPoints) {
  Geo g;
  TTestItem& rect = g.Item(K::itRectangle, {{0, 0}, {10000, 5000}});
  TTestItem& line = g.Item(K::itLine, {{0, 0}, {10000, 0}});
  TPNDBasePoint& point = g.Point(10000, 10000);
  struct Case {
    TPNDBaseItem* item;
    int64_t x, y;
    int32_t gap;
    bool hit;
  };
  const Case cases[] = {
      {&rect, 10000, 2500, 500, false},  // right edge excluded
      {&rect, -1, 2500, 500, false},     // the gap does not widen a box
      {&rect, 0, 0, 500, true},
      {&rect, 9999, 4999, 500, true},
      {&line, 5000, 499, 500, true},
      {&line, 5000, -500, 500, true},
      {&line, 5000, 500, 500, false},
      {&line, -500, 0, 500, true},
      {&line, 10500, 0, 500, false},
      {&point, 10199, 10000, 200, true},
      {&point, 10200, 10000, 200, false},
      {&point, 9801, 9801, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ItemTypeName(c.item->ItemType()) << " (" << c.x << ", " << c.y << ")");
    EXPECT_EQ(c.item->PickTest(c.x, c.y, c.gap, false), c.hit);
  }
}

TEST(ItemPick, InRectInsideOrCrossing) {
  Geo g;
  TTestItem& rect = g.Item(K::itRectangle, {{1000, 1000}, {5000, 4000}});
  struct Case {
    TQZLRect r;
    bool cross;
    bool in;
  };
  const Case cases[] = {
      {{1000, 1000, 5000, 4000}, false, true},  // equal bounds count as inside
      {{1001, 1000, 5000, 4000}, false, false},
      {{5000, 0, 9000, 9000}, true, false},  // only touching
      {{4999, 0, 9000, 9000}, true, true},
      {{0, 0, 3000, 3000}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.Left << " cross " << c.cross);
    EXPECT_EQ(rect.InRect(c.r, c.cross), c.in);
  }
}

TEST(ItemSnap, CandidatesByKind) {
  Geo g;
  TTestItem& line = g.Item(K::itLine, {{0, 0}, {10001, 0}});
  TTestItem& polygon = g.Item(K::itPolygon, {{0, 0}, {10000, 0}, {10000, 10000}});
  TTestItem& polyline = g.Item(K::itPolyLine, {{0, 0}, {10000, 0}, {10000, 10000}});
  TTestItem& bezier = g.Item(K::itBezier, {{0, 0}, {4000, 9000}, {8000, 0}});
  TTestItem& rect = g.Item(K::itRectangle, {{0, 0}, {10000, 5000}});
  TPNDBasePoint& point = g.Point(10000, 10000);
  struct Case {
    const char* what;
    TPNDBaseItem* item;
    TQZLSnap snap;
    int64_t x, y;
    int32_t gap;
    int64_t lastX, lastY;  // the reference's last point
    bool found;
    int64_t fx, fy;
  };
  const Case cases[] = {
      {"line middle truncates", &line, TQZLSnap::snMiddle, 5000, 0, 0, -1, -1, true, 5000, 0},
      {"line end 2", &line, TQZLSnap::snEnd, 10000, 10, 10, -1, -1, true, 10001, 0},
      {"line perpendicular", &line, TQZLSnap::snPerpendicular, 3005, 5, 10, 3000, 4000, true, 3000, 0},
      {"perpendicular without last point", &line, TQZLSnap::snPerpendicular, 3000, 0, 10, -1, -1, false, 0, 0},
      {"line: other snaps", &line, TQZLSnap::snCenter, 5000, 0, 10, -1, -1, false, 0, 0},
      {"polygon closing middle", &polygon, TQZLSnap::snMiddle, 5000, 5000, 10, -1, -1, true, 5000, 5000},
      {"polyline has no closing segment", &polyline, TQZLSnap::snMiddle, 5000, 5000, 10, -1, -1, false, 0, 0},
      {"polyline second middle", &polyline, TQZLSnap::snMiddle, 10000, 5000, 10, -1, -1, true, 10000, 5000},
      {"polyline end", &polyline, TQZLSnap::snEnd, 9990, 9990, 10, -1, -1, true, 10000, 10000},
      {"polygon closing perpendicular", &polygon, TQZLSnap::snPerpendicular, 5000, 5000, 10, 10000, 0, true, 5000,
       5000},
      {"bezier last end", &bezier, TQZLSnap::snEnd, 8000, 0, 0, -1, -1, true, 8000, 0},
      {"bezier control point is no end", &bezier, TQZLSnap::snEnd, 4000, 9000, 10, -1, -1, false, 0, 0},
      {"rectangle snaps nothing here", &rect, TQZLSnap::snEnd, 0, 0, 10, -1, -1, false, 0, 0},
      {"point", &point, TQZLSnap::snPoint, 10200, 10000, 200, -1, -1, true, 10000, 10000},
      {"point: only snPoint", &point, TQZLSnap::snEnd, 10000, 10000, 200, -1, -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQZLRef ref;
    ref.lbX = c.lastX;
    ref.lbY = c.lastY;
    EXPECT_EQ(c.item->SearchPoint(c.x, c.y, c.gap, c.snap, ref), c.found);
    if (c.found) {
      EXPECT_EQ(ref.bX, c.fx);
      EXPECT_EQ(ref.bY, c.fy);
      EXPECT_TRUE(ref.link);
      EXPECT_EQ(ref.fType, c.item == &point ? TQZRefType::rtyCircle : TQZRefType::rtyRect);
    }
  }
}

TEST(ItemSnap, SegmentIndexIncludingZeroLengthSegments) {
  Geo g;
  TTestItem& polyline = g.Item(K::itPolyLine, {{0, 0}, {10000, 0}, {10000, 10000}});
  TTestItem& polygon = g.Item(K::itPolygon, {{0, 0}, {10000, 0}, {10000, 10000}});
  TTestItem& repeated = g.Item(K::itPolyLine, {{0, 0}, {0, 0}, {10000, 0}});
  struct Case {
    const char* what;
    TTestItem* item;
    int64_t x, y;
    int index;
  };
  const Case cases[] = {
      {"extension of segment 1", &polyline, 20000, 50, 1},
      {"segment 2", &polyline, 9950, 5000, 2},
      {"no hit", &polyline, 5000, 5000, -1},
      {"closing segment of a polygon", &polygon, 5000, 5000, 3},
      {"near the repeated point", &repeated, 50, 50, 1},
      {"past the repeated point", &repeated, 5000, 50, 2},
      {"far from both", &repeated, 5000, 3000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.item->GetSegmentIndex(c.x, c.y, 100), c.index);
  }
}

TEST(ItemSnap, ReferencePoints) {
  Geo g;
  TTestItem& circle = g.Item(K::itCircle, {{0, 0}, {10000, 6000}});
  TTestItem& rect = g.Item(K::itRectangle, {{1000, 2000}, {5000, 4000}});
  TTestItem& polyline = g.Item(K::itPolyLine, {{1, 2}, {3, 4}, {5, 6}});
  TPNDBasePoint& point = g.Point(7, 8);
  EXPECT_EQ(circle.NumRefPoints(), 4);
  EXPECT_EQ(rect.NumRefPoints(), 2);
  EXPECT_EQ(polyline.NumRefPoints(), 3);
  EXPECT_EQ(point.NumRefPoints(), 1);
  EXPECT_EQ(g.Item(K::itBezier, {{1, 1}}).NumRefPoints(), 0);

  auto ref = [](const TPNDBaseItem& item, int index) {
    TQZLPto p{-9, -9};
    item.GetRefPoint(index, p);
    return p;
  };
  EXPECT_EQ(ref(circle, 1), (TQZLPto{5000, 0}));
  EXPECT_EQ(ref(circle, 2), (TQZLPto{10000, 3000}));
  EXPECT_EQ(ref(circle, 3), (TQZLPto{5000, 6000}));
  EXPECT_EQ(ref(circle, 4), (TQZLPto{0, 3000}));
  EXPECT_EQ(ref(rect, 1), (TQZLPto{1000, 2000}));
  EXPECT_EQ(ref(rect, 2), (TQZLPto{5000, 4000}));
  EXPECT_EQ(ref(rect, 3), (TQZLPto{-9, -9}));
  EXPECT_EQ(ref(polyline, 2), (TQZLPto{3, 4}));
  EXPECT_EQ(ref(point, 3), (TQZLPto{7, 8}));
}

TEST(PointItem, CheckLinkWithinOneMillimetre) {
  Geo g;
  TPNDBasePoint& p = g.Point(10000, 10000);
  TQZLink link;
  EXPECT_TRUE(p.CheckLink(11000, 9000, link));
  EXPECT_EQ(link.ID, p.InID());
  EXPECT_TRUE(link.draw);
  EXPECT_EQ(link.PosFrom, 0);
  EXPECT_EQ(link.PosTo, -1);
  EXPECT_EQ(link.bX, 10000);
  EXPECT_EQ(link.bY, 10000);
  EXPECT_TRUE(p.CheckLink(10000, 10000, link));
  EXPECT_EQ(link.PosTo, 0);

  TQZLink untouched;
  EXPECT_FALSE(p.CheckLink(11001, 10000, untouched));
  EXPECT_EQ(untouched.ID, 0);
  EXPECT_EQ(untouched.PosFrom, -1);
  EXPECT_FALSE(untouched.draw);
  EXPECT_EQ(p.LinkPoint(5), (TQZLBase{10000, 10000}));
  EXPECT_EQ(p.InternalID(), p.InID());
}

TEST(ItemSpacing, AxesAndExtentsByKind) {
  Geo g;
  struct Case {
    const char* what;
    K type;
    std::vector<TQZLPto> points;
    uint8_t axes;
    int64_t minX, maxX, minY, maxY;  // -7 where the extent is left untouched
  };
  const Case cases[] = {
      {"point", K::itPoint, {{4000, 9000}}, 3, 4000, 4000, 9000, 9000},
      {"rectangle, corners reversed", K::itRectangle, {{9000, 8000}, {1000, 2000}}, 3, 1000, 9000, 2000, 8000},
      {"vertical line", K::itLine, {{5000, 1000}, {5000, 7000}}, 1, 5000, 5000, 1000, 7000},
      {"horizontal arrow line", K::itArrowLine, {{8000, 3000}, {2000, 3000}, {}, {}}, 2, 2000, 8000, 3000, 3000},
      {"slanted line", K::itLine, {{0, 0}, {1000, 1000}}, 0, 0, 1000, 0, 1000},
      {"barcode by its bounds", K::itBarcode, {{1000, 2000}, {3000, 6000}}, 3, 1000, 3000, 2000, 6000},
      {"polyline", K::itPolyLine, {{0, 0}, {1000, 0}}, 0, -7, -7, -7, -7},
      {"arc", K::itArc, {{0, 0}, {1000, 0}}, 0, -7, -7, -7, -7},
      {"undefined", K::itUndefined, {{5, 5}}, 0, -7, -7, -7, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestItem& item = g.Item(c.type, c.points);
    EXPECT_EQ(item.SpaceAxes(), c.axes);
    int64_t minX = -7, maxX = -7, minY = -7, maxY = -7;
    item.SpaceExtent(0, minX, maxX);
    item.SpaceExtent(1, minY, maxY);
    EXPECT_EQ(minX, c.minX);
    EXPECT_EQ(maxX, c.maxX);
    EXPECT_EQ(minY, c.minY);
    EXPECT_EQ(maxY, c.maxY);
    int64_t a = -7, b = -7;
    item.SpaceExtent(2, a, b);  // no such axis
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, -7);
  }
}

TEST(ItemSpacing, DeletePointOnlyFromVariableKinds) {
  Geo g;
  TTestItem& poly = g.Item(K::itPolyLine, {{0, 0}, {1000, 0}, {2000, 500}});
  const TQZLRect bounds = poly.BoundsRect();
  EXPECT_FALSE(poly.DeletePoint(0));
  EXPECT_FALSE(poly.DeletePoint(4));
  EXPECT_TRUE(poly.DeletePoint(2));
  ASSERT_EQ(poly.NumPoints(), 2);
  EXPECT_EQ(poly.GetPoint(2).bX, 2000);
  EXPECT_EQ(poly.BoundsRect().Right, bounds.Right);  // the bounds are left to the caller
  TTestItem& one = g.Item(K::itPolyLine, {{10, 10}});
  EXPECT_TRUE(one.DeletePoint(1));
  EXPECT_EQ(one.NumPoints(), 0);
  TTestItem& line = g.Item(K::itLine, {{0, 0}, {10, 10}});
  EXPECT_FALSE(line.DeletePoint(1));
  EXPECT_EQ(line.NumPoints(), 2);
}

}  // namespace
}  // namespace pnd::test
