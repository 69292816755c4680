// Drags of an arc's defining points, of an arc connector's curve point and of a polyline
// connector's route points, and the tools that need an item or a file to start from (image,
// symbol, angle and radial dimensions), driven by their clicks. After each edit one undo step
// gives back the records and the grips of before, and redo those of after.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/item_base.h"
#include "editing/edit_action.h"
#include "gesture_fixture.h"
#include "grip_list.h"
#include "support/recording_host_ui.h"

namespace pnd {
namespace {

using A = TQZLEdAction;
using K = TQZLItemType;
using M = TQZLMoveType;
using T = TQZLSelType;
using test::Ck;

using test::Grip;

// One pointer step as the host passes it to a handle drag: the position, and the grid-snapped
// position (0: no grid).
struct Step {
  int64_t bx, by, grX = 0, grY = 0;
};

// A handle drag of one selected item: what to draw, the drag, its point and one pointer step.
struct DragRow {
  const char* name;
  std::function<TPNDBaseItem*()> make;
  M type;
  int16_t pos;
  Step step{};
};

class HandleDragTest : public test::TGestureFixture {
 protected:
  std::vector<Grip> Grips() const { return test::GripList(*doc); }
  // Two process boxes a connector can join: anchor 1 of the first, anchor 3 of the second.
  void TwoBoxes() {
    from = doc->NewFlow(10000, 10000, 20000, 10000, TQZLFlowType::ftProcess);
    to = doc->NewFlow(80000, 40000, 20000, 10000, TQZLFlowType::ftProcess);
  }
  TPNDBaseItem* ArcLink() {
    TwoBoxes();
    TPNDBaseItem* link = doc->NewLink(from->InID(), to->InID(), 1, 3, TQZLinkType::ltArc);
    doc->RecalcQueued();
    return link;
  }
  TPNDBaseItem* PolyLink() {
    TwoBoxes();
    TPNDBaseItem* link =
        doc->NewPolyLink(from->InID(), to->InID(), 1, 3, TQZLinkType::ltPolyline, {40000, 20000, 60000, 45000});
    doc->RecalcQueued();
    return link;
  }
  TPNDBaseItem* Arc() { return doc->NewArc3P(40000, 50000, 50000, 40000, 60000, 50000); }
  // A step of undo and redo: records and grips of before, then of after.
  void ExpectUndoRedo(const std::vector<std::string>& before, const std::vector<Grip>& gripsBefore) {
    const auto after = Records();
    const auto gripsAfter = Grips();
    ASSERT_FALSE(doc->GestureOpen());
    doc->Undo();
    EXPECT_EQ(Records(), before) << "undo";
    EXPECT_EQ(Grips(), gripsBefore) << "undo";
    doc->Redo();
    EXPECT_EQ(Records(), after) << "redo";
    EXPECT_EQ(Grips(), gripsAfter) << "redo";
  }

  TPNDBaseItem* from = nullptr;
  TPNDBaseItem* to = nullptr;
};

TEST_F(HandleDragTest, ArcAndConnectorPointDragsAreOneUndoStepEach) {
  struct Row {
    const char* name;
    std::function<std::vector<TPNDBaseItem*>()> make;  // the selection, in order
    M type;
    int16_t pos;
    std::vector<Step> steps;
    Grip moved;  // the grip that follows the pointer
    TQZChangeKind change;
  };
  const std::vector<Row> rows = {
      {"arc start", [this] { return std::vector{Arc()}; }, M::mtArc, 1,
       {{36000, 52000}, {35000, 55000}}, {35, 55, T::stArc, 1}, TQZChangeKind::ckSelectionMoved},
      {"arc middle on the grid", [this] { return std::vector{Arc()}; }, M::mtArc, 2,
       {{51234, 31234, 50000, 30000}}, {50, 30, T::stArc, 2}, TQZChangeKind::ckSelectionMoved},
      {"arc end", [this] { return std::vector{Arc()}; }, M::mtArc, 3,
       {{62000, 48000}, {64000, 46000}, {65000, 45000}}, {65, 45, T::stArc, 3}, TQZChangeKind::ckSelectionMoved},
      {"the first selected arc among several items",
       [this] {
         TPNDBaseItem* rect = doc->NewRectangle(10000, 100000, 10000, 10000);
         return std::vector{rect, Arc()};
       },
       M::mtArc, 2, {{50000, 30000}}, {50, 30, T::stFixedPoint, 1}, TQZChangeKind::ckEditStep},
      {"arc connector's curve point", [this] { return std::vector{ArcLink()}; }, M::mtLinkCurve, 1,
       {{55000, 60000}, {55000, 70000}}, {55, 70, T::stArcLink, 1}, TQZChangeKind::ckSelectionMoved},
      {"polyline connector's route point", [this] { return std::vector{PolyLink()}; },
       M::mtPolyPoint, 2, {{58000, 50000}, {50000, 60000}}, {50, 60, T::stPolyPoint, 2},
       TQZChangeKind::ckSelectionMoved},
      {"route point on the grid", [this] { return std::vector{PolyLink()}; }, M::mtPolyPoint, 1,
       {{12345, 67890, 15000, 70000}}, {15, 70, T::stPolyPoint, 1}, TQZChangeKind::ckSelectionMoved},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    const std::vector<TPNDBaseItem*> selection = r.make();
    doc->ClearSelection(false);
    for (TPNDBaseItem* item : selection) doc->AddToSelection(item, false);
    doc->FillSelPoints();
    const auto before = Records();
    const auto gripsBefore = Grips();
    TAct::SetMove(r.type, r.pos);
    ClearChanges();
    for (const Step& s : r.steps) doc->MoveEditor(s.bx, s.by, s.grX, s.grY, false, false);
    EXPECT_EQ(editor.Count(Ck(r.change)), static_cast<int>(r.steps.size()));
    const auto grips = Grips();
    EXPECT_NE(std::find(grips.begin(), grips.end(), r.moved), grips.end()) << testing::PrintToString(grips);
    EXPECT_NE(Records(), before);
    doc->UpEditor(r.steps.back().bx, r.steps.back().by);
    EXPECT_EQ(TAct::CurAction, A::eaSelection);
    ExpectUndoRedo(before, gripsBefore);
    TearDown();
  }
}

// A second drag of the same point is a second undo step; the first undo leaves the first drag.
TEST_F(HandleDragTest, ASecondDragOfThePointIsASecondUndoStep) {
  const std::vector<DragRow> rows = {
      {"arc", [this] { return Arc(); }, M::mtArc, 2},
      {"arc connector", [this] { return ArcLink(); }, M::mtLinkCurve, 1},
      {"polyline connector", [this] { return PolyLink(); }, M::mtPolyPoint, 1},
  };
  for (const DragRow& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    doc->SetSelection(r.make(), TQZLItemState::isSelected);
    const auto before = Records();
    const auto gripsBefore = Grips();
    for (const Step& s : {Step{50000, 30000}, Step{52000, 28000}}) {
      TAct::SetMove(r.type, r.pos);
      doc->MoveEditor(s.bx, s.by, 0, 0, false, false);
      doc->UpEditor(s.bx, s.by);
    }
    const auto after = Records();
    doc->Undo();
    EXPECT_NE(Records(), before);
    EXPECT_NE(Records(), after);
    doc->Undo();
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(Grips(), gripsBefore);
    TearDown();
  }
}

// Drags that cannot change anything leave the records, the undo stack and the observers alone.
TEST_F(HandleDragTest, DragsOutsideThePointsChangeNothing) {
  const std::vector<DragRow> rows = {
      {"arc point 0", [this] { return Arc(); }, M::mtArc, 0, {30000, 30000}},
      {"arc point 4", [this] { return Arc(); }, M::mtArc, 4, {30000, 30000}},
      {"arc point onto itself", [this] { return Arc(); }, M::mtArc, 1, {40000, 50000}},
      {"curve drag of a straight connector",
       [this] {
         TwoBoxes();
         return doc->NewLink(from->InID(), to->InID(), 1, 3, TQZLinkType::ltDirLine);
       },
       M::mtLinkCurve, 1, {30000, 30000}},
      {"curve drag of a rectangle", [this] { return doc->NewRectangle(10000, 10000, 5000, 5000); },
       M::mtLinkCurve, 1, {30000, 30000}},
      {"route point past the route", [this] { return PolyLink(); }, M::mtPolyPoint, 3,
       {30000, 30000}},
      {"route point 0", [this] { return PolyLink(); }, M::mtPolyPoint, 0, {30000, 30000}},
      {"route point with both coordinates off the label", [this] { return PolyLink(); },
       M::mtPolyPoint, 1, {-5, -5}},
  };
  for (const DragRow& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    doc->SetSelection(r.make(), TQZLItemState::isSelected);
    const auto before = Records();
    const size_t mark = doc->UndoMark();
    TAct::SetMove(r.type, r.pos);
    ClearChanges();
    doc->MoveEditor(r.step.bx, r.step.by, r.step.grX, r.step.grY, true, false);
    EXPECT_TRUE(Kinds().empty());
    doc->UpEditor(r.step.bx, r.step.by);
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(doc->UndoMark(), mark);
    EXPECT_FALSE(doc->GestureOpen());
    TearDown();
  }
}

// A box dragged with its connectors: the connectors follow, and one undo step puts the box and
// every connector back, the arc connector's curve point among them.
TEST_F(HandleDragTest, ConnectorsFollowADraggedBoxAndComeBackWithIt) {
  for (const TQZLinkType type : {TQZLinkType::ltArc, TQZLinkType::ltPolyline, TQZLinkType::ltStepLineTwoPto,
                                 TQZLinkType::ltDirLine, TQZLinkType::ltRoundCorner}) {
    SCOPED_TRACE(static_cast<int>(type));
    SetUp();
    TwoBoxes();
    TPNDBaseItem* link = type == TQZLinkType::ltPolyline
                             ? doc->NewPolyLink(from->InID(), to->InID(), 1, 3, type, {40000, 20000, 60000, 45000})
                             : doc->NewLink(from->InID(), to->InID(), 1, 3, type);
    doc->RecalcQueued();
    if (type == TQZLinkType::ltArc) {
      // The curve point away from where the routing would put it.
      doc->SetSelection(link, TQZLItemState::isSelected);
      TAct::SetMove(M::mtLinkCurve, 1);
      doc->MoveEditor(50000, 70000, 0, 0, false, false);
      doc->UpEditor(50000, 70000);
    }
    doc->ClearSelection(false);
    doc->SetAction(A::eaSelection);
    Press(10000, 15000);  // the first box's left edge: selects it
    ASSERT_EQ(doc->Select(), from);
    doc->UpEditor(10000, 15000);
    const auto before = Records();
    Press(10000, 15000);  // and again: drags it
    ASSERT_EQ(TAct::CurAction, A::eaMove);
    DragStep(10000, 15000, 20000, 35000);
    doc->UpEditor(20000, 35000);
    // A polyline and a straight connector keep their stored form; the routed ones change.
    if (type != TQZLinkType::ltPolyline && type != TQZLinkType::ltDirLine) { EXPECT_NE(Records()[2], before[2]); }
    ExpectOneUndoStep(before, Records());
    TearDown();
  }
}

// A key step of a box selected without its connectors: they follow when the step ends, not at
// the next edit's close, so each undo step gives back what it changed.
TEST_F(HandleDragTest, ConnectorsNotCollectedFollowWhenTheStepEnds) {
  ArcLink();
  doc->SetSelection(to, TQZLItemState::isSelected);
  const auto before = Records();
  doc->MoveEditor(-10, -10, 5000, 2000, false, true);
  const auto stepped = Records();
  EXPECT_NE(stepped[2], before[2]);
  doc->SetAction(A::eaRectangle);
  Press(10000, 60000);
  Press(30000, 70000);
  ASSERT_EQ(doc->ItemsCount(), 4);
  auto withRectangle = Records();
  withRectangle.pop_back();
  EXPECT_EQ(withRectangle, stepped) << "the creation leaves the connectors as the step left them";
  doc->Undo();
  EXPECT_EQ(Records(), stepped);
  doc->Undo();
  EXPECT_EQ(Records(), before);
}

// The tools that start from an item already drawn or a file, each by its clicks: the new item is
// selected, the tool ends, and one undo step takes the item away again.
TEST_F(HandleDragTest, ToolsThatPickAnItemOrAFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString picture = QDir(dir.path()).filePath("dot.png");
  QImage dot(8, 8, QImage::Format_ARGB32);
  dot.fill(Qt::red);
  ASSERT_TRUE(dot.save(picture));

  struct Row {
    const char* name;
    A action;
    std::function<void()> draw;  // what the tool picks from
    std::vector<std::pair<int64_t, int64_t>> clicks;
    K type;
  };
  const auto circle = [this] { doc->NewCircle(50000, 50000, 10000); };
  const std::vector<Row> rows = {
      {"image", A::eaImage, {}, {{10000, 10000}, {40000, 30000}}, K::itImage},
      {"symbol", A::eaSymbol, {}, {{20000, 30000}}, K::itSymbol},
      {"angle dimension",
       A::eaDimAng,
       [this] {
         doc->NewLine(10000, 10000, 60000, 10000);
         doc->NewLine(10000, 10000, 10000, 60000);
       },
       {{40000, 10000}, {10000, 40000}, {30000, 30000}},
       K::itDim},
      // Clicks on the circle at 45 degrees off each axis.
      {"radius from inside", A::eaDimRad1, circle, {{57071, 57071}}, K::itDim},
      {"radius from outside", A::eaDimRad2, circle, {{42929, 57071}}, K::itDim},
      {"diameter from inside", A::eaDimDia1, circle, {{57071, 42929}}, K::itDim},
      {"diameter from outside", A::eaDimDia2, circle, {{42929, 42929}}, K::itDim},
  };
  test::TRecordingHostUI host;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    doc->SetHostUI(&host);
    host.fileAnswers = {picture.toStdString()};
    if (r.draw) r.draw();
    doc->ClearSelection(false);
    const auto before = Records();
    doc->SetAction(r.action);
    for (size_t i = 0; i < r.clicks.size(); ++i) {
      ClearChanges();
      Press(r.clicks[i].first, r.clicks[i].second);
      if (i + 1 < r.clicks.size()) { EXPECT_EQ(doc->ItemsCount(), static_cast<int>(before.size())) << "click " << i; }
    }
    ASSERT_EQ(doc->ItemsCount(), static_cast<int>(before.size()) + 1);
    TPNDBaseItem& made = doc->ItemAt(doc->ItemsCount() - 1);
    EXPECT_EQ(made.ItemType(), r.type);
    EXPECT_EQ(TAct::CurAction, A::eaSelection);
    EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
    ASSERT_FALSE(Kinds().empty());
    EXPECT_EQ(Kinds().back(), Ck(TQZChangeKind::ckAction));
    const auto after = Records();
    ExpectOneUndoStep(before, after);
    doc->SetHostUI(nullptr);
    TearDown();
  }
}

// Tools that find nothing to start from create nothing and record nothing.
TEST_F(HandleDragTest, ToolsWithNothingToPickCreateNothing) {
  struct Row {
    const char* name;
    A action;
    std::vector<std::pair<int64_t, int64_t>> clicks;
  };
  const Row rows[] = {
      {"image whose file choice is cancelled", A::eaImage, {{10000, 10000}, {40000, 30000}}},
      {"radius beside any circle", A::eaDimRad1, {{90000, 90000}}},
      {"angle dimension on empty space", A::eaDimAng, {{90000, 90000}, {95000, 95000}, {30000, 30000}}},
  };
  test::TRecordingHostUI host;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    doc->SetHostUI(&host);
    doc->NewCircle(50000, 50000, 10000);
    const auto before = Records();
    const size_t mark = doc->UndoMark();
    doc->SetAction(r.action);
    for (const auto& [x, y] : r.clicks) Press(x, y);
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(doc->UndoMark(), mark);
    EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
    doc->SetHostUI(nullptr);
    TearDown();
  }
}

}  // namespace
}  // namespace pnd
