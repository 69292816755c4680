// The connector: its routing rules, hit test, both file forms, the refusal of malformed input, and
// how the document keeps it on its ends through moves, turns, deletion, undo and redo.
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "document/read_bracket.h"
#include "foundation/draw2d.h"
#include "foundation/exceptions.h"
#include "items/charts/chart_fixture.h"

namespace pnd::test {
namespace {

using L = TQZLinkType;
using F = TQZLFlowType;

// Gives only the stored route points, which are numbered from 1. The two ends are not among them,
// so a connector drawn straight gives an empty vector.
std::vector<TQZLPto> Route(const TPNDBaseLink& c) {
  std::vector<TQZLPto> r;
  for (int i = 1; i <= c.NumLinkPoints(); ++i) r.push_back(c.GetLinkPoint(i));
  return r;
}

// Two point items at given places, with a connector of the given routing between them.
struct PointPair {
  // Built before the constructor body runs, which needs it to add the points. The pointers a and b
  // are not owned here, so use them only while the pair lives.
  std::unique_ptr<TPondariVCL> doc = ChartDocument();
  TPNDPoint* a;
  TPNDPoint* b;
  PointPair(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    a = TPNDFactory::AddBasePoint(*doc, ax, ay);
    b = TPNDFactory::AddBasePoint(*doc, bx, by);
  }
};

TEST(ConnectorTest, RoutingExamples) {
  // Coordinates are thousandths of a millimetre. One bend takes the x of the second end and the y
  // of the first, (50000, 0); vertical first takes the opposite pair, (0, 30000). The two-point
  // step turns at half the width: (0 + 40000) / 2 = 20000.
  struct Case { const char* what; L type; int64_t ax, ay, bx, by; std::vector<TQZLPto> route; };
  const Case cases[] = {
      {"one bend", L::ltLeftRightTopBottom, 0, 0, 50000, 30000, {{50000, 0}}},
      {"level ends need no bend", L::ltLeftRightTopBottom, 0, 7000, 50000, 7000, {}},
      {"vertical first", L::ltTopBottomLeftRight, 0, 0, 50000, 30000, {{0, 30000}}},
      {"two points, halfway", L::ltStepLineTwoPto, 0, 0, 40000, 10000, {{20000, 0}, {20000, 10000}}},
      {"arc apex", L::ltArc, 0, 40000, 100000, 20000, {{50000, 35000}}},
      {"direct line has none", L::ltDirLine, 0, 0, 10, 10, {}},
  };
  for (const Case& c : cases) {
    PointPair p(c.ax, c.ay, c.bx, c.by);
    // The gap is in millimetres, unlike the coordinates, and is set before the connector is built
    // because its route is read straight afterwards.
    p.doc->Settings().SetLinkGap(5);
    TPNDLink& link = Link(*p.doc, *p.a, 0, *p.b, 0, c.type);
    EXPECT_EQ(Route(link), c.route) << c.what;
  }
}

TEST(ConnectorTest, StepRoutesBetweenBoxSides) {
  auto doc = ChartDocument();
  doc->Settings().SetLinkGap(5);
  // Two boxes whose tops lie at 20 and 35 mm.
  TPNDFlow& left = Box(*doc, 10000, 20000, 40000, 20000);
  TPNDFlow& right = Box(*doc, 80000, 35000, 40000, 20000);
  TPNDLink& tops = Link(*doc, left, 3, right, 2, L::ltStepLineTwoPto);
  // Anchor 3 is the middle of the top side, 10000 + 40000 / 2 = 30000; anchor 2 is a quarter along
  // it, 80000 + 40000 / 4 = 90000. Both points lie one gap above the higher top: 20000 - 5000 =
  // 15000.
  EXPECT_EQ(Route(tops), (std::vector<TQZLPto>{{30000, 15000}, {90000, 15000}}));
  // Right side to left side at one height: straight.
  TPNDFlow& level = Box(*doc, 80000, 20000, 40000, 20000);
  TPNDLink& straight = Link(*doc, left, 7, level, 15, L::ltStepLineTwoPto);
  // Anchor 7 is the middle of the right side, (50000, 30000), and anchor 15 the middle of the left
  // side, (80000, 30000). With equal heights no bend is stored.
  EXPECT_EQ(straight.NumLinkPoints(), 0);
  EXPECT_TRUE(straight.PickTest(60000, 30000, 500, false)) << "a straight routed connector is hit";
  // Left side to right side: no rule pairs them; the halfway route, not the points it had (a new
  // connector's (0, 0) drew a line to the page's origin).
  TPNDLink& none = *TPNDFactory::AddBasePolyLink(*doc, left.InID(), right.InID(), 15, 7, L::ltStepLineTwoPto,
                                                 {1000, 2000});
  // The ends are (10000, 30000) and (120000, 45000), so the vertical run stands at (10000 +
  // 120000) / 2 = 65000. The point given to the builder, (1000, 2000), must not survive.
  EXPECT_EQ(Route(none), (std::vector<TQZLPto>{{65000, 30000}, {65000, 45000}}));
  TPNDPoint& point = *TPNDFactory::AddBasePoint(*doc, 150000, 90000);
  TPNDLink& toPoint = Link(*doc, right, 7, point, 0, L::ltStepLineTwoPto);
  // A point item has no sides, so the halfway rule applies here too: (120000 + 150000) / 2 =
  // 135000.
  EXPECT_EQ(Route(toPoint), (std::vector<TQZLPto>{{135000, 45000}, {135000, 90000}}));
}

TEST(ConnectorTest, RoundCornerRouteAndItsHitTestOnEveryDrawnCurve) {
  PointPair p(0, 0, 120000, 60000);
  TPNDLink& link = Link(*p.doc, *p.a, 0, *p.b, 0, L::ltRoundCorner);
  const auto r = Route(link);
  ASSERT_EQ(r.size(), 14u);
  // The first and last route points lie 6000 in from the ends. Those at indexes 5 and 8 lie 6000
  // above and below the middle height, 30000, on the vertical run at x = 60000.
  EXPECT_EQ(r[0], (TQZLPto{6000, 0}));
  EXPECT_EQ(r[5], (TQZLPto{60000, 24000}));
  EXPECT_EQ(r[8], (TQZLPto{60000, 36000}));
  EXPECT_EQ(r[13], (TQZLPto{114000, 60000}));
  // Mirrored and upwards: the same shape mirrored.
  PointPair q(120000, 60000, 0, 0);
  const auto m = Route(Link(*q.doc, *q.a, 0, *q.b, 0, L::ltRoundCorner));
  // The route is stored from the first end to the second, so swapping the ends also swaps which
  // point comes first: 120000 - 6000 = 114000.
  EXPECT_EQ(m[0], (TQZLPto{114000, 60000}));
  EXPECT_EQ(m[13], (TQZLPto{6000, 0}));
  // Picks on the straight start, on the first corner, on the vertical middle (between L7 and L8,
  // which the four-curve test missed) and on the second corner.
  for (auto [x, y] : {std::pair<int64_t, int64_t>{10000, 0}, {60000, 30000}, {110000, 60000}, {60000, 27500}})
    EXPECT_TRUE(link.PickTest(x, y, 300, false)) << x << "," << y;
  // This place is 30000 away from both the vertical run and the horizontal start, though it lies
  // inside the connector's bounds. A test of the bounds alone would hit it.
  EXPECT_FALSE(link.PickTest(30000, 30000, 300, false));
}

TEST(ConnectorTest, ZeroLengthSegmentsAreMeasuredToTheirPoint) {
  PointPair p(0, 0, 40000, 0);
  // Both bends are the same point, so the middle segment has no length and no direction to project
  // the picked place on.
  TPNDLink& link = *TPNDFactory::AddBasePolyLink(*p.doc, p.a->InID(), p.b->InID(), 0, 0, L::ltPolyline,
                                                 {20000, 0, 20000, 0});
  EXPECT_TRUE(link.PickTest(20000, 100, 300, false));
  // The place is only 100 off the line if that were extended, but 20000 beyond its end at 40000.
  // Distance must be taken to the segment, not to the endless line.
  EXPECT_FALSE(link.PickTest(60000, 100, 300, false));
}

TEST(ConnectorTest, SetterRulesAndTheUndoOfMarkersAndColours) {
  PointPair p(0, 0, 40000, 20000);
  TPNDLink& link = Link(*p.doc, *p.a, 0, *p.b, 0, L::ltDirLine);
  link.SetLinkType(L::ltRoundCorner);
  EXPECT_EQ(link.NumLinkPoints(), 14);
  link.SetLinkType(L::ltPolyline);
  // Changing to a polyline computes nothing: the 14 points of the round corner stay as the
  // polyline's own bends. Changing to a direct line drops them.
  EXPECT_EQ(link.NumLinkPoints(), 14);
  link.SetLinkType(L::ltDirLine);
  EXPECT_EQ(link.NumLinkPoints(), 0);
  link.SetFromIndex(-3);
  // A negative anchor index is stored as 0.
  EXPECT_EQ(link.FromIndex(), 0);
  // The marker kinds and colours are undone through their own indexes.
  p.doc->BeginUpdate(false);
  link.SetFromType(TQZLTermType::ttFillArrow);
  link.SetToType(TQZLTermType::ttCircle);
  link.SetFromColor(0xFF010203);
  link.SetToColor(0xFF040506);
  // The bracket makes one undo step of the four setters, so the single Undo below has to restore
  // both kinds and both colours.
  p.doc->EndUpdate();
  p.doc->Undo();
  EXPECT_EQ(link.GetFromType(), TQZLTermType::ttNone);
  EXPECT_EQ(link.GetToType(), TQZLTermType::ttNone);
  // A marker colour that was not set reads as the document's setting, which is therefore the value
  // to expect after the undo.
  EXPECT_EQ(link.GetFromColor(), p.doc->Settings().FillTermColor());
  EXPECT_EQ(link.GetToColor(), p.doc->Settings().FillTermColor());
  p.doc->Redo();
  EXPECT_EQ(link.GetFromType(), TQZLTermType::ttFillArrow);
  EXPECT_EQ(link.GetToColor(), 0xFF040506u);
  // Route-point operations outside the route change nothing.
  EXPECT_FALSE(link.SetBasePoint(1, 5, 5, true));
  // The direct line has no route points, so reading number 3 gives a default point instead of
  // failing.
  EXPECT_EQ(link.GetLinkPoint(3), TQZLPto{});
}

TEST(ConnectorTest, BindingAnItemWithoutAnchorsIsAnInvalidCast) {
  auto doc = ChartDocument();
  TPNDFlow& box = Box(*doc, 0, 0, 10000, 10000);
  TPNDBaseItem& text = *TPNDFactory::AddBaseText(*doc, 0, 0);
  // The factory binds the ends while it builds, so the text is refused in the call itself.
  EXPECT_THROW(TPNDFactory::AddBaseLink(*doc, box.InID(), text.InID(), 3, 0, L::ltDirLine), EInvalidCast);
  // After a read the document binds: an id naming a text fails the load.
  TPNDLink& link = Link(*doc, box, 3, box, 11, L::ltDirLine);
  nlohmann::ordered_json j = link.WriteJson();
  j["ToID"] = text.InID();
  // Inside a read bracket binding waits for Commit, since a connector may be read before the items
  // it names. Creating the item therefore succeeds, and the wrong end shows only at Commit.
  TPNDReadBracket read(*doc, true);
  CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, j);
  EXPECT_THROW(read.Commit(false), EInvalidCast);
}

TEST(ConnectorTest, BothFileFormsKeepIdsRouteAndArc) {
  auto doc = ChartDocument();
  doc->Settings().SetLinkGap(5);
  TPNDFlow& a = Box(*doc, 10000, 40000, 30000, 20000);
  TPNDFlow& b = Box(*doc, 100000, 20000, 30000, 20000);
  TPNDLink& arc = Link(*doc, a, 3, b, 3, L::ltArc);
  arc.SetFromType(TQZLTermType::ttArrow);
  arc.SetLineType(TQZLineType::ii41);
  // Without a real radius the comparisons below could pass on two zeros.
  ASSERT_GT(arc.Radio(), 0);
  const auto record = RecordOf(arc);
  const auto json = arc.WriteJson();
  auto other = ChartDocument();
  {
    TPNDReadBracket read(*other, false);
    auto* r = dynamic_cast<TPNDLink*>(ReadRecord(*other, record));
    auto* j = dynamic_cast<TPNDLink*>(CreateItemFromJson(*other, TPNDBaseLabel::kFileVersion, json));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(j, nullptr);
    for (TPNDLink* c : {r, j}) {
      EXPECT_FALSE(c->Bound()) << "ends stay unbound until the document binds them";
      EXPECT_EQ(c->FromID(), a.InID());
      EXPECT_EQ(c->Radio(), arc.Radio());
      EXPECT_EQ(c->StartAngle(), arc.StartAngle());
      EXPECT_EQ(Route(*c), Route(arc));
      // The first eight bytes are left out of the comparison; from there on, the record written
      // again must match byte for byte, whichever form the connector was read from.
      EXPECT_EQ(RecordOf(*c).substr(8), record.substr(8));
    }
    // Commit comes after the checks because it is the step that binds, and they expect unbound
    // ends.
    read.Commit(false);
  }
  // A JSON connector with three route points.
  nlohmann::ordered_json three = json;
  // The kind is changed as well, because an arc has a single route point while a polyline keeps as
  // many as it is given.
  three["LinkType"] = Ord(L::ltPolyline);
  three["LinkPoints"] = nlohmann::ordered_json::array({{{"BaseX", 1}, {"BaseY", 2}}, {{"BaseX", 3}, {"BaseY", 4}},
                                                       {{"BaseX", 5}, {"BaseY", 6}}});
  auto* poly = dynamic_cast<TPNDLink*>(CreateItemFromJson(*doc, TPNDBaseLabel::kFileVersion, three));
  EXPECT_EQ(poly->NumLinkPoints(), 3);
}

TEST(ConnectorTest, MalformedInputIsRefused) {
  PointPair p(0, 0, 40000, 20000);
  TPNDLink& link = Link(*p.doc, *p.a, 0, *p.b, 0, L::ltPolyline);
  // Each JSON case below starts from a copy of this valid object and spoils one thing, so a
  // refusal can be put down to that change.
  const auto good = link.WriteJson();
  for (const char* key : {"LinkType", "LineType", "FromType", "ToType"}) {
    auto j = good;
    j[key] = 200;
    EXPECT_THROW(CreateItemFromJson(*p.doc, TPNDBaseLabel::kFileVersion, j), ERangeError) << key;
  }
  auto angles = good;
  // The object is handed over in memory. Written out as text, the infinity would become null and
  // the check for finite angles would not be reached.
  angles["Sweep"] = std::numeric_limits<double>::infinity();
  EXPECT_ANY_THROW(CreateItemFromJson(*p.doc, TPNDBaseLabel::kFileVersion, angles));
  // The record: its route count is its Int16 before the points; no points follow here.
  std::string record = RecordOf(link);
  std::string count = record;
  // The low byte of the count now promises five points where the record ends.
  count[count.size() - 2] = '\x05';
  EXPECT_THROW(ReadRecord(*p.doc, count), EReadError);
  // With the high byte 0x80 the count is 0x8005, which is -32763 as an Int16. A negative count
  // must be refused before it is used as a size.
  count[count.size() - 1] = '\x80';
  EXPECT_THROW(ReadRecord(*p.doc, count), EReadError);
  // A non-finite sweep: the Doubles sit before the Boolean and the count.
  std::string sweep = record;
  const double inf = std::numeric_limits<double>::infinity();
  // Counted from the end: two bytes of count, one of Boolean, eight of Double. The last Double
  // thus starts 11 bytes before the end; a new field behind it would shift this offset.
  std::memcpy(&sweep[sweep.size() - 2 - 1 - 8], &inf, 8);
  EXPECT_THROW(ReadRecord(*p.doc, sweep), EReadError);
  // Cuts the record at 4, 9, 14 bytes and so on. The kind of exception is left open, as each cut
  // may end in a different field.
  for (size_t n = 4; n < record.size(); n += 5) {
    std::string cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_ANY_THROW(ReadRecord(*p.doc, cut)) << n;
  }
  // The writer refuses a route its Int16 count cannot hold.
  TPNDLink& big = *TPNDFactory::AddBasePolyLink(*p.doc, p.a->InID(), p.b->InID(), 0, 0, L::ltPolyline,
                                                std::vector<int64_t>(2 * 32768, 1));
  (void)big;
  // 32768 points are one more than an Int16 holds. The JSON reader keeps the same limit, although
  // its array carries no count, so a route it accepts also fits the record.
  auto bigJson = good;
  bigJson["LinkPoints"] = nlohmann::ordered_json::array();
  for (int i = 0; i < 32768; ++i) bigJson["LinkPoints"].push_back({{"BaseX", i}, {"BaseY", 0}});
  EXPECT_THROW(CreateItemFromJson(*p.doc, TPNDBaseLabel::kFileVersion, bigJson), ERangeError);
  // Building the long route in memory succeeds; only writing the record fails.
  EXPECT_THROW(RecordOf(big), ERangeError);
}

TEST(ConnectorTest, RoutesFollowTheirBoxesThroughSettersMovesTurnsAndUndo) {
  auto doc = ChartDocument();
  TPNDFlow& a = Box(*doc, 10000, 10000, 30000, 20000);
  TPNDFlow& b = Box(*doc, 100000, 60000, 30000, 20000);
  TPNDLink& link = Link(*doc, a, 7, b, 15, L::ltLeftRightTopBottom);
  EXPECT_EQ(Route(link), (std::vector<TQZLPto>{{100000, 20000}}));
  auto svgOf = [&] {
    std::vector<std::string> svg, defs;
    link.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
    return svg.empty() ? std::string() : svg[0];
  };
  // A setter of the box, inside a bracket: the route follows when the bracket closes.
  {
    TPNDUpdateGuard bracket(*doc, false);
    // SetPointY takes document units, here millimetres, while the builders and MoveBase take
    // thousandths.
    b.SetPointY(1, 70);
    b.SetPointY(2, 90);
  }
  EXPECT_EQ(Route(link), (std::vector<TQZLPto>{{100000, 20000}}));
  // The bend depends on the first box's height and the second box's x, so it stays put here. The
  // lower bound shows that the end moved: the box now spans 70 to 90 mm, with its side anchor at
  // 80.
  EXPECT_EQ(link.BoundsRect().Bottom, 80000);
  // MoveBase of both boxes in one bracket.
  {
    TPNDUpdateGuard bracket(*doc, false);
    a.MoveBase(TQZLMoveOpt::moAll, true, 5000, 5000, 0, 0);
    b.MoveBase(TQZLMoveOpt::moAll, true, -5000, 0, 0, 0);
  }
  // The ends are now (45000, 25000) and (95000, 80000), so the bend takes x from the second and y
  // from the first.
  EXPECT_EQ(Route(link), (std::vector<TQZLPto>{{95000, 25000}}));
  EXPECT_NE(svgOf().find("points=\"45,25 95,25 95,80\""), std::string::npos) << svgOf();
  // Undo and redo of the move.
  doc->Undo();
  EXPECT_EQ(Route(link), (std::vector<TQZLPto>{{100000, 20000}}));
  doc->Redo();
  EXPECT_EQ(Route(link), (std::vector<TQZLPto>{{95000, 25000}}));
  // A quarter turn of the label turns the boxes; the route follows them.
  {
    TPNDUpdateGuard bracket(*doc, false);
    // Only the boxes are turned. The connector is left out, so its new route can come only from
    // following its ends.
    for (TPNDBaseItem* item : {static_cast<TPNDBaseItem*>(&a), static_cast<TPNDBaseItem*>(&b)}) item->RotateLeft();
  }
  TQZLBase p1, p2;
  ASSERT_TRUE(link.Ends(p1, p2));
  EXPECT_EQ(Route(link), (std::vector<TQZLPto>{{p2.X, p1.Y}}));
}

TEST(ConnectorTest, RouteTurnsWithTheLabel) {
  auto doc = ChartDocument(100, 100);
  // Ids of 0 name no items, so no box can influence the result: what turns is the polyline's own
  // point.
  TPNDLink& link = *TPNDFactory::AddBasePolyLink(*doc, 0, 0, 0, 0, L::ltPolyline, {20000, 5000});
  link.RotateLeft();
  // On a label 100 mm wide the new x is the old y, 5000, and the new y is the width less the old
  // x, 100000 - 20000 = 80000.
  EXPECT_EQ(link.GetLinkPoint(1), (TQZLPto{5000, 80000}));
}

TEST(ConnectorTest, ADeletedEndUnbindsAndUndoBindsAgain) {
  auto doc = ChartDocument();
  TPNDFlow& a = Box(*doc, 10000, 10000, 30000, 20000);
  TPNDFlow* b = &Box(*doc, 100000, 60000, 30000, 20000);
  TPNDLink& link = Link(*doc, a, 7, *b, 15, L::ltStepLineTwoPto);
  // Taken before the deletion, because b is not to be used afterwards.
  const int32_t bId = b->InID();
  const auto before = RecordOf(link);
  {
    TPNDUpdateGuard bracket(*doc, false);
    doc->DeleteItem(b, true);
  }
  EXPECT_FALSE(link.Bound());
  std::vector<std::string> svg, defs;
  link.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, true);
  EXPECT_TRUE(svg.empty());
  // The place lies on the bend the route had while bound, halfway between x = 40000 and x =
  // 100000, so a miss comes from the missing end and not from the distance.
  EXPECT_FALSE(link.PickTest(70000, 20000, 1000, false));
  EXPECT_EQ(RecordOf(link), before) << "the record keeps both ids";
  EXPECT_EQ(link.WriteJson()["ToID"], bId);
  // The box comes back under its old id. The connector itself was not deleted, so the same
  // reference can be checked again.
  doc->Undo();
  ASSERT_TRUE(link.Bound());
  svg.clear();
  link.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, true);
  EXPECT_FALSE(svg.empty());
}

TEST(ConnectorTest, AConnectorReCreatedByUndoBindsAndRoutes) {
  auto doc = ChartDocument();
  TPNDFlow& a = Box(*doc, 10000, 10000, 30000, 20000);
  TPNDFlow& b = Box(*doc, 100000, 60000, 30000, 20000);
  TPNDLink* link = &Link(*doc, a, 7, b, 15, L::ltLeftRightTopBottom);
  const int32_t id = link->InID();
  {
    TPNDUpdateGuard bracket(*doc, false);
    doc->DeleteItem(link, true);
  }
  {
    TPNDUpdateGuard bracket(*doc, false);
    // A bracket of its own makes the move a separate undo step. It happens while the connector
    // does not exist, so the connector could not follow it.
    b.MoveBase(TQZLMoveOpt::moAll, true, 0, 5000, 0, 0);
  }
  doc->Undo();  // the move
  doc->Undo();  // the deletion
  // Undo creates a new object for the deleted connector, so it is looked up by id and the earlier
  // pointer is not used again.
  auto* back = dynamic_cast<TPNDLink*>(doc->FindItemByInID(id));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Bound());
  EXPECT_EQ(Route(*back), (std::vector<TQZLPto>{{100000, 20000}}));
  std::vector<std::string> svg, defs;
  back->WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_FALSE(svg.empty());
}

TEST(ConnectorTest, ArcMarkersPointOutwardWhicheverEndTheArcStartsFrom) {
  for (bool leftToRight : {true, false}) {
    auto doc = ChartDocument();
    doc->Settings().SetLinkGap(8);
    TPNDFlow& a = Box(*doc, 10000, 50000, 20000, 10000);
    TPNDFlow& b = Box(*doc, 90000, 50000, 20000, 10000);
    TPNDLink& arc = leftToRight ? Link(*doc, a, 3, b, 3, L::ltArc) : Link(*doc, b, 3, a, 3, L::ltArc);
    TQZLBase p1, p2;
    ASSERT_TRUE(arc.Ends(p1, p2));
    // The apex is the arc's only stored route point.
    const TQZLPto apex = arc.GetLinkPoint(1);
    for (bool start : {true, false}) {
      const TQZLBase tip = start ? p1 : p2;
      float x1, y1, x2, y2;
      // Returns the ends of the two wings, whose midpoint shows to which side of the tip the head
      // extends.
      TDraw2D::DrawArrow(static_cast<float>(tip.X), static_cast<float>(tip.Y),
                         static_cast<float>(arc.ArcMarkerAngle(p1, p2, start)), 4000, x1, y1, x2, y2, 8);
      // Outward: the wings lie back along the arc, nearer the apex than the tip is.
      const double wings = std::hypot((x1 + x2) / 2 - apex.bX, (y1 + y2) / 2 - apex.bY);
      const double tipDist = std::hypot(double(tip.X - apex.bX), double(tip.Y - apex.bY));
      EXPECT_LT(wings, tipDist) << (leftToRight ? "left to right" : "right to left") << (start ? " start" : " end");
      // Paper uses the model's arrow computation: its wings lie the same way.
      int64_t ix1, iy1, ix2, iy2;
      arc.CalcArrowPoints(tip, tip, start ? arc.FromIndex() : arc.ToIndex(), arc.FromIndex(), arc.ToIndex(), 4000,
                          ix1, iy1, ix2, iy2);
      const double pWings = std::hypot((ix1 + ix2) / 2.0 - apex.bX, (iy1 + iy2) / 2.0 - apex.bY);
      EXPECT_LT(pWings, tipDist);
    }
  }
}

TEST(ConnectorTest, CurveBetweenTopAnchorsUsesItsEndsAsControls) {
  auto doc = ChartDocument();
  TPNDFlow& a = Box(*doc, 10000, 50000, 20000, 10000);
  TPNDFlow& b = Box(*doc, 90000, 50000, 20000, 10000);
  TPNDLink& curve = Link(*doc, a, 3, b, 3, L::ltCurve);
  std::vector<std::string> svg, defs;
  curve.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  ASSERT_EQ(svg.size(), 1u);
  // Both control points repeat the ends, (20, 50) and (100, 50), so this curve is drawn as a
  // straight line.
  EXPECT_NE(svg[0].find("d=\"M 20,50 C20 50 100 50 100,50\""), std::string::npos) << svg[0];
}

}  // namespace
}  // namespace pnd::test

namespace pnd::test {
namespace {

TEST(ConnectorFactoryTest, BuildersResolveIdsAndRefuseWhatTheyCannotBuild) {
  auto doc = ChartDocument();
  TPNDFlow& a = *static_cast<TPNDFlow*>(doc->NewFlow(10000, 10000, 30000, 20000, TQZLFlowType::ftDecision));
  EXPECT_EQ(a.FlowType(), TQZLFlowType::ftDecision);
  TPNDFlow& b = Box(*doc, 100000, 60000, 30000, 20000);
  a.SetID("start");
  b.SetID("end");
  TPNDBaseItem& text = *TPNDFactory::AddBaseText(*doc, 0, 0);
  text.SetID("label");
  const int before = doc->ItemsCount();
  EXPECT_EQ(doc->AddLink("start", "nowhere", 3, 15, L::ltDirLine), nullptr);
  // By name, an item without anchors gives a null result, whereas the base builder throws for it
  // by internal id.
  EXPECT_EQ(doc->AddLink("label", "end", 3, 15, L::ltDirLine), nullptr);
  // Both refusals must come before an item is added, or the document would keep a connector
  // without ends.
  EXPECT_EQ(doc->ItemsCount(), before);
  TPNDLink* link = doc->AddLink("start", "end", 7, 15, L::ltStepLineTwoPto);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->FromID(), a.InID());
  EXPECT_EQ(link->ToIndex(), 15);
  EXPECT_TRUE(link->Bound());
  try {
    TPNDFactory::AddPolyLink(*doc, a.InID(), b.InID(), 7, 15, L::ltPolyline, {1, 2, 3});
    ADD_FAILURE() << "an odd count was taken";
  } catch (const EPondari& e) {
    EXPECT_STREQ(e.what(), "Need even number of values");
  }
  // The one new item is the step connector; the refused polyline has left nothing behind.
  EXPECT_EQ(doc->ItemsCount(), before + 1);
  TPNDLink* poly = TPNDFactory::AddPolyLink(*doc, a.InID(), b.InID(), 7, 15, L::ltPolyline, {50, 20, 50, 70});
  // This builder takes document units, so 50 and 70 mm are stored as 50000 and 70000; the base
  // builder used in the other tests takes thousandths directly.
  EXPECT_EQ(poly->GetLinkPoint(2), (TQZLPto{50000, 70000}));
}

}  // namespace
}  // namespace pnd::test
