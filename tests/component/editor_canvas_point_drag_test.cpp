// Point drags started on the editor canvas from an arc's grips and a connector's route grips: the
// QTest events give the records that the controller's own calls give on a twin document, and one
// undo gives back the records of before.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QTest>

#include "component/editor_canvas.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "editing/edit_action.h"
#include "support/item_records.h"

namespace pnd {
namespace {

using M = TQZLMoveType;
using T = TQZLSelType;

// Document and twin both come from here, so they start with equal measures. At 1000 base points to
// the millimetre the 120 x 80 mm label has room for the items below: the second flow box starts at
// (80000, 50000), is 20000 x 10000 and ends at (100000, 60000).
std::unique_ptr<TPondariVCL> NewDocument() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(120, 80);
  doc->Measure().SetLabelSizeMM(120, 80);
  return doc;
}

// The item a drag starts on, made alike on both documents and selected alone.
using TMake = std::function<TPNDBaseItem*(TPondariVCL&)>;

TPNDBaseItem* Arc(TPondariVCL& d) { return d.NewArc3P(30000, 50000, 45000, 30000, 60000, 50000); }

TPNDBaseItem* Linked(TPondariVCL& d, TQZLinkType aType) {
  TPNDBaseItem* a = d.NewFlow(10000, 10000, 20000, 10000, TQZLFlowType::ftProcess);
  TPNDBaseItem* b = d.NewFlow(80000, 50000, 20000, 10000, TQZLFlowType::ftProcess);
  // Only the polyline is given a route, the two points (45000, 20000) and (60000, 45000); the arc
  // connector has its curve point dragged instead.
  TPNDBaseItem* link = aType == TQZLinkType::ltPolyline
                           ? d.NewPolyLink(a->InID(), b->InID(), 1, 3, aType, {45000, 20000, 60000, 45000})
                           : d.NewLink(a->InID(), b->InID(), 1, 3, aType);
  d.RecalcQueued();
  return link;
}

class EditorCanvasPointDragTest : public ::testing::Test {
 protected:
  // TAct is static and shared by both documents, so it is cleared on each side of a test; an
  // action left by a failed one would otherwise reach the next.
  void SetUp() override { TAct::Clear(); }
  void TearDown() override { TAct::Clear(); }
};

TEST_F(EditorCanvasPointDragTest, GripDragsGiveTheControllersRecords) {
  struct Row {
    const char* name;
    TMake make;
    T grip;
    int pos;
    M drag;
    QPoint by;  // the pointer's way from the grip, in pixels
  };
  const std::vector<Row> rows = {
      {"arc start", Arc, T::stArc, 1, M::mtArc, {-20, 12}},
      {"arc middle", Arc, T::stArc, 2, M::mtArc, {6, -30}},
      {"arc end", Arc, T::stArc, 3, M::mtArc, {25, 9}},
      {"arc connector's curve point", [](TPondariVCL& d) { return Linked(d, TQZLinkType::ltArc); }, T::stArcLink, 1,
       M::mtLinkCurve, {10, 40}},
      {"polyline connector's route point", [](TPondariVCL& d) { return Linked(d, TQZLinkType::ltPolyline); },
       T::stPolyPoint, 2, M::mtPolyPoint, {-30, 20}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto doc = NewDocument();
    auto twin = NewDocument();
    doc->SetSelection(r.make(*doc), TQZLItemState::isSelected);
    twin->SetSelection(r.make(*twin), TQZLItemState::isSelected);
    TPNDEditorCanvas canvas(*doc);
    canvas.show();
    TAct::Reset();
    const auto before = test::ItemRecords(*doc);
    // The twin has to match before the drag, or equal records afterwards would prove nothing.
    ASSERT_EQ(test::ItemRecords(*twin), before);

    int found = 0;
    // Grips are counted from 1, which leaves 0 free to mean that none was found.
    for (int i = 1; i <= doc->SelPointCount() && found == 0; ++i)
      if (doc->GetSelPoint(i).SelType == r.grip && doc->GetSelPoint(i).Pos == r.pos) found = i;
    ASSERT_GT(found, 0);
    const TQZSelectionValue g = doc->GetSelPoint(found);
    const QPoint start(static_cast<int>(std::floor(canvas.GripPixelX(g.X1))),
                       static_cast<int>(std::floor(canvas.GripPixelY(g.Y1))));
    // The pointer goes in two steps, for the arc's start (-10, 6) and then (-20, 12) pixels from
    // the grip.
    const QPoint middle = start + r.by / 2, end = start + r.by;
    QTest::mousePress(&canvas, Qt::LeftButton, {}, start);
    EXPECT_EQ(TAct::MoveType, r.drag);
    QTest::mouseMove(&canvas, middle);
    QTest::mouseMove(&canvas, end);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, end);
    EXPECT_EQ(TAct::CurAction, TQZLEdAction::eaSelection);
    const auto after = test::ItemRecords(*doc);
    EXPECT_NE(after, before);

    // The twin has no canvas to press on, so the move type and grip number are set by hand. This
    // must wait until the canvas drag is over, because both documents use the one TAct.
    TAct::SetMove(r.drag, static_cast<int16_t>(r.pos));
    // The same pixels go through the same canvas conversion, so rounding to base points cannot
    // make the two documents differ.
    for (const QPoint p : {middle, end})
      twin->MoveEditor(canvas.ToBaseX(p.x()), canvas.ToBaseY(p.y()), 0, 0, true, false);
    twin->UpEditor(canvas.ToBaseX(end.x()), canvas.ToBaseY(end.y()));
    EXPECT_EQ(test::ItemRecords(*twin), after);

    doc->Undo();
    EXPECT_EQ(test::ItemRecords(*doc), before);
    doc->Redo();
    EXPECT_EQ(test::ItemRecords(*doc), after);
  }
}

}  // namespace
}  // namespace pnd
