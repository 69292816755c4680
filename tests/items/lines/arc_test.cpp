// The arc: its three forms kept consistent (square, analytic form, arc points), the middle point
// of arcs in both directions, the centre form's direction, picks, clamps, rotations, the SVG path
// and its markers, records, JSON objects and damaged input.
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"
#include "foundation/svg_writers.h"
#include "support/item_svg.h"
#include "tests/items/lines/lines_fixture.h"

namespace pnd {
namespace {

using test::Record;
using test::TLinesLabel;
constexpr double kPi = std::numbers::pi;

using test::ItemSvg;

TPNDArc& Centred(TLinesLabel& doc, double cx, double cy, double r, double start, double end) {
  return TPNDBaseItem::Create<TPNDArc>(doc, false, doc.MM(cx), doc.MM(cy), doc.MM(r), static_cast<float>(start),
                                       static_cast<float>(end));
}

// Arcs through three points: centre, radius, direction, signed sweep, and the middle (arc point 4)
// halfway along the sweep, also for arcs that pass angle 0.
TEST(ArcTest, ThreePointArcsAndTheirMiddles) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2, x3, y3;
    bool clockWise;
    double sweep;
    TQZLPto middle;
  };
  const Case cases[] = {
      {"lower half, against the clock", 0, 0, 10, 10, 20, 0, false, -kPi, {10000, 10000}},
      {"right half, with the clock, through angle 0", 10, -10, 20, 0, 10, 10, true, kPi, {20000, 0}},
      {"right half, against the clock, through angle 0", 10, 10, 20, 0, 10, -10, false, -kPi, {20000, 0}},
      {"small, with the clock", 0, 0, 1, -2, 4, -2, true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinesLabel doc;
    TPNDArc& arc = doc.Arc3(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
    EXPECT_EQ(arc.ClockWise(), c.clockWise);
    if (c.sweep != 0) {
      EXPECT_NEAR(arc.SweepAngle(), c.sweep, 1e-9);
      EXPECT_EQ(arc.ArcPoint(4), c.middle);
    }
    // The middle lies on the arc: a pick there hits, the opposite point of the circle does not.
    const TQZLPto m = arc.ArcPoint(4);
    EXPECT_TRUE(arc.PickTest(m.bX, m.bY, 0, false));
    const int64_t ox = 2 * arc.CenterX() - m.bX, oy = 2 * arc.CenterY() - m.bY;
    EXPECT_FALSE(arc.PickTest(ox, oy, 0, false));
    EXPECT_EQ(arc.CenterPoint(), (TQZLBase{m.bX, m.bY}));
  }
  // The worked arc: centre, radius, square, angles and bounds of start, end and middle.
  TLinesLabel doc;
  TPNDArc& arc = doc.Arc3(0, 0, 10, 10, 20, 0);
  EXPECT_EQ(arc.CenterX(), 10000);
  EXPECT_EQ(arc.CenterY(), 0);
  EXPECT_EQ(arc.Radius(), 10000);
  EXPECT_EQ(arc.GetPoint(1), (TQZLPto{0, -10000}));
  EXPECT_EQ(arc.GetPoint(2), (TQZLPto{20000, 10000}));
  EXPECT_DOUBLE_EQ(arc.GetStartAngle(), kPi);
  EXPECT_DOUBLE_EQ(arc.GetEndAngle(), 0);
  EXPECT_EQ(arc.BoundsRect(), TQZLRect::Create(0, 0, 20000, 10000));
}

TEST(ArcTest, CentreFormRunsWithTheClockFromStartToEnd) {
  TLinesLabel doc;
  TPNDArc& quarter = Centred(doc, 10, 10, 5, 0, kPi / 2);
  EXPECT_TRUE(quarter.ClockWise());
  EXPECT_NEAR(quarter.SweepAngle(), kPi / 2, 1e-7);
  EXPECT_EQ(quarter.ArcPoint(1), (TQZLPto{15000, 10000}));
  EXPECT_EQ(quarter.ArcPoint(3), (TQZLPto{10000, 15000}));
  EXPECT_EQ(quarter.ArcPoint(4), (TQZLPto{13536, 13536}));
  EXPECT_EQ(ItemSvg(quarter)[0],
            "<path d=\"M 15,10 A 5,5 0 0,1 10,15\"  stroke=\"#000000\" fill=\"none\" stroke-width=\"0.1\"/>");
  // From the top through angle 0 to the bottom: the large flag stays off, the middle is at 0.
  TPNDArc& right = Centred(doc, 30, 20, 10, 3 * kPi / 2, kPi / 2);
  EXPECT_NEAR(right.SweepAngle(), kPi, 1e-6);
  EXPECT_EQ(right.ArcPoint(4), (TQZLPto{40000, 20000}));
  // Three quarters: the large flag.
  TPNDArc& large = Centred(doc, 30, 20, 10, kPi / 2, 0);
  EXPECT_NE(ItemSvg(large)[0].find(" 0 1,1 "), std::string::npos) << ItemSvg(large)[0];
}

TEST(ArcTest, SvgPathAsStoredWithItsMarkers) {
  // An arc stored with the counter-clockwise flag over a quarter: the flags follow the fields.
  TLinesLabel doc;
  const nlohmann::ordered_json stored = {
      {"Type", 5}, {"Color", {{"R", 0}, {"G", 0}, {"B", 0}, {"A", 255}}},
      {"Points", {{{"X", 5}, {"Y", 5}}, {{"X", 15}, {"Y", 15}}}}, {"PenWidth", 0.5}, {"SizeFrom", 2}, {"SizeTo", 2},
      {"StartAngle", 0}, {"EndAngle", kPi / 2}, {"SweepAngle", kPi / 2}, {"ClockWise", false}};
  auto& arc = static_cast<TPNDArc&>(doc.ReadJsonObject(stored));
  EXPECT_EQ(ItemSvg(arc), std::vector<std::string>{
                          "<path d=\"M 15,10 A 5,5 0 0,0 10,15\"  stroke=\"#000000\" fill=\"none\" stroke-width=\"0.5\"/>"});
  // Markers take the tangent at each end, turned by the direction.
  arc.SetFromType(TQZLTermType::ttArrow);
  arc.SetToType(TQZLTermType::ttFillArrow);
  const std::vector<std::string> svg = ItemSvg(arc);
  ASSERT_EQ(svg.size(), 3u);
  const double t1 = std::atan2(10000.0 - 15000.0, 10000.0 - 10000.0);
  const double t3 = std::atan2(10000.0 - 10000.0, 15000.0 - 10000.0);
  EXPECT_EQ(svg[1], SVGTerminator(TQZLTermType::ttArrow, TQZLExportSVG::svCurrentUnit, 0xFF000000, 15, 10,
                                  static_cast<float>(t1 + kPi), 0, 0.5f, 1, arc.GetSizeFrom(), arc.GetFromColor(), 8,
                                  true));
  EXPECT_EQ(svg[2], SVGTerminator(TQZLTermType::ttFillArrow, TQZLExportSVG::svCurrentUnit, 0xFF000000, 10, 15,
                                  static_cast<float>(t3), 0, 0.5f, 1, arc.GetSizeTo(), arc.GetToColor(), 8, true));
}

TEST(ArcTest, PicksInTheBandAndNearTheEnds) {
  TLinesLabel doc;
  TPNDArc& arc = doc.Arc3(0, 0, 10, 10, 20, 0);  // the lower half around (10, 0), radius 10
  auto at = [&](double angle, double radius) {
    return TQZLPto{doc.MM(10 + radius * std::cos(angle)), doc.MM(radius * std::sin(angle))};
  };
  struct Case {
    const char* name;
    TQZLPto p;
    int32_t gap;
    bool hit;
  };
  const Case cases[] = {
      {"1 mm outside, on the arc, gap 1 mm", at(kPi / 2, 11), 1000, true},
      {"1.5 mm outside, gap 1 mm", at(kPi / 2, 11.5), 1000, false},
      {"on the circle, off the arc", at(3 * kPi / 2, 10), 1000, false},
      {"beyond the end within (gap + 1) / r", at(-0.05, 10), 1000, true},
      {"beyond the end, farther", at(-0.2, 10), 1000, false},
      {"gap 0 counts as 2", TQZLPto{10000, 10002}, 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(arc.PickTest(c.p.bX, c.p.bY, c.gap, false), c.hit) << c.name;
  // Snaps: middle, ends, and the tangent from a point outside.
  TQZLRef ref;
  EXPECT_TRUE(arc.SearchPoint(10100, 10100, 500, TQZLSnap::snMiddle, ref));
  EXPECT_EQ((TQZLPto{ref.bX, ref.bY}), (TQZLPto{10000, 10000}));
  EXPECT_TRUE(arc.SearchPoint(19900, 0, 500, TQZLSnap::snEnd, ref));
  EXPECT_EQ((TQZLPto{ref.bX, ref.bY}), (TQZLPto{20000, 0}));
  TQZLRef from;
  from.lbX = 10000;
  from.lbY = 20000;  // below the circle: the touching points lie at about 30 and 150 degrees
  EXPECT_TRUE(arc.SearchPoint(18660, 5000, 500, TQZLSnap::snTangent, from));
  EXPECT_EQ((TQZLPto{from.bX, from.bY}), (TQZLPto{18660, 5000}));
  TQZLRef inside;
  inside.lbX = 10000;
  inside.lbY = 1000;
  EXPECT_FALSE(arc.SearchPoint(18660, 5000, 500, TQZLSnap::snTangent, inside));
}

TEST(ArcTest, ClampsMovesAndTurns) {
  TLinesLabel doc;  // a 60 x 35 mm label
  // The arc passes the top and the right of its circle, neither at an arc point.
  TPNDArc& arc = Centred(doc, 45, 20, 10, 5 * kPi / 4, 0.1);
  int64_t dx = 0, dy = -15000;
  arc.CheckMoveBase(dx, dy, TQZLMoveOpt::moAll);
  EXPECT_EQ(dy, -10000);
  dx = 10000;
  dy = 0;
  arc.CheckMoveBase(dx, dy, TQZLMoveOpt::moAll);
  EXPECT_EQ(dx, 5000);

  // A move takes the arc points along; the analytic form follows the square.
  const TQZLPto start = arc.ArcPoint(1);
  arc.MoveBase(TQZLMoveOpt::moAll, true, -1000, 2000, 0, 0);
  EXPECT_EQ(arc.ArcPoint(1), (TQZLPto{start.bX - 1000, start.bY + 2000}));
  EXPECT_EQ(arc.CenterX(), 44000);
  EXPECT_EQ(arc.CenterY(), 22000);

  // Handles 1 to 3 move; any other index changes nothing.
  const std::string before = Record(arc);
  arc.MoveBasePoint(0, 1, 1);
  arc.MoveBasePoint(4, 1, 1);
  EXPECT_EQ(Record(arc), before);
  // The arc then runs through the dragged handle.
  arc.MoveBasePoint(2, 30000, 15000);
  EXPECT_TRUE(arc.PickTest(30000, 15000, 0, false));
  EXPECT_FALSE(arc.PickTest(30000, 14000, 0, false));

  // A quarter turn to the left: the centre turns with the label, the angles by -pi/2.
  TPNDArc& quarter = Centred(doc, 20, 10, 5, 0, kPi / 2);
  quarter.RotateLeft();
  EXPECT_EQ(quarter.CenterX(), 10000);
  EXPECT_EQ(quarter.CenterY(), 15000);
  EXPECT_NEAR(quarter.GetStartAngle(), 3 * kPi / 2, 1e-6);
  EXPECT_EQ(quarter.ArcPoint(1), (TQZLPto{10000, 10000}));
  // And to the right on the same (unswapped) label: (W - cy, cx), the angles by +pi/2.
  quarter.RotateRight();
  EXPECT_EQ(quarter.CenterX(), 45000);
  EXPECT_EQ(quarter.ArcPoint(1), (TQZLPto{50000, 10000}));
}

TEST(ArcTest, RecordsAndJsonKeepSquareAndAngles) {
  TLinesLabel doc;
  TPNDArc& arc = doc.Arc3(3, 4, 10.5, 12.25, 21, 2);
  arc.SetFromType(TQZLTermType::ttFillCircle);
  arc.SetBaseSizeTo(70000);
  arc.SetLineType(TQZLineType::ii12);
  const std::string bytes = Record(arc);
  TLinesLabel other;
  auto& read = static_cast<TPNDArc&>(other.ReadRecord(bytes));
  EXPECT_EQ(Record(read), bytes);
  EXPECT_EQ(read.GetStartAngle(), arc.GetStartAngle());
  EXPECT_EQ(read.GetEndAngle(), arc.GetEndAngle());
  EXPECT_EQ(read.GetPoint(1), arc.GetPoint(1));
  EXPECT_EQ(read.GetPoint(2), arc.GetPoint(2));
  // The ends follow from the stored form up to rounding.
  EXPECT_LE(std::abs(read.ArcPoint(1).bX - arc.ArcPoint(1).bX), 1);
  EXPECT_LE(std::abs(read.ArcPoint(3).bY - arc.ArcPoint(3).bY), 1);

  // JSON keeps the angles to the last bit: an arc through three points, one of the centre form
  // (angles that are Singles) and one turned by a quarter come back with the record they had.
  TPNDArc& half = Centred(doc, 30, 20, 10, kPi, 0);
  TPNDArc& turned = Centred(doc, 30, 20, 10, 0.3, 2.9);
  turned.RotateRight();
  for (const TPNDArc* original : {&arc, &half, &turned}) {
    const nlohmann::ordered_json json = original->WriteJson();
    TLinesLabel third;
    auto& back = static_cast<TPNDArc&>(third.ReadJsonObject(json));
    EXPECT_EQ(Record(back), Record(*original)) << json.dump();
    EXPECT_EQ(back.WriteJson().dump(), json.dump());
    // The ends as a binary load computes them.
    TLinesLabel fourth;
    auto& fromRecord = static_cast<TPNDArc&>(fourth.ReadRecord(Record(*original)));
    EXPECT_EQ(back.ArcPoint(1), fromRecord.ArcPoint(1));
    EXPECT_EQ(back.ArcPoint(3), fromRecord.ArcPoint(3));
  }
  const nlohmann::ordered_json json = half.WriteJson();
  EXPECT_EQ(json["StartAngle"].dump(), "3.1415927410125732");  // pi as a Single, exactly
  EXPECT_EQ(json["EndAngle"].dump(), "0.0");
  EXPECT_EQ(json["ClockWise"], true);
  // A file written with three decimals reads as written.
  nlohmann::ordered_json older = json;
  older["StartAngle"] = 3.142;
  older["SweepAngle"] = 3.142;
  TLinesLabel third;
  auto& back = static_cast<TPNDArc&>(third.ReadJsonObject(older));
  EXPECT_EQ(back.GetStartAngle(), 3.142);
  EXPECT_EQ(back.SweepAngle(), 3.142);
  EXPECT_EQ(back.WriteJson().dump(), older.dump());

  // A paste moves by the keyboard step and selects.
  TPNDBaseItem& pasted = doc.ReadRecord(bytes, 3200, TQZLReadType::rdPaste);
  EXPECT_EQ(pasted.GetPoint(1), (TQZLPto{arc.GetPoint(1).bX + 2000, arc.GetPoint(1).bY + 2000}));
  EXPECT_TRUE(doc.IsSelected(&pasted));
}

TEST(ArcTest, DamagedInputIsRefused) {
  TLinesLabel doc;
  const std::string bytes = Record(doc.Arc3(0, 0, 10, 10, 20, 0));
  // The tail: start, end and sweep angles (8 each), the direction (1), the line type (4).
  for (size_t at : {size_t{29}, size_t{21}, size_t{13}}) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
      std::string damaged = bytes;
      std::memcpy(damaged.data() + damaged.size() - at, &bad, 8);
      EXPECT_THROW(doc.ReadRecord(damaged), EReadError) << at;
    }
  }
  std::string badLine = bytes;
  badLine[badLine.size() - 4] = 12;
  EXPECT_THROW(doc.ReadRecord(badLine), ERangeError);
  std::string badEnd = bytes;
  badEnd[badEnd.size() - 47] = 12;  // the end marker's kind
  EXPECT_THROW(doc.ReadRecord(badEnd), ERangeError);

  nlohmann::ordered_json json = doc.Arc3(0, 0, 10, 10, 20, 0).WriteJson();
  json["ClockWise"] = "yes";
  EXPECT_THROW(doc.ReadJsonObject(json), EConvertError);
  json["ClockWise"] = true;
  json["StartAngle"] = nlohmann::ordered_json::object();
  EXPECT_THROW(doc.ReadJsonObject(json), EConvertError);
}

}  // namespace
}  // namespace pnd
