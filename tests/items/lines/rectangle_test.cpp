// The rectangle item: its SVG element, the corner radius and its limit, hit tests of filled and
// unfilled rectangles, snap points, and its records.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/commands.h"
#include "document/measure.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

using test::Record;
using test::TLinesLabel;

// Builds rectangles in a test label and pins their SVG text, radius, picks, snap points and saved
// forms against exact values. Positions and sizes go in as micrometres of the drawing, left and
// top first, then width and height, while SetRadio takes millimetres. Each test starts from a new
// label and questions the items directly, so rectangles lying on top of each other do not disturb
// the results. The record test copies an item's bytes and JSON before reading them back, because a
// read replaces the document's contents.
TPNDRectangle& AddRect(TLinesLabel& doc, int64_t x, int64_t y, int64_t w, int64_t h) {
  return static_cast<TPNDRectangle&>(*doc.NewRectangle(x, y, w, h));
}

// Any count other than one element becomes a marker text, so the caller's comparison fails and
// prints it, and front() is not called on an empty list.
std::string RectangleSvg(const TPNDBaseItem& aItem) {
  std::vector<std::string> svg, defs;
  aItem.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_TRUE(defs.empty());
  return svg.size() == 1 ? svg.front() : std::string("(not one element)");
}

TEST(RectangleTest, SvgElement) {
  TLinesLabel doc;
  TPNDRectangle& frame = AddRect(doc, 5000, 5000, 110000, 80000);
  frame.SetColor(0xFF000000);
  frame.SetPenWidth(0.5f);
  frame.SetRadio(0);
  frame.SetFilled(false);
  EXPECT_EQ(RectangleSvg(frame), "<rect x=\"5\" y=\"5\" width=\"110\" height=\"80\"  fill=\"none\"  stroke=\"#000000\" "
                        "stroke-width=\"0.5\"/>");

  TPNDRectangle& filled = AddRect(doc, 1000, 2000, 20000, 10000);
  // The top byte is the opacity: 0x80 is 128 of 255, about 0.502, written as fill-opacity 0.5. An
  // opaque colour gets no such attribute.
  filled.SetBackColor(0x80FF8000);
  filled.SetRadio(2.5f);
  filled.SetLineType(TQZLineType::ii0505);
  EXPECT_EQ(RectangleSvg(filled), "<rect x=\"1\" y=\"2\" width=\"20\" height=\"10\"  rx=\"2.50\"  fill=\"#FF8000\" "
                         "fill-opacity=\"0.5\"  stroke=\"#000000\" stroke-width=\"0.1\" stroke-dasharray=\"0.5 "
                         "0.5\" />");

  // 1:1000: a 100 m x 50 m rectangle at (10 m, 20 m) with a 5 m radius.
  doc.SetEditorMode(TQZLEditorMode::emDrawing);
  doc.Measure().SetDrawScale(1000);
  TPNDRectangle& site = AddRect(doc, 10000000, 20000000, 100000000, 50000000);
  site.SetFilled(false);
  site.SetBaseRadio(5000000);
  // Lengths are divided by the scale, 100000000 / 1000 = 100 mm, while the pen stays 0.1 because
  // its width is a length on paper.
  EXPECT_EQ(RectangleSvg(site), "<rect x=\"10\" y=\"20\" width=\"100\" height=\"50\"  rx=\"5\"  fill=\"none\"  "
                       "stroke=\"#000000\" stroke-width=\"0.1\"/>");
}

TEST(RectangleTest, RadiusIsLimitedByHalfTheHeightOnlyAndRecordsChanges) {
  TLinesLabel doc;
  struct Case {
    int64_t w, h;
    float radio;
    int32_t stored;
    const char* rx;
  };
  // The first case asks for 50 mm on a height of 80 mm and is cut to 40 mm. In the second, half
  // the height is 60 mm, so 50 mm stands although half the width is only 10 mm.
  const Case cases[] = {
      {110000, 80000, 50, 40000, "rx=\"40\""},
      {20000, 120000, 50, 50000, "rx=\"50\""},  // more than half the width: SVG readers limit it
      {20000, 80000, -2, -2000, "rx=\"-2\""},
      {20000, 80000, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    TPNDRectangle& r = AddRect(doc, 0, 0, c.w, c.h);
    r.SetRadio(c.radio);
    EXPECT_EQ(r.GetBaseRadio(), c.stored) << c.radio;
    const std::string svg = RectangleSvg(r);
    // Both searches must stop at the same position, so an rx with another value fails: the full
    // expected text is then not found. A null text demands that there is no rx at all.
    EXPECT_EQ(svg.find("rx="), c.rx ? svg.find(c.rx) : std::string::npos) << svg;
    // SVG takes a missing ry from rx, so one attribute rounds both directions.
    EXPECT_EQ(svg.find("ry="), std::string::npos);
  }

  TPNDRectangle& r = AddRect(doc, 0, 0, 50000, 50000);
  const size_t before = doc.UndoCommands().size();
  // A new rectangle already has radius 0, and setting the value it holds must not add an undo
  // step, through either setter.
  r.SetRadio(0);
  r.SetBaseRadio(0);
  EXPECT_EQ(doc.UndoCommands().size(), before);
  r.SetRadio(4);
  // Stops the test on a wrong count, since the next lines judge the last command and would look at
  // an unrelated one.
  ASSERT_EQ(doc.UndoCommands().size(), before + 1);
  EXPECT_EQ(doc.UndoCommands().back()->Kind(), kCmdBaseValue);
  EXPECT_EQ(doc.UndoCommands().back()->Index(), 2);
  r.SetLineType(TQZLineType::ii33);
  EXPECT_EQ(doc.UndoCommands().back()->Kind(), kCmdEnumValue);
  // Undo runs backwards: the first call takes back the line type, the second the radius.
  doc.Undo();
  doc.Undo();
  EXPECT_EQ(r.GetBaseRadio(), 0);
  EXPECT_EQ(r.GetLineType(), TQZLineType::iiSolid);
}

TEST(RectangleTest, HitTests) {
  TLinesLabel doc;
  // 100 x 50 mm, pen 0.1 mm, tolerance 1 mm.
  TPNDRectangle& open = AddRect(doc, 0, 0, 100000, 50000);
  open.SetFilled(false);
  TPNDRectangle& filled = AddRect(doc, 0, 0, 100000, 50000);
  // With 1 mm of tolerance taken from both sides, a width of 2 mm leaves no inner area to miss, so
  // even the centre line hits.
  TPNDRectangle& narrow = AddRect(doc, 0, 0, 2000, 50000);
  narrow.SetFilled(false);
  struct Case {
    const TPNDRectangle* r;
    int64_t bx, by;
    bool hit;
    const char* what;
  };
  // The tolerance reaches inwards only: 500 inside the left edge hits, 500 outside misses. The
  // right and bottom bounds themselves do not belong to the rectangle, so x = 100000 misses and
  // 99999 hits.
  const Case cases[] = {
      {&open, 50000, 25000, false, "centre of an unfilled one"},
      {&open, 500, 25000, true, "0.5 mm inside the left edge"},
      {&open, -500, 25000, false, "0.5 mm outside the left edge"},
      {&open, 100000, 25000, false, "on the right bound (half-open)"},
      {&open, 99999, 50000 - 1, true, "just inside the bottom-right corner"},
      {&filled, 50000, 25000, true, "centre of a filled one"},
      {&narrow, 1000, 25000, true, "inner rectangle empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.r->PickTest(c.bx, c.by, 1000, false), c.hit) << c.what;
}

TEST(RectangleTest, SnapPoints) {
  TLinesLabel doc;
  TPNDRectangle& r = AddRect(doc, 10000, 20000, 40000, 30000);  // to (50000, 50000)
  struct Case {
    TQZLSnap snap;
    int64_t bx, by;
    bool found;
    int64_t x, y;
  };
  // The tolerance of 500 is inclusive and applies to each axis by itself: (50500, 19500) is 500
  // off the corner on both axes, about 707 in a straight line, and is still found.
  const Case cases[] = {
      {TQZLSnap::snMiddle, 30300, 20200, true, 30000, 20000},   // top side
      {TQZLSnap::snMiddle, 29800, 49900, true, 30000, 50000},   // bottom side
      {TQZLSnap::snMiddle, 10400, 35000, true, 10000, 35000},   // left side
      {TQZLSnap::snMiddle, 30000, 35000, false, 0, 0},          // the centre is no side
      {TQZLSnap::snCenter, 30400, 34600, true, 30000, 35000},
      {TQZLSnap::snEnd, 10000, 49500, true, 10000, 50000},
      {TQZLSnap::snEnd, 50500, 19500, true, 50000, 20000},
      {TQZLSnap::snEnd, 30000, 20000, false, 0, 0},
      {TQZLSnap::snPoint, 10000, 20000, false, 0, 0},
  };
  for (const Case& c : cases) {
    TQZLRef ref;
    // A new ref for every case, because it carries the previous point in as well as the result
    // out.
    EXPECT_EQ(r.SearchPoint(c.bx, c.by, 500, c.snap, ref), c.found) << Ord(c.snap) << " " << c.bx;
    if (c.found) { EXPECT_EQ((TQZLPto{ref.bX, ref.bY}), (TQZLPto{c.x, c.y})); }
  }
  // Perpendicular feet from the editor's previous point.
  TQZLRef noPrevious;
  EXPECT_FALSE(r.SearchPoint(30000, 20000, 500, TQZLSnap::snPerpendicular, noPrevious));
  TQZLRef fromLeft;
  fromLeft.lbX = 0;
  fromLeft.lbY = 40000;
  // The foot of (0, 40000) on the right side is (50000, 40000), 200 and 300 away from the cursor
  // and so within the tolerance.
  EXPECT_TRUE(r.SearchPoint(50200, 40300, 500, TQZLSnap::snPerpendicular, fromLeft));
  EXPECT_EQ((TQZLPto{fromLeft.bX, fromLeft.bY}), (TQZLPto{50000, 40000}));

  // A rounded rectangle has no corners to snap to; its middles stay.
  r.SetRadio(2);
  TQZLRef ref;
  EXPECT_FALSE(r.SearchPoint(10000, 20000, 500, TQZLSnap::snEnd, ref));
  EXPECT_TRUE(r.SearchPoint(30000, 20000, 500, TQZLSnap::snMiddle, ref));
  EXPECT_EQ(r.CenterPoint(), TQZLBase::Create(30000, 35000));
}

TEST(RectangleTest, RecordsRoundTripAndPaste) {
  TLinesLabel doc;
  TPNDRectangle& r = AddRect(doc, 7000, 3000, 41000, 23000);
  r.SetBackColor(0xFF00FF00);
  r.SetFilled(false);
  r.SetLineType(TQZLineType::ii42);
  r.SetRadio(2.125f);
  // Both copies are taken before the first read, which empties the document and takes r with it.
  const std::string bytes = Record(r);
  const nlohmann::ordered_json json = r.WriteJson();
  EXPECT_EQ(json["Radio"], 2.125);
  EXPECT_EQ(json["LineType"], 9);

  TPNDBaseItem& read = doc.ReadRecord(bytes);
  EXPECT_EQ(Record(read), bytes);
  EXPECT_EQ(doc.ReadJsonObject(json).WriteJson().dump(), json.dump());

  // Stored radii are taken as they are, even beyond half the height.
  TPNDRectangle& big = AddRect(doc, 0, 0, 10000, 4000);
  // SetBaseRadio does not apply the limit of SetRadio, which would stop at 2000 for this height of
  // 4000.
  big.SetBaseRadio(9000);
  const nlohmann::ordered_json bigJson = big.WriteJson();  // the reads below empty the document
  EXPECT_EQ(static_cast<TPNDRectangle&>(doc.ReadRecord(Record(big))).GetBaseRadio(), 9000);
  EXPECT_EQ(static_cast<TPNDRectangle&>(doc.ReadJsonObject(bigJson)).GetBaseRadio(), 9000);

  TPNDBaseItem& pasted = doc.ReadRecord(bytes, 3200, TQZLReadType::rdPaste);
  // Pasting moves the copy 2 mm right and down, from (7000, 3000) to (9000, 5000), and selects it.
  EXPECT_EQ(pasted.GetPoint(1), (TQZLPto{9000, 5000}));
  EXPECT_TRUE(doc.IsSelected(&pasted));
}

}  // namespace
}  // namespace pnd
