// The editor canvas under QTest (offscreen): presses, drags and releases reach the document as the
// controller's own gestures do, handle drags start from the grip under the pointer, and the grips
// are drawn where the document keeps them.
#include "component/editor_canvas.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "editing/edit_action.h"
#include "editor_canvas_fixture.h"
#include "support/item_records.h"

namespace pnd {
namespace {

std::vector<std::string> Records(const TPNDBaseLabel& doc) { return test::ItemRecords(doc); }

class EditorCanvasTest : public test::TEditorCanvasFixture {
 protected:
  // Blue grip pixels of a grab, as the canvas draws them.
  static int GripPixels(const QImage& img, QPoint at) {
    int n = 0;
    for (int y = at.y() - TPNDEditorCanvas::kGripHalf; y <= at.y() + TPNDEditorCanvas::kGripHalf; ++y)
      for (int x = at.x() - TPNDEditorCanvas::kGripHalf; x <= at.x() + TPNDEditorCanvas::kGripHalf; ++x)
        if (img.valid(x, y) && img.pixelColor(x, y) == QColor(0x00, 0x00, 0xC0)) ++n;
    return n;
  }
};

TEST_F(EditorCanvasTest, DrawingAndDraggingGiveTheControllersRecords) {
  // Drawn with the canvas: a rectangle by two clicks.
  doc->SetAction(TQZLEdAction::eaRectangle);
  const QPoint a = Px(10000, 10000), b = Px(40000, 30000);
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, a);
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, b);
  ASSERT_EQ(doc->ItemsCount(), 1);
  const TQZLPto p1 = doc->ItemAt(0).GetPoint(1), p2 = doc->ItemAt(0).GetPoint(2);
  EXPECT_EQ(canvas->ActionCaption(), "Selection");
  EXPECT_EQ(canvas->StateCaption(), "Select point");

  // The same rectangle through the controller's calls gives the same record.
  auto twin = TPNDBaseLabel::Create<TPondariVCL>();
  twin->Measure().SetPaperSizeMM(100, 60);
  twin->Measure().SetLabelSizeMM(100, 60);
  TAct::Reset();
  twin->SetAction(TQZLEdAction::eaRectangle);
  twin->PickEditor(canvas->ToBaseX(a.x()), canvas->ToBaseY(a.y()), canvas->Gap(), {}, true);
  twin->PickEditor(canvas->ToBaseX(b.x()), canvas->ToBaseY(b.y()), canvas->Gap(), {}, true);
  EXPECT_EQ(Records(*twin), Records(*doc));
  TAct::Reset();

  // A drag of the selected rectangle by its top edge (away from the grips) moves it by the
  // pointer's step, as one undo step.
  const auto before = Records(*doc);
  const QPoint edge = Px(p1.bX + (p2.bX - p1.bX) / 4, p1.bY);
  Drag(edge, edge + QPoint(20, 10));
  const TQZLPto q1 = doc->ItemAt(0).GetPoint(1);
  EXPECT_EQ(q1.bX - p1.bX, canvas->ToBaseX(edge.x() + 20) - canvas->ToBaseX(edge.x()));
  EXPECT_EQ(q1.bY - p1.bY, canvas->ToBaseY(edge.y() + 10) - canvas->ToBaseY(edge.y()));
  EXPECT_EQ(doc->ItemAt(0).GetPoint(2).bX - p2.bX, q1.bX - p1.bX);
  EXPECT_EQ(TAct::CurAction, TQZLEdAction::eaSelection);
  doc->Undo();
  EXPECT_EQ(Records(*doc), before);
  doc->Redo();

  // The south-east grip resizes.
  const TQZLPto s1 = doc->ItemAt(0).GetPoint(1), s2 = doc->ItemAt(0).GetPoint(2);
  const QPoint se(static_cast<int>(std::floor(canvas->ToPixelX(s2.bX))), static_cast<int>(std::floor(canvas->ToPixelY(s2.bY))));
  Drag(se, se + QPoint(15, 5));
  EXPECT_EQ(doc->ItemAt(0).GetPoint(1), s1);
  EXPECT_GT(doc->ItemAt(0).GetPoint(2).bX, s2.bX);

  // Arrow keys step the selection.
  const TQZLPto k1 = doc->ItemAt(0).GetPoint(1);
  QTest::keyClick(canvas.get(), Qt::Key_Right);
  EXPECT_EQ(doc->ItemAt(0).GetPoint(1).bX, k1.bX + doc->BaseMoveInc());
}

TEST_F(EditorCanvasTest, AGrabShowsTheNineGripsOfASelectedRectangle) {
  TPNDBaseItem* rect = doc->NewRectangle(10000, 10000, 40000, 20000);
  doc->SetSelection(rect, TQZLItemState::isSelected);
  ASSERT_EQ(doc->SelPointCount(), 9);
  QImage grab = canvas->grab().toImage();
  int shown = 0;
  for (int i = 1; i <= 8; ++i) {
    const TQZSelectionValue g = doc->GetSelPoint(i);
    const QPoint at(static_cast<int>(std::floor(canvas->GripPixelX(g.X1))),
                    static_cast<int>(std::floor(canvas->GripPixelY(g.Y1))));
    shown += GripPixels(grab, at) >= 20;
  }
  EXPECT_EQ(shown, 8) << "eight handles; the ninth entry is the bounds, drawn by the item itself";

  // A click on empty space clears the selection: no grips.
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, Px(80000, 50000));
  EXPECT_EQ(doc->SelPointCount(), 0);
  grab = canvas->grab().toImage();
  int blue = 0;
  for (int y = 0; y < grab.height(); ++y)
    for (int x = 0; x < grab.width(); ++x) blue += grab.pixelColor(x, y) == QColor(0x00, 0x00, 0xC0);
  EXPECT_EQ(blue, 0);
}

TEST_F(EditorCanvasTest, RubberBandAndRightButton) {
  doc->NewRectangle(10000, 10000, 10000, 10000);
  doc->NewRectangle(60000, 30000, 10000, 10000);
  Drag(Px(5000, 5000), Px(30000, 30000));
  ASSERT_EQ(doc->SelectionCount(), 1);
  EXPECT_EQ(&doc->GetSelection(1), &doc->ItemAt(0));

  doc->SetAction(TQZLEdAction::eaPolyline);
  for (auto [x, y] : {std::pair{10000, 40000}, {20000, 50000}, {30000, 40000}})
    QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, Px(x, y));
  QTest::mouseClick(canvas.get(), Qt::RightButton, {}, Px(30000, 40000));
  ASSERT_EQ(doc->ItemsCount(), 3);
  EXPECT_EQ(doc->ItemAt(2).ItemType(), TQZLItemType::itPolyLine);
  EXPECT_EQ(doc->ItemAt(2).NumPoints(), 3);
}

}  // namespace
}  // namespace pnd
