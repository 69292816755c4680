// The drawing-sheet dialog offscreen: the drawing area in the user's separators, the orientation,
// the paper list, the scale's upper limit and flow-chart mode, and the write-back of its values.
#include "component/dialogs/drawing_dialog.h"

#include <memory>
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "component/dialogs/spin_edit_float.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "support/qt_test_app.h"
#include "support/user_decimal.h"

namespace pnd {
namespace {

class DrawingDialog : public ::testing::Test {
 protected:
  DrawingDialog() {
    doc->SetEditorMode(TQZLEditorMode::emDrawing);
    doc->Measure().SetPaperName("A4");
    doc->Measure().SetDrawScale(100);
  }
  std::string Area() const { return dialog->DrawingAreaText().toStdString(); }

  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  std::unique_ptr<TfDrawing> dialog = std::make_unique<TfDrawing>();
};

TEST_F(DrawingDialog, TheDrawingAreaInTheUsersSeparators) {
  for (const auto& [sep, portrait, landscape] :
       {std::tuple<const char*, const char*, const char*>{".", "Drawing Area: 29,700.00 mm x 21,000.00 mm",
                                                          "Drawing Area: 21,000.00 mm x 29,700.00 mm"},
        {",", "Drawing Area: 29.700,00 mm x 21.000,00 mm", "Drawing Area: 21.000,00 mm x 29.700,00 mm"}}) {
    test::TUserDecimal pin(sep);
    dialog = std::make_unique<TfDrawing>();
    dialog->Ini(*doc);
    EXPECT_EQ(Area(), portrait);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "    Drawing properties");
    EXPECT_EQ(dialog->cbPapers->currentText().toStdString(), "A4");
    EXPECT_FALSE(dialog->sePaperWidth->isEnabled());
    EXPECT_EQ(dialog->labUnitWidth->text().toStdString(), "mm");
    dialog->RaBuHor->setChecked(true);
    EXPECT_EQ(Area(), landscape);
    EXPECT_EQ(dialog->sePaperWidth->Value(), 297.0L);
    EXPECT_EQ(dialog->sePaperHeight->Value(), 210.0L);
  }
}

TEST_F(DrawingDialog, PapersScaleAndWriteBack) {
  test::TUserDecimal pin(".");
  dialog->Ini(*doc);
  const int64_t maxScale = doc->Measure().MaxDrawScale();
  EXPECT_EQ(dialog->seScale->MaxValue(), static_cast<long double>(maxScale));
  EXPECT_EQ(dialog->seScale->AsInteger(), 100);

  // A paper from the table in landscape takes its sizes swapped; "User" opens the edits.
  dialog->RaBuHor->setChecked(true);
  dialog->cbPapers->setCurrentText("A3");
  EXPECT_EQ(dialog->sePaperWidth->Value(), 420.0L);
  EXPECT_EQ(dialog->sePaperHeight->Value(), 297.0L);
  dialog->cbPapers->setCurrentText("User");
  EXPECT_TRUE(dialog->sePaperWidth->isEnabled());
  dialog->sePaperWidth->SetValue(400);
  EXPECT_EQ(Area(), "Drawing Area: 29,700.00 mm x 40,000.00 mm");

  // Leaving the scale edit lowers a scale above the limit to it.
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  dialog->seScale->setFocus();
  dialog->seScale->setText(QString::number(maxScale + 5));
  dialog->edName->setFocus();
  EXPECT_EQ(dialog->seScale->AsInteger(), maxScale);
  dialog->seScale->SetAsInteger(50);

  dialog->edName->setText("Plan");
  dialog->edTitle->setText("T");
  dialog->edAuthor->setText("A");
  dialog->edPromoter->setText("P");
  dialog->edDate->setText("D");
  dialog->edProject->setText("J");
  dialog->memNote->setPlainText("N");
  dialog->WriteBack(*doc);
  const TPNDMeasure& m = doc->Measure();
  EXPECT_TRUE(m.ContinousPaper());
  EXPECT_EQ(m.LabelName(), "Plan");
  EXPECT_EQ(doc->PrintInfo().Orientation(), TPrinterOrientation::poLandscape);
  EXPECT_EQ(m.DrawScale(), 50);
  EXPECT_EQ(m.PaperName(), "User");
  EXPECT_FLOAT_EQ(m.PaperWidth(), 400);
  EXPECT_FLOAT_EQ(m.PaperHeight(), 297);
  EXPECT_EQ(m.Title + m.Author + m.Promoter + m.Date + m.Project + m.Note, "TAPDJN");
}

TEST_F(DrawingDialog, FlowChartsHideTheScaleAndDrawAtOneToOne) {
  doc->SetEditorMode(TQZLEditorMode::emFlowChart);
  dialog->Ini(*doc);
  EXPECT_TRUE(dialog->seScale->isHidden());
  EXPECT_TRUE(dialog->labScale->isHidden());
  EXPECT_TRUE(dialog->labDrawArea->isHidden());
  dialog->WriteBack(*doc);
  EXPECT_EQ(doc->Measure().DrawScale(), 1);
}

}  // namespace
}  // namespace pnd
