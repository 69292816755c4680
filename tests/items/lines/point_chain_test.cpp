// The kinds with a free number of points (polyline, polygon, Bezier curve) and what they share
// with the arc and the arrow line: the SVG elements, inserted points, picks, centres and extents,
// the marker sizes and their undo, records and JSON objects, pastes, and damaged input.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/back_surface.h"
#include "document/commands.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/svg_writers.h"
#include "support/item_svg.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

using test::Record;
using test::TLinesLabel;

using test::ItemSvg;

// Elements are compared as whole strings, so attribute order and the double blanks between
// attribute groups count as output too. Chain takes paper millimetres and the writer gives them
// back: 10 is stored as 10000 base points and written as 10.
TEST(PointChainTest, SvgElementsOfEveryForm) {
  TLinesLabel doc;
  auto& poly = doc.Chain<TPNDPolyLine>({{10, 10}, {20, 10}, {20, 15}});
  poly.SetPenWidth(0.5f);
  EXPECT_EQ(ItemSvg(poly), std::vector<std::string>{
                           "<polyline points=\"10,10 20,10 20,15\"  stroke=\"#000000\" fill=\"none\" stroke-width=\"0.5\"/>"});
  // No points: an empty points attribute and no markers.
  auto& empty = doc.Chain<TPNDPolyLine>({});
  EXPECT_EQ(ItemSvg(empty), std::vector<std::string>{
                            "<polyline points=\"\"  stroke=\"#000000\" fill=\"none\" stroke-width=\"0.1\"/>"});

  // A fraction is written with two decimals, 7.5 as 7.50, while whole numbers stay bare. The back
  // colour's leading FF is its alpha, so the opaque fill becomes #FFE0A0 with no opacity
  // attribute.
  auto& polygon = doc.Chain<TPNDPolygon>({{0, 0}, {10, 0}, {5, 7.5}});
  polygon.SetBackColor(0xFFFFE0A0);
  polygon.SetLineType(TQZLineType::ii31);
  auto& open = doc.Chain<TPNDPolygon>({});
  open.SetFilled(false);
  EXPECT_EQ(ItemSvg(polygon), std::vector<std::string>{"<polygon points=\"0,0 10,0 5,7.50\"  fill=\"#FFE0A0\"  stroke=\"#000000\" "
                                                   "stroke-width=\"0.1\" stroke-dasharray=\"3 1\" />"});
  EXPECT_EQ(ItemSvg(open), std::vector<std::string>{"<polygon points=\"\" fill=\"none\"  stroke=\"#000000\" stroke-width=\"0.1\"/>"});

  // Seven points are a start and two groups of three, which share one C command: the second group
  // starts where the first ended, at 10,0.
  auto& curve = doc.Chain<TPNDBezier>({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, -5}, {20, -5}, {20, 0}});
  curve.SetFilled(false);
  EXPECT_EQ(ItemSvg(curve), std::vector<std::string>{"<path d=\"M 0,0 C 0,10 10,10 10,0 10,-5 20,-5 20,0\"  stroke=\"#000000\" "
                                                 "fill=\"none\" stroke-width=\"0.1\" stroke-linecap=\"round\" />"});
  // Five points leave one over after the start and one group of three. The spare point is still
  // written into the C command, and the fill closes the path with Z and drops the round line cap
  // of the open form.
  auto& filled = doc.Chain<TPNDBezier>({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 5}});
  EXPECT_EQ(ItemSvg(filled), std::vector<std::string>{"<path d=\"M 0,0 C 0,10 10,10 10,0 5,5 Z\"  fill=\"#FFFFFF\"  "
                                                  "stroke=\"#000000\" stroke-width=\"0.1\"/>"});
  // One point or none: nothing at all, markers included.
  auto& single = doc.Chain<TPNDBezier>({{3, 3}});
  single.SetFromType(TQZLTermType::ttArrow);
  EXPECT_TRUE(ItemSvg(single).empty());
}

// The outline comes first, then the start marker, then the end marker. The expected markers are
// built with SVGTerminator itself, so this checks the arguments an item passes (end point,
// neighbour, size, colour) and not how a marker is drawn. The end at 20,15 must name 20,10 as its
// neighbour, not the first point.
TEST(PointChainTest, MarkersSitAtTheOpenEndsAndTurnAwayFromTheirNeighbours) {
  TLinesLabel doc;
  auto& poly = doc.Chain<TPNDPolyLine>({{10, 10}, {20, 10}, {20, 15}});
  poly.SetFromType(TQZLTermType::ttFillCircle);
  poly.SetToType(TQZLTermType::ttFillSquare);
  poly.SetSizeFrom(2);
  poly.SetSizeTo(2);
  const std::vector<std::string> svg = ItemSvg(poly);
  // Fatal on a mismatch, because the next checks index elements 1 and 2.
  ASSERT_EQ(svg.size(), 3u);
  EXPECT_EQ(svg[1], SVGTerminator(TQZLTermType::ttFillCircle, TQZLExportSVG::svCurrentUnit, 0xFF000000, 10, 10, 20, 10,
                                  0.1f, 1, 2, poly.GetFromColor(), 8, false));
  EXPECT_EQ(svg[2], SVGTerminator(TQZLTermType::ttFillSquare, TQZLExportSVG::svCurrentUnit, 0xFF000000, 20, 15, 20, 10,
                                  0.1f, 1, 2, poly.GetToColor(), 8, false));
  // One point: the neighbour of either end reads as (0, 0).
  auto& one = doc.Chain<TPNDPolyLine>({{10, 10}});
  // Only the end type is set, so the start writes nothing and two elements remain: the polyline
  // and one marker.
  one.SetToType(TQZLTermType::ttArrow);
  const std::vector<std::string> lone = ItemSvg(one);
  ASSERT_EQ(lone.size(), 2u);
  EXPECT_EQ(lone[1], SVGTerminator(TQZLTermType::ttArrow, TQZLExportSVG::svCurrentUnit, 0xFF000000, 10, 10, 0, 0, 0.1f, 1,
                                   one.GetSizeTo(), one.GetToColor(), 8, false));
  // Filled curves keep their markers in the SVG.
  auto& curve = doc.Chain<TPNDBezier>({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  curve.SetFromType(TQZLTermType::ttArrow);
  EXPECT_EQ(ItemSvg(curve).size(), 2u);
}

// A click within 500 base points (0.5 mm) of the line through two neighbouring points puts a new
// point between them, exactly where the click was. Between points k and k+1 the new one gets the
// 1-based index k+1.
TEST(PointChainTest, InsertPointOnTheLineOfTheSegmentPicked) {
  TLinesLabel doc;
  struct Case {
    const char* name;
    // Each item is made only when its case runs, so every case starts from unchanged points.
    std::function<TPNDBaseItem&()> make;
    double x, y;
    bool inserted;
    int index;  // of the new point
  };
  const Case cases[] = {
      {"polyline, second segment", [&]() -> TPNDBaseItem& { return doc.Chain<TPNDPolyLine>({{0, 0}, {10, 0}, {10, 10}}); },
       10, 5, true, 3},
      {"polyline, beyond the end of a segment's line", [&]() -> TPNDBaseItem& {
         // The click lies 20 mm past the end of the first segment but on its infinite line, so it
         // still counts for that segment, and the new point lands at index 2 although it lies
         // outside the segment.
         return doc.Chain<TPNDPolyLine>({{0, 0}, {10, 0}, {10, 10}}); }, 30, 0, true, 2},
      {"polygon, closing edge", [&]() -> TPNDBaseItem& { return doc.Chain<TPNDPolygon>({{0, 0}, {10, 0}, {0, 10}}); },
       0, 5, true, 4},
      {"polygon, first edge", [&]() -> TPNDBaseItem& { return doc.Chain<TPNDPolygon>({{0, 0}, {10, 0}, {0, 10}}); }, 5, 0,
       true, 2},
      {"Bezier curve, line of points 2 and 3", [&]() -> TPNDBaseItem& {
         // Points 2 and 3 are control points: the click at 5,10 is on the line joining them, while
         // the curve itself only reaches 7.5 at that x.
         return doc.Chain<TPNDBezier>({{0, 0}, {0, 10}, {10, 10}, {10, 0}}); }, 5, 10, true, 3},
      {"far from every segment", [&]() -> TPNDBaseItem& { return doc.Chain<TPNDPolyLine>({{0, 0}, {10, 0}, {10, 10}}); },
       50, 50, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPNDBaseItem& item = c.make();
    // A copy is needed, since InsertPoint changes the item's own points.
    const TQZLPtoA before = item.Points().ToVector();
    const TQZLPto p{doc.MM(c.x), doc.MM(c.y)};
    EXPECT_EQ(item.InsertPoint(p.bX, p.bY, 500), c.inserted);
    if (!c.inserted) {
      EXPECT_EQ(item.Points(), before);
      continue;
    }
    TQZLPtoA expected = before;
    // The index is 1-based and the iterator 0-based: index 3 inserts before element 2. For the
    // polygon's closing edge, index 4 of three points means appending at the end.
    expected.insert(expected.begin() + (c.index - 1), p);
    EXPECT_EQ(item.Points(), expected);
  }
}

// The last argument of PickTest decides whether the interior of a filled item counts as a hit.
// Outlines are hit either way, within 500 base points, and an unfilled item has no interior to
// hit.
TEST(PointChainTest, PicksOfOutlinesInteriorsAndChords) {
  TLinesLabel doc;
  auto& square = doc.Chain<TPNDPolygon>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  auto& hollow = doc.Chain<TPNDPolygon>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  hollow.SetFilled(false);
  auto& curve = doc.Chain<TPNDBezier>({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  auto& openCurve = doc.Chain<TPNDBezier>({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  openCurve.SetFilled(false);
  auto& poly = doc.Chain<TPNDPolyLine>({{0, 0}, {10, 0}, {10, 10}});
  struct Case {
    const char* name;
    const TPNDBaseItem& item;
    double x, y;
    bool aInt, hit;
  };
  // The curve passes through 5,7.5 at its middle: (0 + 3*10 + 3*10 + 0) / 8 = 7.5. Its closing
  // chord runs along y = 0 and is part of the outline only while the curve is filled, which is why
  // the same click misses the open curve.
  const Case cases[] = {
      {"filled square, centre, interiors", square, 5, 5, true, true},
      {"filled square, centre, outlines only", square, 5, 5, false, false},
      {"filled square, near an edge", square, 5, 0.3, false, true},
      {"filled square, outside", square, 15, 5, true, false},
      {"unfilled square, centre", hollow, 5, 5, true, false},
      {"filled curve, on its closing chord", curve, 5, 0, false, true},
      {"filled curve, inside", curve, 5, 4, true, false},
      {"filled curve, on the curve", curve, 5, 7.5, false, true},
      {"unfilled curve, on the chord", openCurve, 5, 0, false, false},
      {"polyline, beside a segment", poly, 9.8, 4, false, true},
      {"polyline, inside its bounds off every line", poly, 5, 5, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.item.PickTest(doc.MM(c.x), doc.MM(c.y), 500, c.aInt), c.hit) << c.name;
  // A rubber band crossing a segment selects a polyline; one inside its bounds but off the
  // segments does not.
  EXPECT_TRUE(poly.InRect(TQZLRect::Create(doc.MM(8), doc.MM(4), doc.MM(12), doc.MM(6)), true));
  // The band covers x 2 to 6 and y 4 to 8, while the segments run along y = 0 and x = 10, so it
  // lies within the bounds and touches neither.
  EXPECT_FALSE(poly.InRect(TQZLRect::Create(doc.MM(2), doc.MM(4), doc.MM(6), doc.MM(8)), true));
}

TEST(PointChainTest, CentresAndExtents) {
  TLinesLabel doc;
  // The centre is 10000 / 3 cut to a whole number; the middle of the bounds would give 5000. Items
  // without points must answer 0,0 instead of dividing by a count of zero.
  EXPECT_EQ(doc.Chain<TPNDPolygon>({{0, 0}, {10, 0}, {0, 10}}).CenterPoint(), (TQZLBase{3333, 3333}));
  EXPECT_EQ(doc.Chain<TPNDPolygon>({}).CenterPoint(), (TQZLBase{0, 0}));
  EXPECT_EQ(doc.Chain<TPNDPolyLine>({}).CenterPoint(), (TQZLBase{0, 0}));
  EXPECT_EQ(doc.Chain<TPNDBezier>({{-1, -1}, {-2, 0}}).CenterPoint(), (TQZLBase{-1500, -500}));

  auto& poly = doc.Chain<TPNDPolyLine>({{10, 10}, {20, 10}, {20, 15}});
  // Here -1 stands for an extent not set yet: it is replaced by the first item's value, not kept
  // as a smaller minimum. An item without points leaves it as it is, as the last check shows.
  int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
  poly.CheckFit(minX, maxX, minY, maxY);
  // Half the pen width of 0.1 mm, 50 base points, is added on every side: 10000 - 50 = 9950 and
  // 20000 + 50 = 20050.
  EXPECT_EQ((std::vector<int64_t>{minX, maxX, minY, maxY}), (std::vector<int64_t>{9950, 20050, 9950, 15050}));
  poly.SetFromType(TQZLTermType::ttArrow);
  poly.SetSizeFrom(3);
  poly.CheckFit(minX, maxX, minY, maxY);
  // The start marker reaches its full size of 3 mm around 10,10, so both minima drop to 10000 -
  // 3000 = 7000. On the other side it only reaches 13000, inside the maxima already found. The
  // variables still hold the first result, so this call widens them.
  EXPECT_EQ((std::vector<int64_t>{minX, maxX, minY, maxY}), (std::vector<int64_t>{7000, 20050, 7000, 15050}));
  int64_t a = -1, b = -1, c = -1, d = -1;
  doc.Chain<TPNDPolyLine>({}).CheckFit(a, b, c, d);
  EXPECT_EQ((std::vector<int64_t>{a, b, c, d}), (std::vector<int64_t>{-1, -1, -1, -1}));
}

// The marker sizes and the line type of the kinds with line ends: clamps, commands and undo.
TEST(PointChainTest, MarkerSizesClampAndLineTypeUndoLeavesTheMarkers) {
  TLinesLabel doc;
  std::vector<std::pair<const char*, TPNDBaseItem*>> kinds{
      {"polyline", &doc.Chain<TPNDPolyLine>({{0, 0}, {10, 0}})},
      {"Bezier curve", &doc.Chain<TPNDBezier>({{0, 0}, {0, 10}, {10, 10}, {10, 0}})},
      {"arc", &doc.Arc3(0, 0, 10, 10, 20, 0)}};
  for (auto& [name, item] : kinds) {
    SCOPED_TRACE(name);
    // The items are held as base pointers, so the marker and style interfaces are reached by a
    // cast across. A kind that lacks one throws std::bad_cast.
    auto& ends = dynamic_cast<IQZLSTerm&>(*item);
    auto& style = dynamic_cast<IQZLStyle&>(*item);
    EXPECT_EQ(ends.BaseSizeFrom(), 2500);  // the settings' size
    EXPECT_EQ(ends.GetFromColor(), doc.Settings().FillTermColor());
    // Counted anew for each kind, because the colour change of the previous round is never undone
    // and stays on the stack.
    const size_t start = doc.UndoCommands().size();
    item->SetColor(0xFF0000FF);  // apart from the sizes the new item recorded
    // 0.2 mm would be 200 base points and is raised to 500; 60 mm is cut to 50000 below.
    ends.SetSizeTo(0.2f);
    EXPECT_EQ(ends.BaseSizeTo(), 500);
    ends.SetSizeTo(60);
    EXPECT_EQ(ends.BaseSizeTo(), 50000);
    ends.SetSizeTo(50);  // equal: nothing recorded
    // One command for the colour and one for both size changes: consecutive changes of the same
    // size merge, so a single undo at the end goes from 50000 straight back to 2500.
    EXPECT_EQ(doc.UndoCommands().size(), start + 2);
    ends.SetFromType(TQZLTermType::ttFillArrow);
    ends.SetBaseSizeTo(50000);  // recorded although equal
    EXPECT_EQ(doc.UndoCommands().size(), start + 4);
    EXPECT_EQ(doc.UndoCommands().back()->Kind(), kCmdBaseValue);
    // The index tells which of the item's values the command restores; 4 is the size of the end
    // marker.
    EXPECT_EQ(doc.UndoCommands().back()->Index(), 4);

    style.SetLineType(TQZLineType::ii41);
    EXPECT_EQ(doc.UndoCommands().back()->Kind(), kCmdEnumValue);
    EXPECT_EQ(doc.UndoCommands().back()->Index(), 0);
    // The undos run in reverse order of recording: line type, the equal size, the start type, then
    // the merged size. The first must leave the start marker alone, although both are enum values
    // of the same item.
    doc.Undo();
    EXPECT_EQ(style.GetLineType(), TQZLineType::iiSolid);
    EXPECT_EQ(ends.GetFromType(), TQZLTermType::ttFillArrow);
    doc.Undo();
    EXPECT_EQ(ends.BaseSizeTo(), 50000);
    doc.Undo();
    EXPECT_EQ(ends.GetFromType(), TQZLTermType::ttNone);
    doc.Undo();
    EXPECT_EQ(ends.BaseSizeTo(), 2500);
  }
}

// At scale 10 one paper millimetre is 10000 base points, so the round trips run with scaled
// coordinates as well.
TEST(PointChainTest, RecordsAndJsonComeBackAndPastesMoveAStep) {
  for (int64_t scale : {int64_t{1}, int64_t{10}}) {
    TLinesLabel doc;
    if (scale != 1) {
      doc.SetEditorMode(TQZLEditorMode::emDrawing);
      doc.Measure().SetDrawScale(scale);
    }
    auto& poly = doc.Chain<TPNDPolyLine>({{1, 2}, {30, -4}, {12.5, 7}});
    poly.SetFromType(TQZLTermType::ttRhombus);
    poly.SetToType(TQZLTermType::ttCross);
    poly.SetSizeFrom(2.5f);
    poly.SetToColor(0x80102030);
    poly.SetLineType(TQZLineType::ii22);
    auto& polygon = doc.Chain<TPNDPolygon>({{1, 2}, {30, 4}, {12, 17}, {3, 9}});
    polygon.SetFilled(false);
    polygon.SetLineType(TQZLineType::ii411);
    // Five points again leave one outside the groups of three, and it must survive the record and
    // the JSON too.
    auto& curve = doc.Chain<TPNDBezier>({{1, 2}, {3, 9}, {7, 9}, {9, 2}, {12, 0}});
    curve.SetBackColor(0xFF00FF00);
    curve.SetToType(TQZLTermType::ttLeftDia);
    curve.SetBaseSizeTo(70000);
    for (TPNDBaseItem* item : {static_cast<TPNDBaseItem*>(&poly), static_cast<TPNDBaseItem*>(&polygon),
                               static_cast<TPNDBaseItem*>(&curve)}) {
      SCOPED_TRACE(ItemTypeName(item->ItemType()));
      const std::string bytes = Record(*item);
      const nlohmann::ordered_json json = item->WriteJson();
      const TQZLPtoA points = item->Points().ToVector();
      // Loading goes into separate documents, because a load empties its document and would
      // destroy the three items this loop still uses. They get the same scale as the source.
      TLinesLabel other;
      if (scale != 1) {
        other.SetEditorMode(TQZLEditorMode::emDrawing);
        other.Measure().SetDrawScale(scale);
      }
      EXPECT_EQ(Record(other.ReadRecord(bytes)), bytes);
      TLinesLabel third;
      if (scale != 1) {
        third.SetEditorMode(TQZLEditorMode::emDrawing);
        third.Measure().SetDrawScale(scale);
      }
      // The JSON keeps its key order, so comparing the dumps checks the order of the keys as well
      // as their values.
      EXPECT_EQ(third.ReadJsonObject(json).WriteJson().dump(), json.dump());

      // A paste keeps the existing items, so it can go into the source document. Each point moves
      // by 2 mm on paper: 2000 base points at scale 1, 20000 at scale 10.
      TPNDBaseItem& pasted = doc.ReadRecord(bytes, 3200, TQZLReadType::rdPaste);
      ASSERT_EQ(pasted.Points().size(), points.size());
      for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(pasted.Points()[i], (TQZLPto{points[i].bX + 2000 * scale, points[i].bY + 2000 * scale}));
      EXPECT_TRUE(doc.IsSelected(&pasted));
    }
  }
}

TEST(PointChainTest, DamagedInputIsRefused) {
  TLinesLabel doc;
  auto& poly = doc.Chain<TPNDPolyLine>({{0, 0}, {10, 0}});
  // The bytes are kept apart from the item: a successful load further down empties the document,
  // and poly must not be used after that.
  const std::string bytes = Record(poly);
  // The tail of a polyline record: line type (4), kinds (2 + 2), colours (4 + 4), sizes (4 + 4).
  struct Bad {
    const char* name;
    size_t fromEnd;
    char value;
  };
  // Offsets count back from the end of the record: the tail is 4 + 2 + 2 + 4 + 4 + 4 + 4 = 24
  // bytes, so the line type starts at 24, the start marker at 20 and the end marker at 18. Values
  // are stored low byte first, so changing that one byte is enough to store 12.
  const Bad bads[] = {{"line type 12", 24, 12}, {"start marker 12", 20, 12}, {"end marker 12", 18, 12}};
  for (const Bad& b : bads) {
    std::string damaged = bytes;
    damaged[damaged.size() - b.fromEnd] = b.value;
    EXPECT_THROW(doc.ReadRecord(damaged), ERangeError) << b.name;
  }
  // Marker sizes are taken as stored, outside the setters' range too.
  std::string tiny = bytes;
  // The explicit length is needed, as the literal would otherwise end at its first zero byte. The
  // last four bytes are the end marker's size, here 1, far below the 500 that SetSizeTo allows.
  tiny.replace(tiny.size() - 4, 4, std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(static_cast<TPNDPolyLine&>(doc.ReadRecord(tiny)).BaseSizeTo(), 1);

  nlohmann::ordered_json json = doc.Chain<TPNDBezier>({{0, 0}, {1, 1}}).WriteJson();
  nlohmann::ordered_json wrong = json;
  wrong["SizeFrom"] = "large";
  EXPECT_THROW(doc.ReadJsonObject(wrong), EConvertError);
  // Start again from the intact object, so that only one key is wrong at a time. A value of the
  // wrong JSON type is a conversion error, while a number outside the enum is a range error.
  wrong = json;
  wrong["Points"] = 3;
  EXPECT_THROW(doc.ReadJsonObject(wrong), EConvertError);
  wrong = json;
  wrong["FromType"] = 40;
  EXPECT_THROW(doc.ReadJsonObject(wrong), ERangeError);
}

// The polygon's first form takes the fixed ID "Polygon" only while it is free, so that a document
// holding that ID (a polygon saved under it is enough) still loads its next polygon.
TEST(PointChainTest, FixedPolygonIdIsTakenOnlyWhileFree) {
  TLinesLabel doc;
  // Created without a point count, unlike the polygons from Chain, which pass one; that second
  // form is only expected to get an ID beginning with "Polygon".
  auto& first = TPNDBaseItem::Create<TPNDPolygon>(doc, false);
  EXPECT_EQ(first.GetID(), "Polygon");
  auto& second = TPNDBaseItem::Create<TPNDPolygon>(doc, false);
  EXPECT_NE(second.GetID(), "Polygon");
  EXPECT_EQ(doc.Chain<TPNDPolygon>({{0, 0}}).GetID().rfind("Polygon", 0), 0u);

  // Loading a document whose items hold "polygon" (any case) and then another polygon.
  TLinesLabel saved;
  auto& a = saved.Chain<TPNDPolygon>({{0, 0}, {5, 0}, {0, 5}});
  a.SetID("polygon");
  auto& b = saved.Chain<TPNDPolygon>({{1, 1}, {6, 1}, {1, 6}});
  b.SetID("Roof");
  TLinesLabel loaded;
  {
    // One bracket spans both records. ReadRecord would open one for each, and the second load
    // would empty the document of the first polygon.
    TPNDReadBracket bracket(loaded, false);
    for (const TPNDBaseItem* item : {static_cast<const TPNDBaseItem*>(&a), static_cast<const TPNDBaseItem*>(&b)}) {
      const std::string bytes = Record(*item);
      TBinaryReader reader(bytes);
      EXPECT_NO_THROW(loaded.FromStream(3200, reader, TQZLReadType::rdNormal));
    }
    bracket.Commit(true);
  }
  ASSERT_EQ(loaded.ItemsCount(), 2);
  EXPECT_EQ(loaded.ItemAt(0).GetID(), "polygon");
  // The stored ID replaces whatever ID the polygon was given on creation.
  EXPECT_EQ(loaded.ItemAt(1).GetID(), "Roof");
  // Without unique IDs the fixed ID is taken whatever the others hold.
  TLinesLabel free;
  free.SetOptions(TPondariOptions{});
  // This polygon takes the fixed ID first, so the next one shows that a duplicate is accepted.
  TPNDBaseItem::Create<TPNDPolygon>(free, false);
  EXPECT_EQ(TPNDBaseItem::Create<TPNDPolygon>(free, false).GetID(), "Polygon");
}

}  // namespace
}  // namespace pnd
