// The editor canvas under QTest (offscreen) with the document's searches: presses and point drags
// snap to item points and published crossings, the connector tools press on connection targets,
// and a press on the text being edited moves it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "component/editor_canvas.h"
#include "editing/edit_action.h"
#include "editor_canvas_fixture.h"
#include "items/charts/connector.h"
#include "support/item_records.h"

namespace pnd {
namespace {

using A = TQZLEdAction;

class EditorCanvasSnapTest : public test::TEditorCanvasFixture {
 protected:
  // The pointer comes to rest at a point; a move to where the last move ended would be dropped
  // as no move at all, so it first passes one pixel beside.
  void MoveTo(QPoint at) {
    QTest::mouseMove(canvas.get(), at + QPoint(1, 0));
    QTest::mouseMove(canvas.get(), at);
  }
  void Click(QPoint at) { QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, at); }
  // Marker pixels in the box of half side 6 around a point.
  int MarkerPixels(QPoint at) {
    const QImage img = canvas->grab().toImage();
    int n = 0;
    for (int y = at.y() - 6; y <= at.y() + 6; ++y)
      for (int x = at.x() - 6; x <= at.x() + 6; ++x) n += img.valid(x, y) && img.pixelColor(x, y) == TPNDEditorCanvas::MarkerColor();
    return n;
  }
};

TEST_F(EditorCanvasSnapTest, PressesSnapToItemPointsAndCrossings) {
  struct Row {
    const char* name;
    int64_t x, y;   // near which the press lands, two pixels off on each axis
    bool snapped;   // the point is placed exactly there, else where the pointer is
  };
  const Row rows[] = {
      {"line end", 40000, 10000, true},
      {"line middle", 25000, 10000, true},
      {"circle centre", 70000, 40000, true},
      {"published crossing", 50000, 30000, true},
      {"nothing near", 20000, 45000, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    TPNDBaseItem* line = doc->NewLine(10000, 10000, 40000, 10000);
    TPNDBaseItem* circle = doc->NewCircle(70000, 40000, 8000);
    doc->PublishIntersections({{{50000, 30000}, line->InID(), circle->InID()}});
    doc->SetAction(A::eaPoint);
    const QPoint at = Px(r.x, r.y) + QPoint(2, -2);
    // The marker shows where a press would land.
    MoveTo(at);
    EXPECT_EQ(MarkerPixels(Px(r.x, r.y)) > 0, r.snapped) << "marker";
    Click(at);
    ASSERT_EQ(doc->ItemsCount(), 3);
    const TQZLPto p = doc->ItemAt(2).GetPoint(1);
    if (r.snapped)
      EXPECT_EQ(p, (TQZLPto{r.x, r.y}));
    else
      EXPECT_EQ(p, (TQZLPto{canvas->ToBaseX(at.x()), canvas->ToBaseY(at.y())}));
    TearDown();
  }
}

TEST_F(EditorCanvasSnapTest, APointDragSnapsToOtherItemsNeverToItself) {
  doc->NewLine(10000, 10000, 40000, 10000);
  TPNDBaseItem* moved = doc->NewLine(50000, 40000, 80000, 40000);
  doc->SetSelection(moved, TQZLItemState::isSelected);
  const auto before = test::ItemRecords(*doc);
  // The grip of its first point: a first step of two pixels lies within the snap gap of the
  // dragged point itself, which must not hold it back.
  const QPoint grip(static_cast<int>(std::floor(canvas->ToPixelX(50000))), static_cast<int>(std::floor(canvas->ToPixelY(40000))));
  QTest::mousePress(canvas.get(), Qt::LeftButton, {}, grip);
  QTest::mouseMove(canvas.get(), grip + QPoint(2, 0));
  EXPECT_EQ(moved->GetPoint(1), (TQZLPto{canvas->ToBaseX(grip.x() + 2), canvas->ToBaseY(grip.y())}));
  // Two pixels beside the other line's end it lands on that end.
  QTest::mouseMove(canvas.get(), Px(40000, 10000) + QPoint(2, 2));
  QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, Px(40000, 10000) + QPoint(2, 2));
  EXPECT_EQ(moved->GetPoint(1), (TQZLPto{40000, 10000}));
  EXPECT_EQ(moved->GetPoint(2), (TQZLPto{80000, 40000}));
  doc->Undo();
  EXPECT_EQ(test::ItemRecords(*doc), before);
}

TEST_F(EditorCanvasSnapTest, ConnectorToolsPressOnConnectionTargets) {
  for (TQZLinkType type : {TQZLinkType::ltDirLine, TQZLinkType::ltPolyline}) {
    SCOPED_TRACE(static_cast<int>(type));
    SetUp();
    TPNDBaseItem* a = doc->NewFlow(10000, 10000, 20000, 10000, TQZLFlowType::ftProcess);
    TPNDBaseItem* b = doc->NewFlow(60000, 30000, 20000, 10000, TQZLFlowType::ftProcess);
    doc->LinkAction(type);
    // Beside every target a press picks nothing.
    Click(Px(45000, 5000));
    EXPECT_EQ(TAct::State, TQZLEdState::edPickFirst);
    // The target under the pointer is marked.
    MoveTo(Px(30000, 15000));
    EXPECT_GT(MarkerPixels(Px(30000, 15000)), 0);
    Click(Px(30000, 15000));  // the middle of a's right edge
    const QPoint bend = Px(45000, 50000);
    if (type == TQZLinkType::ltPolyline) Click(bend);
    Click(Px(60000, 35000));  // the middle of b's left edge
    ASSERT_EQ(doc->ItemsCount(), 3);
    TPNDBaseItem& link = doc->ItemAt(2);
    ASSERT_EQ(link.ItemType(), TQZLItemType::itLink);
    const auto* connector = dynamic_cast<const TPNDBaseLink*>(&link);
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->FromID(), a->InID());
    EXPECT_EQ(connector->ToID(), b->InID());
    EXPECT_TRUE(connector->Bound());
    // The anchors are the ones pressed on.
    const TQZLBase start = dynamic_cast<const IQZLLink&>(*a).LinkPoint(static_cast<uint16_t>(connector->FromIndex()));
    const TQZLBase end = dynamic_cast<const IQZLLink&>(*b).LinkPoint(static_cast<uint16_t>(connector->ToIndex()));
    EXPECT_EQ(start.X, 30000);
    EXPECT_EQ(start.Y, 15000);
    EXPECT_EQ(end.X, 60000);
    EXPECT_EQ(end.Y, 35000);
    if (type == TQZLinkType::ltPolyline) {
      ASSERT_EQ(connector->NumLinkPoints(), 1);
      EXPECT_EQ(connector->GetLinkPoint(1), (TQZLPto{canvas->ToBaseX(bend.x()), canvas->ToBaseY(bend.y())}));
    } else {
      EXPECT_EQ(connector->NumLinkPoints(), 0);
    }
    EXPECT_EQ(TAct::CurAction, A::eaSelection);
    TearDown();
  }
}

TEST_F(EditorCanvasSnapTest, APressOnTheEditedTextMovesIt) {
  TPNDBaseItem* text = doc->NewText(40000, 30000);
  const TQZLRect b = text->BoundsRect();
  const QPoint mid = Px((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  Click(mid);
  ASSERT_EQ(TAct::CurAction, A::eaEdText);
  const auto before = test::ItemRecords(*doc);
  const TQZLPto p = text->GetPoint(1);
  QTest::mousePress(canvas.get(), Qt::LeftButton, {}, mid);
  EXPECT_EQ(TAct::CurAction, A::eaMove);
  EXPECT_EQ(TAct::MoveType, TQZLMoveType::mtText);
  QTest::mouseMove(canvas.get(), mid + QPoint(10, 5));
  QTest::mouseMove(canvas.get(), mid + QPoint(20, 10));
  QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, mid + QPoint(20, 10));
  EXPECT_EQ(text->GetPoint(1).bX - p.bX, canvas->ToBaseX(mid.x() + 20) - canvas->ToBaseX(mid.x()));
  EXPECT_EQ(text->GetPoint(1).bY - p.bY, canvas->ToBaseY(mid.y() + 10) - canvas->ToBaseY(mid.y()));
  doc->Undo();
  EXPECT_EQ(test::ItemRecords(*doc), before);
}

}  // namespace
}  // namespace pnd
