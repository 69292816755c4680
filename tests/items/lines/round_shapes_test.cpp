// Circles, ellipses and sectors: centre limits with and without the drawing scale, radius setters,
// picks, snaps, extents, their SVG elements, records and JSON objects, and radii past 32 bits.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

using test::Record;
using test::TLinesLabel;

// Checks circles, ellipses and sectors built from a centre and radii, from their geometry through
// picking and snapping to SVG, records and JSON. Each shape lives in a box of two corner points,
// from which centre and radii are worked out, so many checks look at the corners after a setter
// has run. Tables select the shape by a kind number and make a new document for each row, so no
// row sees the changes of another. The storage tests read the saved form into a second document
// and compare everything but the internal id, which belongs to the reading document.
std::string SvgLine(const TPNDBaseItem& aItem) {
  std::vector<std::string> svg, defs;
  aItem.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_TRUE(defs.empty());
  EXPECT_LE(svg.size(), 1u);
  return svg.empty() ? std::string() : svg.front();
}

// Takes millimetres on paper and sets the corners directly, past the setters and their limits. At
// 1:1, centre (50, 40) with radii 10 and 5 gives the corners (40000, 35000) and (60000, 45000). In
// drawing mode MM also multiplies by the drawing scale, so callers must divide drawing lengths
// first.
template <class T>
T& Round(TLinesLabel& doc, double cx, double cy, double rx, double ry) {
  T& item = TPNDBaseItem::Create<T>(doc, false);
  item.AssignPoints({TQZLPto{doc.MM(cx - rx), doc.MM(cy - ry)}, TQZLPto{doc.MM(cx + rx), doc.MM(cy + ry)}});
  return item;
}

// A 100 x 80 mm label, optionally in drawing mode at 1:scale.
void Label(TLinesLabel& doc, int64_t aScale = 1) {
  doc.Measure().SetWidth(100);
  doc.Measure().SetHeight(80);
  if (aScale != 1) {
    doc.SetEditorMode(TQZLEditorMode::emDrawing);
    doc.Measure().SetDrawScale(aScale);
    // The size is set once more with mode and scale in force, so the label is 100 x 80 under the
    // new scale too.
    doc.Measure().SetWidth(100);
    doc.Measure().SetHeight(80);
  }
}

// The centre stays a radius inside the label; circle and sector against the label as drawn at
// 1:1, the ellipse against the label times the drawing scale.
TEST(RoundShapeItem, CentreLimits) {
  // The value handed to the setter is in millimetres of the drawing, the expected centre in
  // micrometres.
  struct Case {
    const char* name;
    int kind;  // 0 circle, 1 ellipse, 2 sector
    int64_t scale;
    float value;
    int64_t centre;
  };
  // With a radius of 5 mm the centre may run from 5 to 95 mm on the 100 mm label. At 1:10 the
  // circle and the sector keep that limit, so 500 ends at 95 mm, whereas the ellipse may go up to
  // 1000 - 5 = 995 mm and keeps 500.
  const Case cases[] = {
      {"circle below the radius", 0, 1, 3, 5000},
      {"circle past the right edge", 0, 1, 98, 95000},
      {"circle inside", 0, 1, 40, 40000},
      {"circle at 1:10 keeps the unscaled limit", 0, 10, 500, 95000},
      {"sector at 1:10 keeps the unscaled limit", 2, 10, 500, 95000},
      {"ellipse at 1:10 takes the scaled limit", 1, 10, 500, 500000},
      {"ellipse at 1:10 past the scaled limit", 1, 10, 1200, 1000000 - 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinesLabel doc;
    Label(doc, c.scale);
    TPNDRoundItem* item = nullptr;
    // Radius 5 mm of drawing.
    const double r = 5.0 / static_cast<double>(c.scale);
    if (c.kind == 0) item = &Round<TPNDCircle>(doc, 20, 20, r, r);
    if (c.kind == 1) item = &Round<TPNDEllipse>(doc, 20, 20, r, r);
    if (c.kind == 2) item = &Round<TPNDSector>(doc, 20, 20, r, r);
    // The same 5000 at both scales: at 1:10, 0.5 mm of paper times 10 is again 5 mm of drawing.
    const int64_t rb = doc.MM(r);
    item->SetCenterX(c.value);
    EXPECT_EQ(item->BaseCenterX(), c.centre);
    // Both corners move together, so limiting the centre must not change the size.
    EXPECT_EQ(item->GetPoint(1).bX, c.centre - rb);
    EXPECT_EQ(item->GetPoint(2).bX, c.centre + rb);
  }
}

TEST(RoundShapeItem, CentreYOfSquareKindsFollowsTheHorizontalRadius) {
  TLinesLabel doc;
  Label(doc);
  TPNDCircle& circle = TPNDBaseItem::Create<TPNDCircle>(doc, false);
  // A damaged circle whose box is not square: the vertical centre is the top plus the radius.
  circle.AssignPoints({TQZLPto{10000, 10000}, TQZLPto{30000, 50000}});
  EXPECT_FLOAT_EQ(circle.GetCenterY(), 20);
  TPNDEllipse& ellipse = TPNDBaseItem::Create<TPNDEllipse>(doc, false);
  ellipse.AssignPoints({TQZLPto{10000, 10000}, TQZLPto{30000, 50000}});
  // The ellipse uses its own vertical radius: the box is 40 mm high, so the centre is 10 + 20 = 30
  // mm.
  EXPECT_FLOAT_EQ(ellipse.GetCenterY(), 30);
  EXPECT_EQ(ellipse.BaseRadioY(), 20000);
}

TEST(RoundShapeItem, RadiusSettersAndUndo) {
  TLinesLabel doc;
  Label(doc);
  TPNDCircle& circle = Round<TPNDCircle>(doc, 30, 30, 10, 10);
  const size_t before = doc.UndoCommands().size();
  circle.SetRadio(10);
  EXPECT_EQ(doc.UndoCommands().size(), before);  // the same radius records nothing
  circle.SetRadio(4);
  // One command covers the whole change of both corners, so a single Undo brings back the old box.
  EXPECT_EQ(doc.UndoCommands().size(), before + 1);
  EXPECT_EQ(circle.GetPoint(1), (TQZLPto{26000, 26000}));
  EXPECT_EQ(circle.GetPoint(2), (TQZLPto{34000, 34000}));
  EXPECT_EQ(circle.GetBaseRadio(), 4000);
  doc.Undo();
  EXPECT_EQ(circle.GetBaseRadio(), 10000);
  EXPECT_EQ(circle.GetPoint(1), (TQZLPto{20000, 20000}));

  TPNDEllipse& ellipse = Round<TPNDEllipse>(doc, 30, 30, 10, 5);
  const size_t mark = doc.UndoCommands().size();
  ellipse.SetRadioX(2);
  // Unlike the circle's setter, those of the ellipse and the sector change the box without adding
  // an undo command.
  EXPECT_EQ(doc.UndoCommands().size(), mark);
  // Only the horizontal extent shrinks, to 30 - 2 and 30 + 2; the vertical one keeps its radius of
  // 5 around the same centre.
  EXPECT_EQ(ellipse.GetPoint(1), (TQZLPto{28000, 25000}));
  EXPECT_EQ(ellipse.GetPoint(2), (TQZLPto{32000, 35000}));

  TPNDSector& sector = Round<TPNDSector>(doc, 30, 30, 10, 10);
  const size_t mark2 = doc.UndoCommands().size();
  sector.SetRadio(3);
  // This setter takes micrometres where SetRadio takes millimetres. The later call wins, and the
  // corner follows at 30 - 7 = 23 mm.
  sector.SetBaseRadio(7000);
  EXPECT_EQ(doc.UndoCommands().size(), mark2);
  EXPECT_EQ(sector.GetBaseRadio(), 7000);
  EXPECT_EQ(sector.GetPoint(1), (TQZLPto{23000, 23000}));
}

// Picks: a filled opaque shape on its area, a transparent or unfilled one only near its outline.
TEST(RoundShapeItem, Picks) {
  struct Case {
    const char* name;
    int kind;
    bool filled;
    uint32_t back;
    double x, y;
    bool hit;
  };
  // The circle has radius 60 around (100, 100): (140, 140) is about 56.6 mm from the centre and
  // inside, (145, 145) about 63.6 mm and outside. The first is still 3.4 mm from the outline, far
  // beyond the tolerance of 0.5 mm, so a transparent fill misses there. Transparent means a top
  // byte of 0 in the back colour, even with filled set.
  const Case cases[] = {
      {"filled circle inside", 0, true, 0xFFFFFFFF, 140, 140, true},
      {"filled circle outside", 0, true, 0xFFFFFFFF, 145, 145, false},
      {"transparent circle inside", 0, true, 0x00FFFFFF, 140, 140, false},
      {"transparent circle on the outline", 0, true, 0x00FFFFFF, 100, 40, true},
      {"unfilled sector inside", 2, false, 0xFFFFFFFF, 110, 100, false},
      {"filled sector at the far side of its sweep", 2, true, 0xFFFFFFFF, 60, 100, true},
      {"filled ellipse inside", 1, true, 0xFFFFFFFF, 100, 120, true},
      {"transparent ellipse inside", 1, true, 0x00FFFFFF, 100, 120, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinesLabel doc;
    // The shapes reach from 40 to 160 mm, so they need a label larger than the usual 100 x 80.
    doc.Measure().SetWidth(300);
    doc.Measure().SetHeight(300);
    TPNDRoundItem* item = nullptr;
    if (c.kind == 0) item = &Round<TPNDCircle>(doc, 100, 100, 60, 60);
    if (c.kind == 1) item = &Round<TPNDEllipse>(doc, 100, 100, 60, 30);
    if (c.kind == 2) item = &Round<TPNDSector>(doc, 100, 100, 60, 60);
    item->SetFilled(c.filled);
    item->SetBackColor(c.back);
    EXPECT_EQ(item->PickTest(doc.MM(c.x), doc.MM(c.y), 500, false), c.hit);
  }
}

TEST(RoundShapeItem, Snaps) {
  TLinesLabel doc;
  Label(doc);
  TPNDCircle& circle = Round<TPNDCircle>(doc, 50, 40, 10, 10);
  TQZLRef ref;
  ASSERT_TRUE(circle.SearchPoint(50200, 39900, 500, TQZLSnap::snCenter, ref));
  EXPECT_EQ(ref.bX, 50000);
  EXPECT_EQ(ref.bY, 40000);
  // Tangent without a previous point: the outline in the cursor's direction.
  TQZLRef first;
  ASSERT_TRUE(circle.SearchPoint(60100, 40000, 500, TQZLSnap::snTangent, first));
  EXPECT_EQ(first.bX, 60000);
  EXPECT_EQ(first.bY, 40000);
  // From a previous point inside the circle: nothing.
  TQZLRef inside;
  inside.lbX = 52000;
  inside.lbY = 40000;
  // The previous point is 2 mm from the centre of a circle with radius 10, and no tangent passes
  // through a point inside.
  EXPECT_FALSE(circle.SearchPoint(60000, 40000, 500, TQZLSnap::snTangent, inside));
  // From (70, 40): the tangent points at 60 degrees either side; the one nearer the cursor.
  TQZLRef outside;
  outside.lbX = 70000;
  outside.lbY = 40000;
  // The distance is 20 and the radius 10, so the cosine is 0.5 and the angle 60 degrees. The
  // points are x = 50 + 5 = 55 and y = 40 plus or minus 8.660; the cursor picks the lower one on
  // the page, 48.660.
  ASSERT_TRUE(circle.SearchPoint(55000, 48660, 500, TQZLSnap::snTangent, outside));
  EXPECT_EQ(outside.bX, 55000);
  EXPECT_EQ(outside.bY, 48660);
  // The ellipse and the sector snap to their centre only.
  TPNDEllipse& ellipse = Round<TPNDEllipse>(doc, 50, 40, 10, 5);
  TQZLRef none;
  EXPECT_FALSE(ellipse.SearchPoint(60000, 40000, 500, TQZLSnap::snTangent, none));
  // Tolerance 0 still finds the centre when the cursor is exactly on it.
  EXPECT_TRUE(ellipse.SearchPoint(50000, 40000, 0, TQZLSnap::snCenter, none));
}

TEST(RoundShapeItem, CrossingSelection) {
  TLinesLabel doc;
  doc.Measure().SetWidth(300);
  doc.Measure().SetHeight(300);
  TPNDEllipse& ellipse = Round<TPNDEllipse>(doc, 100, 100, 60, 30);
  // The corner of the bounds outside the ellipse: only a crossing outline counts.
  EXPECT_FALSE(ellipse.InRect(TQZLRect::Create(doc.MM(40), doc.MM(70), doc.MM(45), doc.MM(75)), true));
  // The top of the ellipse, (100, 70), lies within this rectangle, so the outline crosses it.
  EXPECT_TRUE(ellipse.InRect(TQZLRect::Create(doc.MM(90), doc.MM(60), doc.MM(110), doc.MM(75)), true));
  TPNDSector& sector = Round<TPNDSector>(doc, 100, 100, 60, 60);
  // The nearest corner, (50, 50), is about 70.7 mm from the centre and so beyond the radius of 60,
  // although the rectangle touches the corner of the sector's box.
  EXPECT_FALSE(sector.InRect(TQZLRect::Create(doc.MM(40), doc.MM(40), doc.MM(50), doc.MM(50)), true));
  EXPECT_TRUE(sector.InRect(TQZLRect::Create(doc.MM(60), doc.MM(60), doc.MM(150), doc.MM(150)), true));
}

TEST(RoundShapeItem, SectorAngleSetters) {
  struct Case {
    float start, sweep;
    float storedStart, storedSweep;
  };
  // The start is held between -359 and 360. The sweep runs from 0 up to what the start leaves of a
  // full turn, counted without its sign: start 90 cuts 300 to 270, and start -359 cuts 10 to 1. A
  // start that is not a number ends at the lower limit.
  const Case cases[] = {
      {-400, 10, -359, 1},  {500, 0, 360, 0}, {30, -5, 30, 0},
      {90, 300, 90, 270},   {-90, 45, -90, 45},
      {std::numeric_limits<float>::quiet_NaN(), 0, -359, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.sweep));
    TLinesLabel doc;
    TPNDSector& s = TPNDBaseItem::Create<TPNDSector>(doc, false);
    // The start goes first because the limit of the sweep depends on the stored start.
    s.SetStartAngle(c.start);
    s.SetSweepAngle(c.sweep);
    EXPECT_FLOAT_EQ(s.GetStartAngle(), c.storedStart);
    EXPECT_FLOAT_EQ(s.GetSweepAngle(), c.storedSweep);
  }
  // The effective start follows the item's quarter turn.
  TLinesLabel doc;
  TPNDSector& s = TPNDBaseItem::Create<TPNDSector>(doc, false);
  s.SetStartAngle(30);
  s.SetAngle(TQZLAngle::ag270);
  // The quarter turn is subtracted and the result, -240, is not brought back into the range from 0
  // to 360.
  EXPECT_FLOAT_EQ(s.CalcStart(), 30 - 270);
  // The sweep setter lets not-a-number through.
  s.SetSweepAngle(std::numeric_limits<float>::quiet_NaN());
  // Not-a-number is unequal even to itself, so an equality check could not confirm it.
  EXPECT_TRUE(std::isnan(s.GetSweepAngle()));
}

// Extents: the centre, start and end points, the circle's points at the quarter angles the sweep
// passes, and the whole square for a full turn.
TEST(RoundShapeItem, SectorExtents) {
  struct Case {
    float start, sweep;
    int64_t minX, maxX, minY, maxY;
  };
  // Angles grow from the right towards the bottom of the page, as y points down: 0 to 90 fills the
  // lower right quarter. From -45 to 45 the end points are 10 * 0.7071 = 7.071 mm above and below
  // the centre, giving 42929 and 57071, while passing angle 0 extends the right side to 60000. A
  // sweep of 0 leaves the line from the centre to its start point.
  const Case cases[] = {
      {0, 90, 50000, 60000, 50000, 60000},
      {0, 180, 40000, 60000, 50000, 60000},  // the half disc reaches a radius below its centre
      {-45, 90, 50000, 60000, 42929, 57071},
      {0, 360, 40000, 60000, 40000, 60000},
      {90, 0, 50000, 50000, 50000, 60000},
      {0, 359.9f, 40000, 60000, 40000, 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.sweep));
    TLinesLabel doc;
    TPNDSector& s = Round<TPNDSector>(doc, 50, 50, 10, 10);
    s.SetStartAngle(c.start);
    s.SetSweepAngle(c.sweep);
    // CheckFit widens the extents it is given, and -1 stands for no value yet; taken as a real
    // coordinate it would remain the minimum.
    int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
    s.CheckFit(minX, maxX, minY, maxY);
    EXPECT_EQ(minX, c.minX);
    EXPECT_EQ(maxX, c.maxX);
    EXPECT_EQ(minY, c.minY);
    EXPECT_EQ(maxY, c.maxY);
  }
}

TEST(RoundShapeSvg, Elements) {
  struct Case {
    const char* name;
    int kind;
    bool filled;
    float pen;
    TQZLineType line;
    float start, sweep;
    const char* expected;
  };
  // The texts are compared whole, including the double spaces, which differ between the shapes. An
  // unfilled shape with pen 0 writes no element, whereas a filled one still does. The quarter
  // sector goes from the centre (10, 20) to (15, 20) and along the arc to (10, 25). A full turn
  // becomes a circle, because an SVG arc whose ends coincide is not drawn.
  const Case cases[] = {
      {"circle unfilled dashed", 0, false, 0.3f, TQZLineType::ii22, 0, 0,
       "<circle cx=\"10\" cy=\"20\" r=\"5\" fill=\"none\"  stroke=\"#000000\" stroke-width=\"0.3\"  "
       "stroke-dasharray=\"2 2\" />"},
      {"circle unfilled pen 0", 0, false, 0, TQZLineType::iiSolid, 0, 0, ""},
      {"circle filled pen 0", 0, true, 0, TQZLineType::iiSolid, 0, 0,
       "<circle cx=\"10\" cy=\"20\" r=\"5\"  fill=\"#FFFFFF\"  stroke=\"#000000\" stroke-width=\"0\" />"},
      {"ellipse filled", 1, true, 0.5f, TQZLineType::iiSolid, 0, 0,
       "<ellipse cx=\"10\" cy=\"20\" rx=\"5\" ry=\"2.50\"  fill=\"#FFFFFF\"  stroke=\"#000000\" "
       "stroke-width=\"0.5\"/>"},
      {"ellipse unfilled dashed", 1, false, 0.3f, TQZLineType::ii22, 0, 0,
       "<ellipse cx=\"10\" cy=\"20\" rx=\"5\" ry=\"2.50\" fill=\"none\"  stroke=\"#000000\" stroke-width=\"0.3\" "
       "stroke-dasharray=\"2 2\" />"},
      {"ellipse unfilled pen 0", 1, false, 0, TQZLineType::iiSolid, 0, 0, ""},
      {"sector quarter", 2, false, 0.3f, TQZLineType::iiSolid, 0, 90,
       "<path d=\"M10,20 L15,20 A5,5 0 0,1 10,25 Z\" fill=\"none\"  stroke=\"#000000\" stroke-width=\"0.3\" />"},
      {"sector large", 2, false, 0.3f, TQZLineType::iiSolid, 90, 180.5f, nullptr},
      {"sector full turn", 2, true, 0.3f, TQZLineType::iiSolid, 0, 360,
       "<circle cx=\"10\" cy=\"20\" r=\"5\"  fill=\"#FFFFFF\"  stroke=\"#000000\" stroke-width=\"0.3\" />"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinesLabel doc;
    TPNDRoundItem* item = nullptr;
    if (c.kind == 0) item = &Round<TPNDCircle>(doc, 10, 20, 5, 5);
    if (c.kind == 1) item = &Round<TPNDEllipse>(doc, 10, 20, 5, 2.5);
    if (c.kind == 2) {
      // The angles exist only on the sector type, so they are set before the item is handled
      // through the common base pointer.
      auto& s = Round<TPNDSector>(doc, 10, 20, 5, 5);
      s.SetStartAngle(c.start);
      s.SetSweepAngle(c.sweep);
      item = &s;
    }
    item->SetFilled(c.filled);
    item->SetPenWidth(c.pen);
    item->SetLineType(c.line);
    const std::string line = SvgLine(*item);
    if (c.expected != nullptr) {
      EXPECT_EQ(line, c.expected);
    } else {
      // A sweep of 180.5 degrees is more than half a turn, so the first flag after the radii, the
      // large-arc one, must be 1. The end point has no round coordinates and is left unchecked.
      EXPECT_NE(line.find(" A5,5 0 1,1 "), std::string::npos) << line;
    }
  }
}

// Radii past 2^31 micrometres (21.5 mm of paper at 1:100 000) keep their value in the SVG.
TEST(RoundShapeSvg, RadiiPast32Bits) {
  TLinesLabel doc;
  doc.SetEditorMode(TQZLEditorMode::emDrawing);
  doc.Measure().SetDrawScale(100000);
  TPNDCircle& circle = TPNDBaseItem::Create<TPNDCircle>(doc, false);
  const int64_t r = 3000000000;  // 30 mm of paper
  circle.AssignPoints({TQZLPto{0, 0}, TQZLPto{2 * r, 2 * r}});
  EXPECT_EQ(circle.StoredRadioX(), r);
  // This getter returns 32 bits and stops at the largest value, 2147483647, instead of wrapping
  // round to a negative radius.
  EXPECT_EQ(circle.GetBaseRadio(), std::numeric_limits<int32_t>::max());
  // The element has to use the full stored radius: 3000000000 / 100000 is 30 mm, while the limited
  // value would give about 21.5.
  EXPECT_NE(SvgLine(circle).find(" r=\"30\""), std::string::npos) << SvgLine(circle);
  TPNDEllipse& ellipse = TPNDBaseItem::Create<TPNDEllipse>(doc, false);
  // The box is 2r wide and r high, so the radii are r and r / 2, 30 and 15 mm on paper.
  ellipse.AssignPoints({TQZLPto{0, 0}, TQZLPto{2 * r, r}});
  EXPECT_NE(SvgLine(ellipse).find(" rx=\"30\" ry=\"15\""), std::string::npos) << SvgLine(ellipse);
}

TEST(RoundShapeItem, RecordsAndJsonRoundTrip) {
  TLinesLabel doc;
  Label(doc);
  TPNDSector& s = Round<TPNDSector>(doc, 30, 30, 10, 10);
  s.SetStartAngle(30);
  s.SetSweepAngle(120);
  s.SetLineType(TQZLineType::ii22);
  s.SetFilled(false);
  TPNDCircle& c = Round<TPNDCircle>(doc, 20, 20, 5, 5);
  c.SetLineType(TQZLineType::ii22);
  TPNDEllipse& e = Round<TPNDEllipse>(doc, 40, 20, 5, 3);
  for (TPNDBaseItem* item : std::vector<TPNDBaseItem*>{&s, &c, &e}) {
    SCOPED_TRACE(static_cast<int>(item->ItemType()));
    const std::string record = Record(*item);
    TLinesLabel other;
    TBinaryReader reader(record);
    // CreateFromStream expects the type code to be consumed already, so the reader must stand just
    // behind it.
    reader.ReadInt32();
    TPNDBaseItem* back = nullptr;
    if (item == &s) back = &TPNDSector::CreateFromStream(other, 3200, TQZLReadType::rdNormal, reader);
    if (item == &c) back = &TPNDCircle::CreateFromStream(other, 3200, TQZLReadType::rdNormal, reader);
    if (item == &e) back = &TPNDEllipse::CreateFromStream(other, 3200, TQZLReadType::rdNormal, reader);
    // A reader that stops early or late would shift everything after this item in a longer stream.
    EXPECT_TRUE(reader.AtEnd());
    // The internal id (after the type code) is the reading document's.
    EXPECT_EQ(Record(*back).substr(8), record.substr(8));
    EXPECT_EQ(back->CenterPoint(), item->CenterPoint());
    const nlohmann::ordered_json j = item->WriteJson();
    TPNDBaseItem* fromJson = nullptr;
    if (item == &s) fromJson = &TPNDSector::CreateFromJson(other, 3200, j);
    if (item == &c) fromJson = &TPNDCircle::CreateFromJson(other, 3200, j);
    if (item == &e) fromJson = &TPNDEllipse::CreateFromJson(other, 3200, j);
    nlohmann::ordered_json again = fromJson->WriteJson(), written = j;
    // The id is removed from both sides because each document gives its own.
    again.erase("InID");
    written.erase("InID");
    EXPECT_EQ(again, written);
    EXPECT_EQ(Record(*fromJson).substr(8), record.substr(8));
  }
  // The sector's record ends with line type, start and sweep.
  const std::string record = Record(s);
  // The last 12 bytes are three values of 4 bytes each. The view does not own them, so the record
  // is kept in a named string while it is read.
  TBinaryReader tail(std::string_view(record).substr(record.size() - 12));
  EXPECT_EQ(tail.ReadInt32(), static_cast<int32_t>(TQZLineType::ii22));
  EXPECT_FLOAT_EQ(tail.ReadSingle(), 30);
  EXPECT_FLOAT_EQ(tail.ReadSingle(), 120);
}

// Angles that are not finite load as stored; the SVG element stays well-formed text.
TEST(RoundShapeItem, NonFiniteSectorAnglesLoadAsStored) {
  TLinesLabel doc;
  TPNDSector& s = Round<TPNDSector>(doc, 30, 30, 10, 10);
  std::string record = Record(s);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // The bytes are patched directly because the start setter would replace a bad angle with a
  // limit. The start lies 8 bytes before the end, the sweep 4.
  std::memcpy(record.data() + record.size() - 8, &inf, 4);
  std::memcpy(record.data() + record.size() - 4, &nan, 4);
  TLinesLabel other;
  TBinaryReader reader(record);
  reader.ReadInt32();
  TPNDSector& back = TPNDSector::CreateFromStream(other, 3200, TQZLReadType::rdNormal, reader);
  EXPECT_TRUE(std::isinf(back.GetStartAngle()));
  EXPECT_TRUE(std::isnan(back.GetSweepAngle()));
  const std::string line = SvgLine(back);
  EXPECT_EQ(line.find('"', line.rfind("/>")), std::string::npos);
  int64_t minX = -1, maxX = -1, minY = -1, maxY = -1;
  back.CheckFit(minX, maxX, minY, maxY);
  // The extent still begins at the centre, 30 mm, so the unusable angles must not pull it
  // elsewhere.
  EXPECT_EQ(minX, 30000);
  // JSON holds no text for them: null, which reads back as not a number.
  const nlohmann::ordered_json j = back.WriteJson();
  TPNDSector& fromJson = TPNDSector::CreateFromJson(other, 3200, j);
  EXPECT_TRUE(std::isnan(fromJson.GetSweepAngle()));
  nlohmann::ordered_json again = fromJson.WriteJson(), written = j;
  again.erase("InID");
  written.erase("InID");
  // Compares the text and not the objects: a not-a-number value is unequal to itself, but both
  // sides write it as null.
  EXPECT_EQ(again.dump(), written.dump());
}

TEST(RoundShapeItem, DamagedRecordsRaise) {
  TLinesLabel doc;
  TPNDCircle& c = Round<TPNDCircle>(doc, 30, 30, 10, 10);
  std::string record = Record(c);
  // A circle's record ends with the 4-byte line type, so this changes its lowest byte.
  record[record.size() - 4] = 99;  // no such line type
  TLinesLabel other;
  TBinaryReader reader(record);
  reader.ReadInt32();
  EXPECT_THROW(TPNDCircle::CreateFromStream(other, 3200, TQZLReadType::rdNormal, reader), ERangeError);
  // A failed read must not leave a half-built item in the document.
  EXPECT_EQ(other.ItemsCount(), 0);
  const std::string whole = Record(c);
  // The first 20 bytes still hold the type code, but the fields run out before the item is
  // complete, which raises a read error, not a range error.
  TBinaryReader shortReader(std::string_view(whole).substr(0, 20));
  shortReader.ReadInt32();
  EXPECT_THROW(TPNDCircle::CreateFromStream(other, 3200, TQZLReadType::rdNormal, shortReader), EReadError);
}

}  // namespace
}  // namespace pnd
