#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "editing/intersections.h"
#include "foundation/message_catalogue.h"
#include "intersection_oracle.h"
#include "items/lines/rectangle.h"
#include "support/label_document.h"

namespace pnd {
namespace {

using test::DirectCrossings;

std::vector<TIntSecPoint> RunSearch(TPNDBaseLabel& doc) {
  doc.CheckIntersetions();
  doc.WaitIntersections();
  return doc.IntersectionPoints();
}

std::vector<TIntSecPoint> Cross(const TIntersectSnapshot& shots, bool indexed) {
  std::vector<TIntSecPoint> out;
  EXPECT_TRUE(CrossSnapshot(shots, indexed, nullptr, out));
  return out;
}

// A shape as a test writes it down; a curve's segments are left empty (an ellipse's chords are
// the snapshot's to make).
struct Shape {
  TIntersectClass kind = TIntersectClass::icSegments;
  int32_t InID = 0;
  TQZLCurveShape curve;
  std::vector<TIntersectSegment> segments;
};

void Add(TIntersectSnapshot& aShots, const Shape& aShape) {
  if (aShape.kind != TIntersectClass::icSegments) return aShots.AddCurve(aShape.kind, aShape.InID, aShape.curve);
  std::copy(aShape.segments.begin(), aShape.segments.end(), aShots.AddSegments(aShape.InID, aShape.segments.size()));
}

TIntersectSnapshot Snapshot(const std::vector<Shape>& aShapes) {
  TIntersectSnapshot shots;
  for (const Shape& s : aShapes) Add(shots, s);
  return shots;
}

TEST(IntersectionSearch, MatchesDirectAllPairsOverRandomDocuments) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    auto doc = test::NewLabelDocument();
    test::FillRandomDocument(*doc, seed, 260);
    const std::vector<TIntSecPoint> expected = DirectCrossings(*doc);
    ASSERT_FALSE(expected.empty()) << "seed " << seed;
    EXPECT_EQ(RunSearch(*doc), expected) << "seed " << seed;
    const TIntersectSnapshot shots = doc->IntersectSnapshot();
    EXPECT_EQ(Cross(shots, false), expected) << "plain loop, seed " << seed;
  }
}

// A load takes each item's entry for the search that starts at its end as it reads the item. What
// it publishes must be the crossings of the items it loaded: in either file form, when the end of
// the read sorts the items by layer, and when a kind laid out only at the end of the read (a
// table) stands among them, first, in the middle or last.
TEST(IntersectionSearch, ALoadPublishesTheCrossingsOfTheItemsItLoaded) {
  struct TCase {
    uint32_t seed;
    bool json, zOrder;
    int table;  // 0 none, 1 before the other items, 2 among them, 3 after them
  };
  for (const TCase c : {TCase{11, false, false, 0}, TCase{12, true, false, 0}, TCase{13, false, true, 0},
                        TCase{14, true, true, 0}, TCase{15, false, false, 1}, TCase{16, true, false, 2},
                        TCase{17, false, false, 2}, TCase{18, false, false, 3}}) {
    auto source = test::NewLabelDocument();
    const auto table = [&] { source->NewTable(1000, 1000, 30000, 20000); };
    if (c.table == 1) table();
    test::FillRandomDocument(*source, c.seed, 100);
    if (c.table == 2) table();
    test::FillRandomDocument(*source, c.seed + 100, 100);
    if (c.table == 3) table();
    if (c.zOrder) {
      // From the 40th on, every third item on a visible layer of its own, which the sort by layer
      // moves up: the items before the first one moved keep the entries their read took.
      TPNDLayer& upper = TPNDLayer::Create(*source, "Upper", 0xFF000000, 0xFFFFFFFF);
      for (int i = 40; i <= source->ItemsCount(); i += 3) source->GetItem(i)->SetLayer(&upper);
    }
    const std::string stream = c.json ? source->GetJsonString(false) : source->SaveToStream();
    auto doc = test::NewLabelDocument();
    doc->SetLayerZOrder(c.zOrder);  // the loading document's setting
    if (c.json) doc->LoadFromJson(stream);
    else doc->LoadFromStream(stream);
    doc->WaitIntersections();
    const std::vector<TIntSecPoint> expected = DirectCrossings(*doc);
    ASSERT_FALSE(expected.empty()) << "seed " << c.seed;
    EXPECT_EQ(doc->IntersectionPoints(), expected) << "seed " << c.seed;
    // The next run, after an edit, takes its entries from the items as they are then.
    doc->GetItem(doc->ItemsCount())->MoveBase(TQZLMoveOpt::moAll, true, 3000, 2000, 0, 0);
    EXPECT_EQ(RunSearch(*doc), DirectCrossings(*doc)) << "seed " << c.seed;
  }
}

// One row: the items it builds, in list order, and the points expected with the indexes of the
// two items that each names.
struct TPt {
  int64_t x, y;
  int a, b;
};

TEST(IntersectionSearch, PairGeometry) {
  using Build = std::function<std::vector<TPNDBaseItem*>(TPNDBaseLabel&)>;
  struct Row {
    const char* name;
    Build build;
    std::vector<TPt> expected;
  };
  const std::vector<Row> rows = {
      {"one visible item", [](TPNDBaseLabel& d) { return std::vector{d.NewLine(0, 0, 10000, 10000)}; }, {}},
      {"crossing lines",
       [](TPNDBaseLabel& d) { return std::vector{d.NewLine(0, 0, 10000, 10000), d.NewLine(0, 10000, 10000, 0)}; },
       {{5000, 5000, 0, 1}}},
      {"lines touching at an end",
       [](TPNDBaseLabel& d) { return std::vector{d.NewLine(0, 0, 10000, 0), d.NewLine(10000, 0, 10000, 10000)}; },
       {{10000, 0, 0, 1}}},
      {"parallel lines",
       [](TPNDBaseLabel& d) { return std::vector{d.NewLine(0, 0, 10000, 0), d.NewLine(0, 5000, 10000, 5000)}; }, {}},
      {"collinear overlapping lines",
       [](TPNDBaseLabel& d) { return std::vector{d.NewLine(0, 0, 10000, 0), d.NewLine(5000, 0, 20000, 0)}; }, {}},
      {"a polyline vertex on a line, found by both of its pieces",
       [](TPNDBaseLabel& d) {
         return std::vector{d.NewPolyLine({0, 0, 5000, 5000, 10000, 0}), d.NewLine(0, 5000, 10000, 5000)};
       },
       {{5000, 5000, 0, 1}, {5000, 5000, 0, 1}}},
      {"a line short of a circle crosses it on its extension",
       [](TPNDBaseLabel& d) { return std::vector{d.NewCircle(50000, 50000, 10000), d.NewLine(10000, 50000, 20000, 50000)}; },
       {{60000, 50000, 0, 1}, {40000, 50000, 0, 1}}},
      {"a tangent line touches once",
       [](TPNDBaseLabel& d) { return std::vector{d.NewLine(0, 40000, 1000, 40000), d.NewCircle(50000, 50000, 10000)}; },
       {{50000, 40000, 0, 1}}},
      {"a line crossing an arc's circle off the arc",
       [](TPNDBaseLabel& d) {
         return std::vector{d.NewArc3P(40000, 50000, 50000, 40000, 60000, 50000), d.NewLine(50000, 0, 50000, 1000)};
       },
       {{50000, 40000, 0, 1}}},
      {"concentric circles",
       [](TPNDBaseLabel& d) { return std::vector{d.NewCircle(50000, 50000, 10000), d.NewCircle(50000, 50000, 20000)}; },
       {}},
      {"crossing circles",
       [](TPNDBaseLabel& d) { return std::vector{d.NewCircle(50000, 50000, 5000), d.NewCircle(58000, 50000, 5000)}; },
       {{54000, 53000, 0, 1}, {54000, 47000, 0, 1}}},
      {"a rounded rectangle is crossed at its square corner",
       [](TPNDBaseLabel& d) {
         auto* r = d.NewRectangle(0, 0, 20000, 10000);
         dynamic_cast<TPNDBaseRectangle&>(*r).SetRadio(4);
         return std::vector{r, d.NewLine(15000, -5000, 25000, 5000)};
       },
       {{20000, 0, 0, 1}, {20000, 0, 0, 1}}},
      {"a line through an ellipse counts on its whole line",
       [](TPNDBaseLabel& d) { return std::vector{d.NewLine(0, 50000, 1000, 50000), d.NewEllipse(50000, 50000, 20000, 10000)}; },
       {{70000, 50000, 0, 1}, {30000, 50000, 0, 1}}},
      {"an ellipse far from a circle that its chords' lines cross",
       [](TPNDBaseLabel& d) { return std::vector{d.NewEllipse(20000, 20000, 5000, 3000), d.NewCircle(20000, 90000, 5000)}; },
       {}},
      {"texts, Bezier curves and sectors take no part",
       [](TPNDBaseLabel& d) {
         return std::vector{d.NewLine(0, 5000, 60000, 5000), d.NewText(1000, 4000), d.NewBezier({0, 0, 10000, 10000, 20000, 0, 30000, 10000}),
                            d.NewSector(20000, 5000, 5000, 0, 90)};
       },
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto doc = test::NewLabelDocument();
    const std::vector<TPNDBaseItem*> items = r.build(*doc);
    std::vector<TIntSecPoint> expected;
    for (const TPt& p : r.expected) expected.push_back({{p.x, p.y}, items[size_t(p.a)]->InID(), items[size_t(p.b)]->InID()});
    EXPECT_EQ(RunSearch(*doc), expected);
    EXPECT_EQ(Cross(doc->IntersectSnapshot(), false), expected) << "plain loop";
    EXPECT_EQ(DirectCrossings(*doc), expected);
  }
}

TEST(IntersectionSearch, HiddenItemsAndLayersTakeNoPartButUnselectableOnesDo) {
  struct Row {
    const char* name;
    TQZLayerOpts item, layer;
    bool listed;
  };
  using Op = TQZLayerOp;
  const std::vector<Row> rows = {
      {"visible", {Op::lopVisible, Op::lopSelectable}, {Op::lopVisible, Op::lopSelectable}, true},
      {"hidden item", {Op::lopSelectable, Op::lopPrint}, {Op::lopVisible, Op::lopSelectable}, false},
      {"hidden layer", {Op::lopVisible, Op::lopSelectable}, {Op::lopSelectable, Op::lopPrint}, false},
      {"not selectable", {Op::lopVisible}, {Op::lopVisible}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto doc = test::NewLabelDocument();
    doc->NewLine(0, 0, 10000, 10000);
    TPNDLayer& layer = TPNDLayer::Create(*doc, "Other", 0xFF000000, 0xFFFFFFFF);
    layer.SetOptions(r.layer);
    TPNDBaseItem* second = doc->NewLine(0, 10000, 10000, 0);
    second->SetLayer(&layer);
    second->SetOptions(r.item);
    EXPECT_EQ(RunSearch(*doc).size(), r.listed ? 1u : 0u);
  }
}

// An ellipse's chords count only on the chord itself: every point lies on both outlines.
TEST(IntersectionSearch, EllipseChordsCrossOnlyWhereTheEllipseIs) {
  auto doc = test::NewLabelDocument();
  doc->NewEllipse(50000, 50000, 20000, 10000);
  doc->NewCircle(70000, 50000, 10000);
  doc->NewArc3P(40000, 30000, 50000, 45000, 60000, 30000);
  const std::vector<TIntSecPoint> found = RunSearch(*doc);
  ASSERT_FALSE(found.empty());
  for (const TIntSecPoint& p : found) {
    const double ex = (p.fPoint.X - 50000) / 20000.0, ey = (p.fPoint.Y - 50000) / 10000.0;
    EXPECT_NEAR(std::hypot(ex, ey), 1.0, 0.01) << p.fPoint.X << "," << p.fPoint.Y;
  }
  EXPECT_EQ(found, DirectCrossings(*doc));
}

class IntersectionRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = test::NewLabelDocument();
    a = doc->NewLine(0, 0, 10000, 10000);
    b = doc->NewLine(0, 10000, 10000, 0);
  }
  std::unique_ptr<TPondariVCL> doc;
  TPNDBaseItem* a = nullptr;
  TPNDBaseItem* b = nullptr;
};

TEST_F(IntersectionRuns, ARequestDuringARunIsDroppedAndTheListShowsTheRunsStart) {
  doc->HoldIntersections(true);
  doc->CheckIntersetions();
  b->SetBase(2, 10000, 4000);  // the crossing moves; the held run took its copy before
  b->CalcBounds();
  doc->CheckIntersetions();
  EXPECT_TRUE(doc->IntersectionsActive());
  doc->WaitIntersections();
  const std::vector<TIntSecPoint> first = doc->IntersectionPoints();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].fPoint, (TQZLPto64{5000, 5000}));
  EXPECT_EQ(RunSearch(*doc), DirectCrossings(*doc));
  EXPECT_NE(doc->IntersectionPoints()[0].fPoint, (TQZLPto64{5000, 5000}));
}

TEST_F(IntersectionRuns, AStoppedRunPublishesNothingAndLaterRequestsRun) {
  const std::vector<TIntSecPoint> before = RunSearch(*doc);
  ASSERT_EQ(before.size(), 1u);
  doc->NewLine(0, 5000, 10000, 5000);
  doc->HoldIntersections(true);
  doc->CheckIntersetions();
  doc->StopIntersections();
  EXPECT_FALSE(doc->IntersectionsActive());
  EXPECT_EQ(doc->IntersectionPoints(), before);
  doc->HoldIntersections(false);
  EXPECT_EQ(RunSearch(*doc).size(), 3u);
}

TEST_F(IntersectionRuns, DeletingAnItemRemovesEveryPointNamingIt) {
  TPNDBaseItem* c = doc->NewLine(0, 5000, 10000, 5000);
  const int32_t gone = b->InID();
  ASSERT_EQ(RunSearch(*doc).size(), 3u);
  doc->DeleteItem(b, true);
  const std::vector<TIntSecPoint> left = doc->IntersectionPoints();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].fID1, a->InID());
  EXPECT_EQ(left[0].fID2, c->InID());
  for (const TIntSecPoint& p : left) EXPECT_TRUE(p.fID1 != gone && p.fID2 != gone);
}

// A run under way when the items are cleared must not publish the old items' crossings into the
// emptied list, and the request of a load that replaces the items must not be dropped.
TEST_F(IntersectionRuns, ClearingTheItemsStopsTheRunFirst) {
  doc->HoldIntersections(true);
  doc->CheckIntersetions();
  doc->Clear({TQZLClear::cleItems}, false);
  doc->WaitIntersections();
  EXPECT_TRUE(doc->IntersectionPoints().empty());
  EXPECT_FALSE(doc->IntersectionsActive());
}

TEST_F(IntersectionRuns, ALoadDuringARunGetsItsOwnRun) {
  auto other = test::NewLabelDocument();
  test::FillRandomDocument(*other, 7, 60);
  const std::string stream = other->SaveToStream();
  doc->HoldIntersections(true);
  doc->CheckIntersetions();
  doc->LoadFromStream(stream);
  doc->WaitIntersections();
  const std::vector<TIntSecPoint> expected = DirectCrossings(*doc);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(doc->IntersectionPoints(), expected);
}

TEST_F(IntersectionRuns, DestroyingTheDocumentDuringARunEndsTheRun) {
  doc->HoldIntersections(true);
  doc->CheckIntersetions();
  doc.reset();  // returns once the worker has ended; the sanitizers watch the rest
  SUCCEED();
}

// A document destroyed while its run is deep in a long search returns promptly, whatever step the
// run has reached, and frees everything (the leak checker watches the end of the program). A whole
// run over this document takes about nine seconds in the sanitized build and a stop a few
// milliseconds: the bound only catches a step that does not look at the stop.
TEST(IntersectionSearch, DestroyingTheDocumentDuringALongRunReturnsPromptly) {
  auto source = test::NewLabelDocument();
  source->BeginUpdate(false);
  // Long lines across each other and across large circles give millions of crossings; the small
  // rectangles make the index's own steps take a while.
  constexpr int64_t kSide = 4'000'000;
  for (int k = 0; k < 300; ++k) {
    const int64_t at = kSide * k / 300 + 7;
    source->NewLine(0, at, kSide, at + 999);
    source->NewLine(at, 0, at + 999, kSide);
  }
  for (int k = 0; k < 300; ++k)
    source->NewCircle(kSide / 2 + (k % 50) * 1000, kSide / 2 + (k / 50) * 1000, kSide / 4 + k * 500);
  for (int k = 0; k < 20000; ++k)
    source->NewRectangle(int64_t(k % 141) * 28000, int64_t(k / 141) * 28000, 20000, 20000);
  source->EndUpdate();
  const std::string stream = source->SaveToStream();
  source.reset();
  for (const int delayMs : {0, 2, 10, 40, 150, 600}) {
    auto doc = test::NewLabelDocument();
    doc->LoadFromStream(stream);  // the load asks for a run
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const auto start = std::chrono::steady_clock::now();
    doc.reset();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(took.count(), 2000) << "destroyed " << delayMs << " ms after the load";
  }
}

// Each shape of a snapshot gives back its kind, id, segments and curve, an ellipse its chords,
// also after the snapshot was cut at any shape and shapes were added again behind the cut.
TEST(IntersectionSearch, SnapshotKeepsEachShapesSegmentsAndCurve) {
  const auto seg = [](int64_t k) { return TIntersectSegment{k, k + 1, k + 2, k + 3}; };
  using K = TIntersectClass;
  std::vector<Shape> shapes = {
      {K::icSegments, 1, {}, {seg(10)}},
      {K::icCircle, 2, TQZLCurveShape{5, 6, 7, 7, 0, 0, false}, {}},
      {K::icSegments, 3, {}, {seg(20), seg(30), seg(40), seg(50), seg(60)}},
      {K::icEllipse, 4, TQZLCurveShape{-100, 200, 3000, 1000, 0, 0, false}, {}},
      {K::icSegments, 5, {}, {}},  // no segment at all
      {K::icArc, 6, TQZLCurveShape{1, 2, 30, 30, 0.5, 2.5, true}, {}},
      {K::icSegments, 7, {}, {seg(70), seg(80)}},
  };
  const auto same = [](const TIntersectShape& got, const Shape& want) {
    const std::vector<TIntersectSegment> segments =
        want.kind == K::icEllipse ? EllipseChords(want.curve) : want.segments;
    if (got.kind != want.kind || got.InID != want.InID || got.segments.size() != segments.size()) return false;
    for (size_t i = 0; i < segments.size(); ++i) {
      const TIntersectSegment &a = got.segments[i], &b = segments[i];
      if (a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2 || a.y2 != b.y2) return false;
    }
    const TQZLCurveShape& c = got.curve;
    const TQZLCurveShape w = want.kind == K::icSegments ? TQZLCurveShape{} : want.curve;
    return c.cx == w.cx && c.cy == w.cy && c.rx == w.rx && c.ry == w.ry && c.startAngle == w.startAngle &&
           c.endAngle == w.endAngle && c.clockWise == w.clockWise;
  };
  const auto check = [&](const TIntersectSnapshot& shots, const std::vector<Shape>& want, const std::string& what) {
    ASSERT_EQ(shots.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(same(shots[i], want[i])) << what << ", shape " << i;
  };
  check(Snapshot(shapes), shapes, "as added");
  for (size_t cut = 0; cut <= shapes.size() + 1; ++cut) {
    TIntersectSnapshot shots = Snapshot(shapes);
    shots.Truncate(cut);
    const size_t kept = std::min(cut, shapes.size());
    std::vector<Shape> want(shapes.begin(), shapes.begin() + static_cast<std::ptrdiff_t>(kept));
    check(shots, want, "cut at " + std::to_string(cut));
    // Added again behind the cut, in the opposite order, with other ids.
    for (size_t i = shapes.size(); i-- > kept;) {
      Shape again = shapes[i];
      again.InID += 100;
      Add(shots, again);
      want.push_back(again);
    }
    check(shots, want, "added again after a cut at " + std::to_string(cut));
  }
}

// Arcs are indexed by the part of the circle they keep, and a large circle or arc meets only what
// lies near its line: with angles anywhere (across the seam at 0, reversed, negative, past 2 pi,
// not numbers), radii from small to far larger than the arc, and small curves that only touch a
// large one, the indexed loop gives the plain loop's list.
TEST(IntersectionSearch, ArcsMeetWhatCrossesTheirOwnPart) {
  std::mt19937 rng(17);
  const auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<double, double>> angles = {{0.2, 1.4},  {5.9, 0.3},  {1.4, 0.2}, {-0.5, 0.6},
                                                         {3.0, 7.5},  {-2.0, -1.0}, {0.0, 6.2831853},
                                                         {2.0, 2.0}, {kNaN, 1.0}};
  std::vector<Shape> shapes;
  for (const int64_t radius : {int64_t{3000}, int64_t{900'000}, int64_t{40'000'000}})
    for (const auto& [start, end] : angles)
      for (const bool clockWise : {false, true}) {
        Shape arc;
        arc.kind = TIntersectClass::icArc;
        const int64_t cx = pick(-20000, 20000), cy = pick(-20000, 20000);
        arc.curve = TQZLCurveShape{cx, cy, radius, radius, start, end, clockWise};
        shapes.push_back(arc);
        // Things through the arc's ends and beside them.
        for (const double a : {start, end}) {
          if (std::isnan(a)) continue;
          const int64_t x = cx + int64_t(std::cos(a) * double(radius)), y = cy + int64_t(std::sin(a) * double(radius));
          Shape line;
          line.segments.push_back({x - pick(0, 4000), y - pick(-4000, 4000), x + pick(0, 4000), y + pick(-4000, 4000)});
          shapes.push_back(line);
          Shape round;
          round.kind = pick(0, 1) ? TIntersectClass::icCircle : TIntersectClass::icEllipse;
          round.curve = TQZLCurveShape{x + pick(-500, 500), y + pick(-500, 500), pick(200, 3000), pick(200, 3000), 0, 0, false};
          if (round.kind == TIntersectClass::icCircle) round.curve.ry = round.curve.rx;
          shapes.push_back(round);
        }
      }
  // Small curves touching a large circle and a large arc from inside and outside, where the
  // crossings come from the tangent tolerances alone.
  for (const auto kind : {TIntersectClass::icCircle, TIntersectClass::icArc}) {
    Shape big;
    big.kind = kind;
    big.curve = TQZLCurveShape{5'000'000, 0, 2'000'000, 2'000'000, 5.5, 0.8, kind == TIntersectClass::icArc};
    shapes.push_back(big);
    for (const int64_t small : {int64_t{1}, int64_t{40}, int64_t{3000}})
      for (const int64_t side : {-1, 1})
        for (int64_t d = -6; d <= 6; ++d) {
          Shape touch;
          touch.kind = d % 2 ? TIntersectClass::icCircle : TIntersectClass::icEllipse;
          touch.curve = TQZLCurveShape{7'000'000 + side * small + d, 0, small, small, 0, 0, false};
          shapes.push_back(touch);
        }
  }
  for (size_t i = 0; i < shapes.size(); ++i) shapes[i].InID = int32_t(i + 1);
  const TIntersectSnapshot shots = Snapshot(shapes);
  const std::vector<TIntSecPoint> plain = Cross(shots, false);
  EXPECT_GT(plain.size(), 100u);
  EXPECT_EQ(Cross(shots, true), plain);
}

// Degenerate and extreme geometry: no crash, no hang, and the indexed loop agrees with the plain one.
TEST(IntersectionSearch, DegenerateAndExtremeShapes) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  const auto seg = [](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    Shape s;
    s.segments.push_back({x1, y1, x2, y2});
    return s;
  };
  const auto curve = [](TIntersectClass k, int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
    Shape s;
    s.kind = k;
    s.curve = TQZLCurveShape{cx, cy, rx, ry, 0.5, 4.0, true};
    return s;
  };
  using K = TIntersectClass;
  std::vector<Shape> shapes = {
      seg(0, 0, 0, 0),                           // zero length
      seg(0, 0, 0, 0),                           // coincident with it
      seg(-5, 0, 5, 0),
      seg(kMin, kMin, kMax, kMax),               // corner to corner of the range
      seg(kMax, kMin, kMin, kMax),
      seg(kMax, kMax, kMax, kMax),
      curve(K::icCircle, 0, 0, 0, 0),            // zero radius
      curve(K::icCircle, 0, 0, -1000, -1000),    // negative radius
      curve(K::icArc, 0, 0, -1000, -1000),
      curve(K::icArc, kMax, kMax, kMax, kMax),
      curve(K::icEllipse, 0, 0, 0, 1000),
      curve(K::icEllipse, 0, 0, -1000, 500),
      curve(K::icEllipse, kMin, kMax, std::numeric_limits<int32_t>::max(), 1),
      curve(K::icCircle, kMin, kMin, kMax, kMax),
  };
  for (size_t i = 0; i < shapes.size(); ++i) shapes[i].InID = int32_t(i + 1);
  const TIntersectSnapshot shots = Snapshot(shapes);
  const std::vector<TIntSecPoint> plain = Cross(shots, false);
  EXPECT_EQ(Cross(shots, true), plain);
  for (const TIntSecPoint& p : plain) EXPECT_TRUE(p.fID1 < p.fID2);

  // The same through items of a document.
  auto doc = test::NewLabelDocument();
  doc->NewLine(1000, 1000, 1000, 1000);
  doc->NewPolyLine({0, 0, 0, 0, 0, 0});
  doc->NewCircle(1000, 1000, 0);
  doc->NewCircle(1000, 1000, -500);
  doc->NewEllipse(1000, 1000, 0, 0);
  doc->NewArc3P(0, 0, 1000, 1000, 2000, 2000);  // collinear points
  doc->NewLine(kMin, kMin, kMax, kMax);
  doc->NewLine(kMax, kMin, kMin, kMax);
  // A size that carries the far corner past the range stops it at the range's end.
  TPNDBaseItem* box = doc->NewRectangle(kMax - 5, kMin + 5, kMax, kMin);
  EXPECT_EQ(box->GetPoint(2).bX, kMax);
  EXPECT_EQ(box->GetPoint(2).bY, kMin);
  EXPECT_EQ(RunSearch(*doc), DirectCrossings(*doc));
}

// A line whose first point lies near one end of the coordinate range crosses a circle and an arc
// near the other end: the points listed are the crossings themselves, by either loop. The arc keeps
// only the side away from the line's first point.
TEST(IntersectionSearch, CrossingsFarAlongALineFromItsFirstPoint) {
  constexpr int64_t u = int64_t{1} << 60;
  using K = TIntersectClass;
  Shape line, circle, arc;
  line.InID = 1;
  line.segments.push_back({4 * u, 0, 3 * u, 0});
  circle.kind = K::icCircle;
  circle.InID = 2;
  circle.curve = TQZLCurveShape{-5 * u, 0, u, u, 0, 0, false};
  arc.kind = K::icArc;
  arc.InID = 3;
  arc.curve = TQZLCurveShape{-5 * u, 0, u, u, 3.0, 3.3, true};  // around the angle pi
  const TIntersectSnapshot shots = Snapshot({line, circle, arc});
  const std::vector<TIntSecPoint> want = {
      {{-6 * u, 0}, 1, 2}, {{-4 * u, 0}, 1, 2}, {{-6 * u, 0}, 1, 3}};
  EXPECT_EQ(Cross(shots, false), want);
  EXPECT_EQ(Cross(shots, true), want);

  // A steep line meets a huge circle once within the range and once beyond it, where x passes the
  // range's end. That crossing is not listed: stopped at the bound it would lie on neither outline,
  // and the arc around it would take a point that only the bound put there.
  Shape steep, ring, part;
  steep.InID = 1;
  steep.segments.push_back({9'000'000'000'000'000'000, 0, 9'100'000'000'000'000'000, 1'000'000'000'000'000'000});
  ring.kind = K::icCircle;
  ring.InID = 2;
  ring.curve = TQZLCurveShape{4 * u, 0, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(), 0, 0, false};
  part = ring;
  part.kind = K::icArc;
  part.InID = 3;
  part.curve.startAngle = 1.0;  // holds the angle of the bound's point, not that of the crossing
  part.curve.endAngle = 1.1;
  part.curve.clockWise = true;
  const TIntersectSnapshot far = Snapshot({steep, ring, part});
  const std::vector<TIntSecPoint> found = Cross(far, false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].fID2, 2);
  EXPECT_LT(found[0].fPoint.X, 8'200'000'000'000'000'000);  // the crossing below the axis
  EXPECT_LT(found[0].fPoint.Y, 0);
  EXPECT_EQ(Cross(far, true), found);
}

// A long drawing, as a parcel map or a long sheet gives: ten columns and 210 rows of a 1 mm grid,
// in turn a slanted line, a rectangle, a circle, a vertical line that passes the circles of its
// column from tangent to 35 micrometres beyond, a half circle whose ends touch the rectangles'
// sides, an ellipse and a horizontal line through a row of centres. Every line runs the drawing's
// length or width past curves it mostly misses. The search lists what the direct all-pairs
// computation lists, and the index offers the lines hardly more curves than they meet: a walk
// through cells that hold whole columns of curves offered every vertical side all of them.
TEST(IntersectionSearch, ALongDrawingListsEveryCrossingAndOffersLinesOnlyWhatTheyMeet) {
  auto doc = test::NewLabelDocument();
  for (int i = 0; i < 2100; ++i) {
    const int64_t x = (i % 10) * 1000 + 1000, y = (i / 10) * 1000 + 1000, off = 7 * (i / 10 % 6);
    switch (i % 7) {
      case 0: doc->NewLine(x, y, x + 800, y + 500); break;
      case 1: doc->NewRectangle(x, y, 800, 600); break;
      case 2: doc->NewCircle(x + 400, y + 400, 300); break;
      case 3: doc->NewLine(x + 100 - off, y, x + 100 - off, y + 700); break;
      case 4: doc->NewArc3P(x, y + 400, x + 400, y, x + 800, y + 400); break;
      case 5: doc->NewEllipse(x + 400, y + 400, 350, 200); break;
      default: doc->NewLine(x, y + 400, x + 600, y + 400); break;
    }
  }
  const std::vector<TIntSecPoint> expected = DirectCrossings(*doc);
  ASSERT_GT(expected.size(), 10000u);
  EXPECT_EQ(RunSearch(*doc), expected);

  const TIntersectSnapshot shots = doc->IntersectSnapshot();
  std::vector<TIntSecPoint> list;
  TCrossWork work;
  EXPECT_EQ(CrossSnapshot(shots, true, TCrossLimits{}, list, &work), TCrossOutcome::coComplete);
  EXPECT_EQ(list, expected);
  EXPECT_GT(work.linePairs, 5000u);
  EXPECT_LE(work.lineOffers, work.linePairs + work.linePairs / 4) << work.linePairs << " pairs";
}

// Lines of one direction, enough of them for the index of their direction, passing circles and
// arcs from just inside to just beyond tangency, near the origin and far from it (where the
// rounding of far-away coordinates widens the tolerances): the indexed loop lists what the plain
// one does.
TEST(IntersectionSearch, LinesOfOneDirectionFindTheirTangentCurvesNearAndFar) {
  for (const int64_t base : {int64_t{0}, int64_t{1} << 40, (int64_t{1} << 49) + 12345}) {
    std::vector<Shape> shapes;
    for (const auto& [dx, dy] : {std::pair<int64_t, int64_t>{0, 1}, {1, 0}, {3, 7}, {-5, 2}}) {
      for (int k = 0; k < 40; ++k) {
        // Circle k, and a line in the direction that passes it at its radius plus k - 20.
        const int64_t cx = base + k * 5000, cy = base - k * 3000, r = 1000 + 37 * k;
        Shape c;
        c.kind = k % 3 ? TIntersectClass::icCircle : TIntersectClass::icArc;
        c.curve = TQZLCurveShape{cx, cy, r, r, 0.3, 5.0, false};
        shapes.push_back(c);
        // The unit normal to the direction, and the point at that distance from the centre.
        const double len = std::hypot(double(dx), double(dy)), nx = -double(dy) / len, ny = double(dx) / len;
        const double d = double(r + k - 20);
        const int64_t px = cx + int64_t(std::llround(nx * d)), py = cy + int64_t(std::llround(ny * d));
        Shape s;
        s.segments.push_back({px - dx * 100, py - dy * 100, px + dx * 100, py + dy * 100});
        shapes.push_back(s);
      }
    }
    for (size_t i = 0; i < shapes.size(); ++i) shapes[i].InID = int32_t(i + 1);
    const TIntersectSnapshot shots = Snapshot(shapes);
    const std::vector<TIntSecPoint> plain = Cross(shots, false);
    EXPECT_GT(plain.size(), 100u) << base;
    EXPECT_EQ(Cross(shots, true), plain) << base;
  }
}

// The pair loop looks at the stop request between pairs: a stopped loop says so.
TEST(IntersectionSearch, AStopRequestEndsTheLoopBetweenPairs) {
  auto doc = test::NewLabelDocument();
  test::FillRandomDocument(*doc, 3, 80);
  const TIntersectSnapshot shots = doc->IntersectSnapshot();
  for (const bool indexed : {false, true}) {
    std::atomic<bool> stop{true};
    std::vector<TIntSecPoint> out;
    EXPECT_FALSE(CrossSnapshot(shots, indexed, &stop, out));
    EXPECT_TRUE(out.empty());
  }
}

// For each point of aFull, how many items of the snapshot a document must keep for the point to
// be listed: one more than the later item's index.
std::vector<size_t> ItemsNeeded(const std::vector<TIntSecPoint>& aFull, const TIntersectSnapshot& aShots) {
  std::map<int32_t, size_t> index;
  for (size_t i = 0; i < aShots.size(); ++i) index[aShots[i].InID] = i;
  std::vector<size_t> out;
  for (const TIntSecPoint& p : aFull) out.push_back(std::max(index.at(p.fID1), index.at(p.fID2)) + 1);
  return out;
}

// A limit on the points keeps the first ones of the complete list; a limit on the index's pairs
// keeps the complete list of a first part of the items. Either says that it cut the run.
TEST(IntersectionSearch, LimitsKeepAConsistentPartOfTheList) {
  auto doc = test::NewLabelDocument();
  test::FillRandomDocument(*doc, 5, 260);
  const TIntersectSnapshot shots = doc->IntersectSnapshot();
  const std::vector<TIntSecPoint> full = Cross(shots, false);
  ASSERT_GT(full.size(), 20u);
  const std::vector<size_t> needed = ItemsNeeded(full, shots);
  constexpr size_t kAll = std::numeric_limits<size_t>::max();
  struct Row {
    size_t points, candidates;
  };
  const std::vector<Row> rows = {{0, kAll},           {1, kAll},  {full.size() / 2, kAll}, {full.size() - 1, kAll},
                                 {full.size(), kAll}, {kAll, 0},  {kAll, 1},               {kAll, 40},
                                 {kAll, 400},         {kAll, kAll}, {7, 40}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "points " << r.points << ", candidates " << r.candidates);
    for (const bool indexed : {false, true}) {
      SCOPED_TRACE(indexed ? "indexed" : "plain");
      std::vector<TIntSecPoint> out;
      const TCrossOutcome outcome = CrossSnapshot(shots, indexed, TCrossLimits{nullptr, r.points, r.candidates}, out);
      ASSERT_LE(out.size(), r.points);
      // The complete list of the first k items, for some k, cut to the limit on points.
      bool found = false;
      for (size_t k = indexed ? 0 : shots.size(); k <= shots.size() && !found; ++k) {
        const size_t listed = size_t(std::count_if(needed.begin(), needed.end(), [k](size_t n) { return n <= k; }));
        if (std::min(listed, r.points) != out.size()) continue;
        std::vector<TIntSecPoint> part;
        for (size_t p = 0; p < full.size(); ++p)
          if (needed[p] <= k) part.push_back(full[p]);
        const bool cut = part.size() > r.points || k < shots.size();
        if (part.size() > r.points) part.resize(r.points);
        found = out == part && (outcome == TCrossOutcome::coCapped) == cut;
      }
      EXPECT_TRUE(found) << out.size() << " points, outcome " << int(outcome);
      // A limit on the held pairs still leaves the items before the cut crossed.
      if (r.points == kAll && r.candidates >= 400) {
        EXPECT_GT(out.size(), 0u);
      }
      if (r.candidates == kAll) {
        EXPECT_EQ(outcome == TCrossOutcome::coCapped, r.points < full.size());
        EXPECT_EQ(out.size(), std::min(r.points, full.size()));
      }
    }
  }
}

// A stop at any moment, whichever step the run is in, ends it with the first points of the
// complete list and says so.
TEST(IntersectionSearch, AStopAtAnyMomentLeavesTheFirstPoints) {
  auto doc = test::NewLabelDocument();
  test::FillRandomDocument(*doc, 11, 1500);
  const TIntersectSnapshot shots = doc->IntersectSnapshot();
  const std::vector<TIntSecPoint> full = Cross(shots, true);
  for (const int delayUs : {0, 50, 200, 1000, 3000, 10000, 30000}) {
    std::atomic<bool> stop{false};
    std::vector<TIntSecPoint> out;
    TCrossOutcome outcome = TCrossOutcome::coComplete;
    std::thread run([&] { outcome = CrossSnapshot(shots, true, TCrossLimits{&stop}, out); });
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    stop = true;
    run.join();
    SCOPED_TRACE(testing::Message() << delayUs << " us: " << out.size() << " points");
    if (outcome == TCrossOutcome::coComplete) {
      EXPECT_EQ(out, full);
    } else {
      EXPECT_EQ(outcome, TCrossOutcome::coStopped);
      ASSERT_LE(out.size(), full.size());
      EXPECT_TRUE(std::equal(out.begin(), out.end(), full.begin()));
    }
  }
}

// The document's runs under a limit: the first points are published, the host is told once per
// run, and a run within the limit (or emptying the items) clears the mark. A stopped run tells
// nothing.
TEST(IntersectionSearch, ADocumentOverTheLimitPublishesTheFirstPointsAndSaysSo) {
  auto doc = test::NewLabelDocument();
  test::FillRandomDocument(*doc, 2, 200);
  const std::vector<TIntSecPoint> expected = DirectCrossings(*doc);
  ASSERT_GT(expected.size(), 10u);
  std::vector<std::string> states;
  doc->OnInfoMsg = [&](TObject* aSender, const std::string&, const std::string& aState) {
    EXPECT_EQ(aSender, doc.get());
    states.push_back(aState);
  };
  doc->SetIntersectionCap(10);
  EXPECT_EQ(RunSearch(*doc), std::vector<TIntSecPoint>(expected.begin(), expected.begin() + 10));
  EXPECT_TRUE(doc->IntersectionsCapped());
  EXPECT_EQ(states, std::vector<std::string>{TPNDMsg::GetInfoValue("CrossingsCapped")});
  EXPECT_NE(states[0], TPNDMsg::kNotFound);

  doc->HoldIntersections(true);
  doc->CheckIntersetions();
  doc->StopIntersections();
  doc->HoldIntersections(false);
  EXPECT_EQ(states.size(), 1u);
  EXPECT_TRUE(doc->IntersectionsCapped()) << "the published list is still the capped run's";

  doc->SetIntersectionCap(expected.size());
  EXPECT_EQ(RunSearch(*doc), expected);
  EXPECT_FALSE(doc->IntersectionsCapped());
  EXPECT_EQ(states.size(), 1u);

  doc->SetIntersectionCap(1);
  RunSearch(*doc);
  EXPECT_TRUE(doc->IntersectionsCapped());
  EXPECT_EQ(states.size(), 2u);
  doc->Clear({TQZLClear::cleItems}, false);
  EXPECT_FALSE(doc->IntersectionsCapped());
  doc->OnInfoMsg = nullptr;
}

TEST(IntersectionSearch, ItemSegmentsFollowTheKinds) {
  auto doc = test::NewLabelDocument();
  TPNDBaseItem* poly = doc->NewPolygon({0, 0, 1000, 0, 1000, 2000});
  TPNDBaseItem* rect = doc->NewRectangle(0, 0, 3000, 2000);
  TPNDBaseItem* text = doc->NewText(0, 0);
  int64_t x1, y1, x2, y2;
  EXPECT_EQ(TPNDBaseLabel::ItemSegmentCount(*poly), 3);
  ASSERT_TRUE(TPNDBaseLabel::ItemSegment(*poly, 2, x1, y1, x2, y2));
  EXPECT_EQ(std::vector<int64_t>({x1, y1, x2, y2}), std::vector<int64_t>({1000, 2000, 0, 0}));
  EXPECT_EQ(TPNDBaseLabel::ItemSegmentCount(*rect), 4);
  ASSERT_TRUE(TPNDBaseLabel::ItemSegment(*rect, 1, x1, y1, x2, y2));
  EXPECT_EQ(std::vector<int64_t>({x1, y1, x2, y2}), std::vector<int64_t>({3000, 0, 3000, 2000}));
  EXPECT_FALSE(TPNDBaseLabel::ItemSegment(*rect, 4, x1, y1, x2, y2));
  EXPECT_EQ(TPNDBaseLabel::ItemSegmentCount(*text), 0);
}

// The snapshot takes the very segments that ItemSegment answers, item by item, for every kind
// the random documents hold (hidden items and curves excepted).
TEST(IntersectionSearch, SnapshotHoldsEachItemsSegments) {
  auto doc = test::NewLabelDocument();
  test::FillRandomDocument(*doc, 3, 400);
  doc->NewPolyLine({7000, 7000, 9000, 9000});  // the shortest polyline: one side
  std::map<int32_t, std::vector<std::vector<int64_t>>> expected;
  for (int i = 0; i < doc->ItemsCount(); ++i) {
    const TPNDBaseItem& item = doc->ItemAt(i);
    const int count = TPNDBaseLabel::ItemSegmentCount(item);
    if (count == 0 || !item.HasOption(TQZLayerOp::lopVisible)) continue;
    auto& segments = expected[item.InID()];
    for (int k = 0; k < count; ++k) {
      int64_t x1, y1, x2, y2;
      ASSERT_TRUE(TPNDBaseLabel::ItemSegment(item, k, x1, y1, x2, y2));
      segments.push_back({x1, y1, x2, y2});
    }
  }
  ASSERT_GT(expected.size(), 100u);
  std::map<int32_t, std::vector<std::vector<int64_t>>> taken;
  const TIntersectSnapshot shots = doc->IntersectSnapshot();
  for (size_t i = 0; i < shots.size(); ++i) {
    const TIntersectShape s = shots[i];
    if (s.kind != TIntersectClass::icSegments) continue;
    auto& segments = taken[s.InID];
    for (const TIntersectSegment& g : s.segments) segments.push_back({g.x1, g.y1, g.x2, g.y2});
  }
  EXPECT_EQ(taken, expected);
}

}  // namespace
}  // namespace pnd
