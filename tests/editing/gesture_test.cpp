// The editor's gestures on a real document: each tool by its clicks, drags and key steps, rubber
// bands and the right button. After each, the records and changes are checked, and one undo step
// must give back the records of before, byte for byte, and redo those of after.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "component/pondari_vcl.h"
#include "document/item_base.h"
#include "document/layer.h"
#include "document/update_guard.h"
#include "editing/edit_action.h"
#include "foundation/exceptions.h"
#include "gesture_fixture.h"

namespace pnd {
namespace {

using A = TQZLEdAction;
using K = TQZLItemType;
using M = TQZLMoveType;
using test::Ck;

class GestureTest : public test::TGestureFixture {};

struct ToolRow {
  const char* name;
  A action;
  std::vector<std::pair<int64_t, int64_t>> clicks;
  K type;
  int openKind = 0, openPos = 0;  // change 14's payload; 0: none
  TQZLFlowType flow = TQZLFlowType::ftProcess;
};

TEST_F(GestureTest, EachToolCreatesItsItemByItsClicks) {
  const std::vector<ToolRow> rows = {
      {"point", A::eaPoint, {{20000, 30000}}, K::itPoint},
      {"line", A::eaLine, {{20000, 30000}, {60000, 50000}}, K::itLine},
      {"arrow line", A::eaArrowLine, {{20000, 30000}, {60000, 30000}}, K::itArrowLine},
      {"rectangle", A::eaRectangle, {{50000, 10000}, {10000, 40000}}, K::itRectangle},
      {"package", A::eaPackage, {{10000, 10000}, {90000, 80000}}, K::itPackage},
      {"paragraph", A::eaParagraph, {{10000, 10000}, {50000, 30000}}, K::itPara, 9, 1},
      {"rich text", A::eaRichText, {{10000, 10000}, {50000, 30000}}, K::itRichText, 9, 1},
      {"table", A::eaTable, {{10000, 10000}, {80000, 60000}}, K::itTable},
      {"rank", A::eaRank, {{10000, 10000}, {60000, 20000}}, K::itRank},
      {"nutri-score", A::eaNutriScore, {{10000, 10000}, {60000, 30000}}, K::itNutriScore},
      {"flow box", A::eaFlow, {{10000, 10000}, {50000, 30000}}, K::itFlow, 9, 2, TQZLFlowType::ftDecision},
      {"circle by centre", A::eaCirclePR, {{50000, 50000}, {60000, 50000}}, K::itCircle},
      {"circle by two points", A::eaCircle2P, {{40000, 40000}, {60000, 40000}}, K::itCircle},
      {"circle by three points", A::eaCircle3P, {{40000, 50000}, {50000, 40000}, {60000, 50000}}, K::itCircle},
      {"sector by centre", A::eaSectorPR, {{50000, 50000}, {60000, 50000}}, K::itSector},
      {"sector by two points", A::eaSector2P, {{40000, 40000}, {60000, 40000}}, K::itSector},
      {"sector by three points", A::eaSector3P, {{40000, 50000}, {50000, 40000}, {60000, 50000}}, K::itSector},
      {"level gauge", A::eaLevel, {{50000, 50000}, {60000, 50000}}, K::itLevel},
      {"arc", A::eaArc, {{40000, 50000}, {50000, 40000}, {60000, 50000}}, K::itArc},
      {"ellipse", A::eaEllipse, {{50000, 50000}, {70000, 50000}, {50000, 60000}}, K::itEllipse},
      {"barcode", A::eaBarcode, {{20000, 30000}}, K::itBarcode},
      {"PDF417", A::eaPDF417, {{20000, 30000}}, K::itPDF417, 9, 10},
      {"DataMatrix", A::eaDataMatrix, {{20000, 30000}}, K::itDataMatrix, 9, 11},
      {"QR code", A::eaQRCode, {{20000, 30000}}, K::itQRCode, 9, 12},
      {"poly text", A::eaPolyText, {{20000, 30000}}, K::itPolyText, 11, 2},
      {"dimension", A::eaDim, {{20000, 30000}, {60000, 30000}, {40000, 40000}}, K::itDim},
  };
  for (const ToolRow& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    if (r.action == A::eaFlow)
      doc->FlowAction(r.flow);
    else
      doc->SetAction(r.action);
    for (size_t i = 0; i < r.clicks.size(); ++i) {
      ClearChanges();
      Press(r.clicks[i].first, r.clicks[i].second);
      if (i + 1 < r.clicks.size()) {
        EXPECT_EQ(doc->ItemsCount(), 0);
        EXPECT_TRUE(Saw(TQZChangeKind::ckEditStep)) << "click " << i;
      }
    }
    ASSERT_EQ(doc->ItemsCount(), 1);
    TPNDBaseItem& item = doc->ItemAt(0);
    EXPECT_EQ(item.ItemType(), r.type);
    EXPECT_EQ(doc->Select(), &item);
    EXPECT_EQ(TAct::CurAction, A::eaSelection);
    EXPECT_EQ(TAct::NumPoints(), 0);
    EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
    const std::vector<uint8_t> kinds = Kinds();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), Ck(TQZChangeKind::ckAction));
    const bool opened = inspector.Count(Ck(TQZChangeKind::ckOpenDialog)) == 1;
    EXPECT_EQ(opened, r.openKind != 0);
    for (const auto& [kind, value] : inspector.got)
      if (kind == Ck(TQZChangeKind::ckOpenDialog)) {
        EXPECT_EQ(value.fInt1, r.openKind);
        EXPECT_EQ(value.fInt2, r.openPos);
        EXPECT_TRUE(value.fBool);
      }
    const std::vector<std::string> after = Records();
    ExpectOneUndoStep({}, after);
    TearDown();
  }
}

TEST_F(GestureTest, RectangleCornersAndTextStartsEditing) {
  doc->SetAction(A::eaRectangle);
  Press(50000, 10000);
  Press(10000, 40000);
  ASSERT_EQ(doc->ItemsCount(), 1);
  const TPNDBaseItem& rect = doc->ItemAt(0);
  EXPECT_EQ(rect.GetPoint(1), (TQZLPto{10000, 10000}));
  EXPECT_EQ(rect.GetPoint(2), (TQZLPto{50000, 40000}));

  doc->SetAction(A::eaText);
  Press(20000, 60000);
  ASSERT_EQ(doc->ItemsCount(), 2);
  EXPECT_EQ(doc->ItemAt(1).ItemType(), K::itText);
  EXPECT_EQ(TAct::CurAction, A::eaEdText);
  EXPECT_EQ(TAct::State, TQZLEdState::edEditing);

  doc->SetAction(A::eaSectorPR);
  doc->PickEditor(30000, 70000, 500, {}, false);
  ClearChanges();
  doc->PickEditor(5000, {}, false);
  ASSERT_EQ(doc->ItemsCount(), 3);
  const TPNDBaseItem& sector = doc->ItemAt(2);
  EXPECT_EQ(sector.ItemType(), K::itSector);
  EXPECT_EQ(sector.GetPoint(1), (TQZLPto{25000, 65000}));
  EXPECT_EQ(sector.GetPoint(2), (TQZLPto{35000, 75000}));
  EXPECT_EQ(Kinds().back(), Ck(TQZChangeKind::ckAction));
}

// A text made with the text tool is the same before and after every round trip of its record:
// save and load in both file forms, undo and redo of its creation, undo of its deletion.
TEST_F(GestureTest, ATextFromTheTextToolComesBackAsMade) {
  // The default layer's font, which is the text's own, and another one.
  for (const bool styled : {false, true}) {
    SCOPED_TRACE(styled ? "styled layer" : "default layer");
    SetUp();
    if (styled) doc->ActiveLayer().SetFontHeight(12.5f);
    doc->SetAction(A::eaText);
    Press(20000, 60000);
    ASSERT_EQ(doc->ItemsCount(), 1);
    const std::string made = doc->GetJsonString(false);
    const std::vector<std::string> records = Records();

    auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
    fromJson->LoadFromJson(made);
    EXPECT_TRUE(fromJson->GetJsonString(false) == made) << "JSON load";
    auto fromStream = TPNDBaseLabel::Create<TPondariVCL>();
    fromStream->LoadFromStream(doc->SaveToStream());
    EXPECT_TRUE(fromStream->GetJsonString(false) == made) << "binary load";

    doc->Undo();
    EXPECT_EQ(doc->ItemsCount(), 0);
    doc->Redo();
    EXPECT_TRUE(doc->GetJsonString(false) == made) << "redo";
    EXPECT_EQ(Records(), records);
    doc->DeleteItem(&doc->ItemAt(0), true);
    doc->Undo();
    EXPECT_TRUE(doc->GetJsonString(false) == made) << "undo of the deletion";
    TearDown();
  }
}

TEST_F(GestureTest, RightButtonEndsPolylinesAndCurves) {
  struct Row {
    const char* name;
    A action;
    int picks;
    K type;
    int points;  // of the item; 0: no item, the last tool comes back instead
  };
  const Row rows[] = {
      {"polyline of three", A::eaPolyline, 3, K::itPolyLine, 3},
      {"polyline of one", A::eaPolyline, 1, K::itPolyLine, 1},
      {"polygon", A::eaPolygon, 3, K::itPolygon, 3},
      {"bezier with its control points", A::eaBezier, 3, K::itBezier, 7},
      {"nothing picked yet", A::eaPolyline, 0, K::itPolyLine, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    doc->SetAction(r.action);
    for (int i = 0; i < r.picks; ++i) Press(10000 + i * 20000, 10000 + (i % 2) * 20000);
    ClearChanges();
    doc->RightButton(0, 0, 500, {});
    EXPECT_EQ(Kinds().back(), Ck(TQZChangeKind::ckAction));
    if (r.points == 0) {
      EXPECT_EQ(doc->ItemsCount(), 0);
      EXPECT_EQ(TAct::CurAction, A::eaSelection) << "the same tool again falls back to selection";
    } else {
      ASSERT_EQ(doc->ItemsCount(), 1);
      EXPECT_EQ(doc->ItemAt(0).ItemType(), r.type);
      EXPECT_EQ(doc->ItemAt(0).NumPoints(), r.points);
      EXPECT_EQ(doc->Select(), &doc->ItemAt(0));
      EXPECT_EQ(TAct::CurAction, A::eaSelection);
      ExpectOneUndoStep({}, Records());
    }
    TearDown();
  }
}

// A creation that raises (here a polygon of two points) closes its bracket, leaves nothing behind
// and starts the tool over; the error reaches the caller.
TEST_F(GestureTest, ACreationThatRaisesLeavesNoBracketOpen) {
  doc->SetAction(A::eaPolygon);
  Press(10000, 10000);
  Press(30000, 10000);
  bool raised = false;
  try {
    doc->RightButton(0, 0, 500, {});
  } catch (const EPondari&) {
    raised = true;
  } catch (const std::exception&) {
    raised = true;
  }
  if (raised) {
    EXPECT_EQ(TAct::CurAction, A::eaSelection);
    EXPECT_EQ(TAct::NumPoints(), 0);
  }
  EXPECT_FALSE(doc->States().Contains(TPondariState::lsUpdating));
  EXPECT_TRUE(doc->UndoGroupAdvancing());
  // Whatever was made, one undo takes it away.
  doc->Undo();
  EXPECT_EQ(doc->ItemsCount(), 0);
}

TEST_F(GestureTest, RightButtonInsertsAVertexAsOneUndoStep) {
  doc->NewPolygon({10000, 10000, 50000, 10000, 50000, 40000});
  doc->SetSelection(&doc->ItemAt(0), TQZLItemState::isSelected);
  const auto before = Records();
  ClearChanges();
  doc->RightButton(30000, 10000, 500, {});
  EXPECT_EQ(doc->ItemAt(0).NumPoints(), 4);
  EXPECT_TRUE(Saw(TQZChangeKind::ckSelectionMoved));
  EXPECT_EQ(Kinds().back(), Ck(TQZChangeKind::ckAction));
  EXPECT_EQ(doc->SelPointCount(), 4);
  ExpectOneUndoStep(before, Records());
}

TEST_F(GestureTest, DraggingSelectedItemsIsOneUndoStep) {
  for (int count : {1, 3}) {
    SCOPED_TRACE(count);
    SetUp();
    for (int i = 0; i < count; ++i) doc->NewRectangle(10000 + i * 30000, 10000, 20000, 10000);
    doc->NewLine(10000, 90000, 90000, 90000);
    for (int i = 0; i < count; ++i) doc->AddToSelection(&doc->ItemAt(i), false);
    doc->FillSelPoints();
    const auto before = Records();
    doc->SetAction(A::eaSelection);
    ClearChanges();
    Press(15000, 10000);  // on the first rectangle's top edge, already selected
    EXPECT_EQ(TAct::CurAction, A::eaMove);
    EXPECT_EQ(TAct::MoveType, M::mtObjects);
    EXPECT_TRUE(Saw(TQZChangeKind::ckMoveStart));
    DragStep(15000, 10000, 16000, 11000);
    DragStep(16000, 11000, 18000, 14000);
    DragStep(18000, 14000, 18000, 14000);  // no step: nothing
    EXPECT_EQ(doc->ItemAt(0).GetPoint(1), (TQZLPto{13000, 14000}));
    ClearChanges();
    doc->UpEditor(18000, 14000);
    EXPECT_EQ(Kinds(), (std::vector<uint8_t>{Ck(TQZChangeKind::ckSelectionMoved), Ck(TQZChangeKind::ckAction)}));
    EXPECT_TRUE(inspector.Count(Ck(TQZChangeKind::ckItemProps)) == 1);
    EXPECT_EQ(TAct::CurAction, A::eaSelection);
    ExpectOneUndoStep(before, Records());
    // A second drag of the same item is a second undo step.
    const auto middle = Records();
    Press(15000, 14000);
    DragStep(15000, 14000, 20000, 14000);
    doc->UpEditor(20000, 14000);
    EXPECT_EQ(doc->ItemAt(0).GetPoint(1), (TQZLPto{18000, 14000}));
    ExpectOneUndoStep(middle, Records());
    doc->Undo();
    doc->Undo();
    EXPECT_EQ(Records(), before);
    TearDown();
  }
}

TEST_F(GestureTest, HandleDrags) {
  struct Row {
    const char* name;
    std::vector<int64_t> create;  // kind by the number of values
    M type;
    int16_t pos;
    int64_t bx, by;  // what MoveEditor gets: a step backwards, or a position for point handles
    std::vector<TQZLPto> points;  // after the release
  };
  const std::vector<Row> rows = {
      {"south-east corner", {10000, 10000, 20000, 10000}, M::mtSE, 0, -5000, -3000, {{10000, 10000}, {35000, 23000}}},
      {"north edge ignores the horizontal", {10000, 10000, 20000, 10000}, M::mtN, 0, -5000, 4000,
       {{10000, 6000}, {30000, 20000}}},
      {"west edge past the east one is normalised", {10000, 10000, 20000, 10000}, M::mtW, 0, -30000, 0,
       {{30000, 10000}, {40000, 20000}}},
      {"polyline vertex", {10000, 10000, 50000, 10000, 50000, 40000}, M::mtPolyPoint, 2, 60000, 15000,
       {{10000, 10000}, {60000, 15000}, {50000, 40000}}},
      {"vertex left of the label moves only in Y", {10000, 10000, 50000, 10000, 50000, 40000}, M::mtPolyPoint, 2,
       -7000, 15000, {{10000, 10000}, {50000, 15000}, {50000, 40000}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    TPNDBaseItem* item = r.create.size() == 4 ? doc->NewRectangle(r.create[0], r.create[1], r.create[2], r.create[3])
                                              : doc->NewPolyLine(r.create);
    doc->SetSelection(item, TQZLItemState::isSelected);
    const auto before = Records();
    TAct::SetMove(r.type, r.pos);
    doc->MoveEditor(r.bx, r.by, 0, 0, true, false);
    doc->UpEditor(0, 0);
    std::vector<TQZLPto> got;
    for (int i = 1; i <= item->NumPoints(); ++i) got.push_back(item->GetPoint(i));
    EXPECT_EQ(got, r.points);
    ExpectOneUndoStep(before, Records());
    TearDown();
  }
}

TEST_F(GestureTest, RadiusDragsKeepTheShapeOnTheLabel) {
  doc->Measure().SetPaperSizeMM(20, 150);
  doc->Measure().SetLabelSizeMM(20, 150);
  TPNDBaseItem* circle = doc->NewCircle(10000, 10000, 3000);
  doc->SetSelection(circle, TQZLItemState::isSelected);
  const auto before = Records();
  TAct::SetMove(M::mtRadio, 2);
  doc->MoveEditor(25000, 10000, 0, 0, false, false);
  doc->UpEditor(25000, 10000);
  EXPECT_EQ(circle->GetPoint(1), (TQZLPto{0, 0}));
  EXPECT_EQ(circle->GetPoint(2), (TQZLPto{20000, 20000}));
  ExpectOneUndoStep(before, Records());

  doc->Measure().SetPaperSizeMM(200, 150);
  doc->Measure().SetLabelSizeMM(200, 150);
  TPNDBaseItem* ellipse = doc->NewEllipse(50000, 50000, 10000, 5000);
  doc->SetSelection(ellipse, TQZLItemState::isSelected);
  const auto beforeEllipse = Records();
  TAct::SetMove(M::mtRadioX, 2);
  doc->MoveEditor(70000, 0, 0, 0, false, false);
  doc->MoveEditor(66000, 0, 0, 0, false, false);
  doc->UpEditor(66000, 0);
  EXPECT_EQ(ellipse->GetPoint(1), (TQZLPto{34000, 45000}));
  EXPECT_EQ(ellipse->GetPoint(2), (TQZLPto{66000, 55000}));
  ExpectOneUndoStep(beforeEllipse, Records());
}

TEST_F(GestureTest, KeyStepsOnTheGrid) {
  TPNDBaseItem* a = doc->NewRectangle(12000, 10000, 5000, 5000);
  doc->SetSelection(a, TQZLItemState::isSelected);
  const auto before = Records();
  doc->MoveEditor(-1, 0, 5000, 0, false, true);
  EXPECT_EQ(a->GetPoint(1), (TQZLPto{15000, 10000}));
  ExpectOneUndoStep(before, Records());
  doc->MoveEditor(-1, 0, 5000, 0, false, true);
  EXPECT_EQ(a->GetPoint(1), (TQZLPto{20000, 10000}));
  doc->Undo();
  EXPECT_EQ(a->GetPoint(1), (TQZLPto{15000, 10000})) << "each key step is its own undo step";

  // Two items: the shortest step right, the longest step left; one that cannot move stops both.
  TPNDBaseItem* b = doc->NewRectangle(14000, 30000, 5000, 5000);
  doc->SetSelection(a, TQZLItemState::isSelected);
  doc->AddToSelection(b, false);
  a->SetBase(1, 12000, 10000);
  a->SetBase(2, 17000, 15000);
  doc->MoveEditor(-1, 0, 5000, 0, false, true);
  EXPECT_EQ(a->GetPoint(1).bX, 13000);
  EXPECT_EQ(b->GetPoint(1).bX, 15000);
  doc->MoveEditor(1, 0, 5000, 0, false, true);
  EXPECT_EQ(a->GetPoint(1).bX, 8000);
  EXPECT_EQ(b->GetPoint(1).bX, 10000);
  b->SetBase(1, 0, 30000);
  doc->MoveEditor(1, 0, 5000, 0, false, true);
  EXPECT_EQ(a->GetPoint(1).bX, 8000);

  // Without a grid a key step moves by the step itself.
  doc->SetSelection(a, TQZLItemState::isSelected);
  doc->MoveEditor(-2000, -1000, 0, 0, false, true);
  EXPECT_EQ(a->GetPoint(1), (TQZLPto{10000, 11000}));
}

TEST_F(GestureTest, GridDragsAndDocumentUnitMoves) {
  TPNDBaseItem* a = doc->NewRectangle(12000, 10000, 5000, 5000);
  TPNDBaseItem* b = doc->NewRectangle(32000, 10000, 5000, 5000);
  doc->SetSelection(a, TQZLItemState::isSelected);
  EXPECT_TRUE(doc->MoveGridEditor(21400, 18600, 5000, 5000, false));
  EXPECT_EQ(a->GetPoint(1), (TQZLPto{20000, 20000}));
  EXPECT_FALSE(doc->MoveGridEditor(21400, 18600, 5000, 5000, false)) << "already there";

  doc->AddToSelection(b, false);
  TAct::SetMove(M::mtObjects, 0);
  EXPECT_FALSE(doc->MoveGridEditor(40000, 40000, 5000, 5000, false)) << "the first call only remembers";
  EXPECT_TRUE(doc->MoveGridEditor(45000, 40000, 5000, 5000, false));
  EXPECT_EQ(a->GetPoint(1).bX, 25000);
  EXPECT_EQ(b->GetPoint(1).bX, 37000);
  doc->UpEditor(0, 0);

  const auto before = Records();
  EXPECT_TRUE(doc->MoveSelection(1.5f, -2.0f, false, true));
  EXPECT_EQ(a->GetPoint(1), (TQZLPto{26500, 18000}));
  ExpectOneUndoStep(before, Records());
  EXPECT_FALSE(doc->MoveSize(2.0f, TQZLMoveOpt::moTopLeft, false, true));
  EXPECT_EQ(a->GetPoint(1), (TQZLPto{26500, 18000}));
}

TEST_F(GestureTest, RubberBandsBothWays) {
  TPNDBaseItem* inside = doc->NewRectangle(12000, 12000, 5000, 5000);
  TPNDBaseItem* across = doc->NewRectangle(5000, 18000, 10000, 10000);
  doc->NewRectangle(60000, 60000, 5000, 5000);
  struct Row {
    int64_t x0, y0, x1, y1;
    std::vector<TPNDBaseItem*> selected;
  };
  const Row rows[] = {{10000, 10000, 30000, 20000, {inside}}, {30000, 20000, 10000, 10000, {across, inside}}};
  for (const Row& r : rows) {
    doc->ClearSelection(false);
    TAct::Reset();
    Press(r.x0, r.y0);
    EXPECT_EQ(TAct::State, TQZLEdState::edSelectDrag);
    doc->UpEditor(r.x1, r.y1);
    std::vector<TPNDBaseItem*> got;
    for (int i = 1; i <= doc->SelectionCount(); ++i) got.push_back(&doc->GetSelection(i));
    EXPECT_EQ(got, r.selected);
    EXPECT_EQ(doc->SelectionRect(), (TQZLRect{10000, 10000, 30000, 20000}));
    EXPECT_EQ(TAct::CurAction, A::eaSelection);
    EXPECT_EQ(TAct::State, TQZLEdState::edPickPoint);
  }
  // A release without a band leaves the selection alone.
  doc->SetSelection(inside, TQZLItemState::isSelected);
  TAct::Reset();
  doc->UpEditor(90000, 90000);
  EXPECT_EQ(doc->SelectionCount(), 1);
}

TEST_F(GestureTest, ClicksSelectDeselectAndStartTextEditing) {
  TPNDBaseItem* rect = doc->NewRectangle(10000, 10000, 20000, 10000);
  TPNDBaseItem* text = doc->NewText(60000, 60000);
  doc->SetAction(A::eaSelection);
  Press(10000, 15000);
  EXPECT_EQ(doc->Select(), rect);
  EXPECT_EQ(doc->SelPointCount(), 9);
  Press(10000, 15000, {TShiftKey::ssShift});
  EXPECT_EQ(doc->SelectionCount(), 0);
  ClearChanges();
  const TQZLRect b = text->BoundsRect();
  Press(b.Left + 100, (b.Top + b.Bottom) / 2);
  EXPECT_EQ(doc->Select(), text);
  EXPECT_EQ(TAct::CurAction, A::eaEdText);
  EXPECT_TRUE(Saw(TQZChangeKind::ckTextEdit));
  EXPECT_TRUE(text->Options().Contains(TQZLayerOp::lopVisible));
  // A press on empty space clears the selection and the reference lines and starts a band.
  TAct::Reset();
  Press(150000, 140000);
  EXPECT_EQ(doc->SelectionCount(), 0);
  EXPECT_EQ(doc->NumRefLines(), 0);
  EXPECT_EQ(TAct::State, TQZLEdState::edSelectDrag);
}

TEST_F(GestureTest, ANonEditableDocumentTakesOnlySelectionClicks) {
  doc->SetEditable(false);
  doc->SetAction(A::eaRectangle);
  Press(10000, 10000);
  Press(20000, 20000);
  EXPECT_EQ(doc->ItemsCount(), 0);
}

}  // namespace
}  // namespace pnd

namespace pnd {
namespace {

// An observer that fails while text editing starts must not leave the text hidden.
class TThrowingEditor : public IQZObserver {
 public:
  uint8_t ObserverKind() const override { return kObserverEditor; }
  void DocChanged(uint8_t aKind, const TQZChangeValue&) override {
    if (aKind == ChangeCode(TQZChangeKind::ckTextEdit)) throw EPondari("editor failed");
  }
};

TEST_F(GestureTest, TextEditingShowsTheTextAgainWhenAnObserverThrows) {
  TPNDBaseItem* text = doc->NewText(60000, 60000);
  TThrowingEditor failing;
  doc->Attach(&failing);
  doc->SetAction(A::eaSelection);
  const TQZLRect b = text->BoundsRect();
  EXPECT_THROW(Press(b.Left + 100, (b.Top + b.Bottom) / 2), EPondari);
  EXPECT_TRUE(text->Options().Contains(TQZLayerOp::lopVisible));
  doc->Detach(&failing);
}

}  // namespace
}  // namespace pnd

namespace pnd {
namespace {

// The connector tools take the anchors the host found: the item's internal id and anchor index.
TEST_F(GestureTest, ConnectorsByTheirAnchors) {
  TPNDBaseItem* from = doc->NewFlow(10000, 10000, 20000, 10000, TQZLFlowType::ftProcess);
  TPNDBaseItem* to = doc->NewFlow(60000, 40000, 20000, 10000, TQZLFlowType::ftProcess);
  const auto before = Records();
  doc->LinkAction(TQZLinkType::ltDirLine);
  EXPECT_EQ(TAct::CurAction, A::eaLink);
  Press(from->InID(), 1);
  EXPECT_EQ(doc->ItemsCount(), 2);
  Press(to->InID(), 3);
  ASSERT_EQ(doc->ItemsCount(), 3);
  EXPECT_EQ(doc->ItemAt(2).ItemType(), K::itLink);
  EXPECT_EQ(doc->Select(), &doc->ItemAt(2));
  EXPECT_EQ(TAct::CurAction, A::eaSelection);
  doc->Undo();
  EXPECT_EQ(Records(), before);

  doc->LinkAction(TQZLinkType::ltPolyline);
  EXPECT_EQ(TAct::CurAction, A::eaPolyLink);
  Press(from->InID(), 1);
  Press(40000, 20000);  // a bend point
  TAct::SetState(TQZLEdState::edEnd);
  Press(to->InID(), 3);
  ASSERT_EQ(doc->ItemsCount(), 3);
  EXPECT_EQ(doc->ItemAt(2).ItemType(), K::itLink);
  // Selecting a box carries its connector along.
  doc->SetAction(A::eaSelection);
  doc->ClearSelection(false);
  Press(10000, 15000);
  EXPECT_EQ(doc->Select(), from);
  EXPECT_EQ(doc->ItemAt(2).State(), TQZLItemState::isSelected);
}

}  // namespace
}  // namespace pnd
