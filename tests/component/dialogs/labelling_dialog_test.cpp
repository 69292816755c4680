// The labelling dialog offscreen: the sheet picture by its pixels, a click on a label, continuous
// paper, the counters and their refusals through the host seam, a real CSV file bound with its
// field types, JSON data edited through the JSON window, and sheets that cannot be drawn.
#include "component/dialogs/labelling_dialog.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "component/dialogs/json_data_dialog.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/pondari_vcl.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/data_catalogue.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"
#include "support/user_decimal.h"
#include "support/when_shown.h"

namespace pnd {
namespace {

using test::WhenShown;

class LabellingDialog : public ::testing::Test {
 protected:
  LabellingDialog() {
    doc->SetHostUI(&host);
    TPNDMeasure& m = doc->Measure();
    m.SetPaperName("A4");
    m.SetWidth(60);
    m.SetHeight(35);
    m.SetRows(3);
    m.SetColumns(2);
  }
  void Open() {
    dialog = std::make_unique<TfLabelling>(host);
    dialog->Ini(*doc);
  }
  void Show() {
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  // The pixel in the middle of label (row, column), counted from 1.
  QRgb LabelPixel(int aRow, int aColumn) const {
    const TfLabelling& d = *dialog;
    const int x = d.px + d.ml + (aColumn - 1) * (d.al + d.gh) + d.al / 2;
    const int y = d.py + d.mt + (aRow - 1) * (d.hl + d.gv) + d.hl / 2;
    return d.SheetBitmap().pixel(x, y);
  }

  test::TUserDecimal pin{"."};
  test::TRecordingHostUI host;
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  std::unique_ptr<TfLabelling> dialog;
};

TEST_F(LabellingDialog, TheSheetPictureMarksTheLabelsFromTheFirstToPrint) {
  doc->PrintInfo().SetFirstRow(2);
  doc->PrintInfo().SetFirstCol(2);
  Open();
  EXPECT_EQ(dialog->windowTitle().toStdString(), "    Label properties");
  const TfLabelling& d = *dialog;
  // A4 upright in the 282 x 354 area: the height fills it.
  EXPECT_EQ(d.dh, 354);
  EXPECT_EQ(d.dw, 250);  // 210 x 354 / 297 = 250.3
  EXPECT_EQ(d.px, 20);
  EXPECT_EQ(d.py, 4);
  EXPECT_EQ(d.al, 71);  // 60 x 250 / 210 = 71.4
  const QRgb yellow = 0xFFFFFFCC, cyan = 0xFFCCFFFF;
  EXPECT_EQ(LabelPixel(1, 1), yellow);
  EXPECT_EQ(LabelPixel(1, 2), yellow);
  EXPECT_EQ(LabelPixel(2, 1), yellow);
  EXPECT_EQ(LabelPixel(2, 2), cyan);
  EXPECT_EQ(LabelPixel(3, 1), cyan);
  EXPECT_EQ(LabelPixel(3, 2), cyan);
  EXPECT_EQ(d.SheetBitmap().pixel(2, 2), 0xFFA0A0A0);           // around the paper
  EXPECT_EQ(d.SheetBitmap().pixel(d.px + d.dw - 3, d.py + d.dh - 3), 0xFFFFFFFF);  // paper
}

TEST_F(LabellingDialog, AClickMakesALabelTheFirstToPrint) {
  doc->Measure().SetColumns(3);
  Open();
  Show();
  const TfLabelling& d = *dialog;
  const QPoint third(d.px + d.ml + 2 * (d.al + d.gh) + d.al / 2, d.py + d.mt + (d.hl + d.gv) + d.hl / 2);
  QTest::mouseClick(dialog->paintLab, Qt::LeftButton, {}, third);
  EXPECT_EQ(dialog->edFirstRow->AsInteger(), 2);
  EXPECT_EQ(dialog->edFirstCol->AsInteger(), 3);
  EXPECT_EQ(LabelPixel(2, 2), 0xFFFFFFCCu);
  EXPECT_EQ(LabelPixel(2, 3), 0xFFCCFFFFu);
  QTest::mouseClick(dialog->paintLab, Qt::LeftButton, {}, QPoint(1, 1));  // off the labels
  EXPECT_EQ(dialog->edFirstCol->AsInteger(), 3);
}

TEST_F(LabellingDialog, ContinuousPaperInLandscapeTurnsTheLabel) {
  doc->PrintInfo().SetOrientation(TPrinterOrientation::poLandscape);
  Open();
  EXPECT_TRUE(dialog->RaBuHor->isChecked());
  dialog->cbContinousPaper->click();
  EXPECT_EQ(dialog->cbPapers->currentText().toStdString(), "User");
  EXPECT_TRUE(dialog->sePaperWidth->isEnabled());
  EXPECT_FALSE(dialog->seRows->isEnabled());
  EXPECT_EQ(dialog->sePaperWidth->Value(), 35.0L);
  EXPECT_EQ(dialog->sePaperHeight->Value(), 60.0L);
  EXPECT_EQ(dialog->seRows->AsInteger(), 1);
  EXPECT_EQ(dialog->seColumns->AsInteger(), 1);
  // The label follows the paper, and the paper the label.
  dialog->sePaperWidth->SetValue(40);
  EXPECT_EQ(dialog->seWidth->Value(), 40.0L);
  dialog->seHeight->SetValue(70);
  EXPECT_EQ(dialog->sePaperHeight->Value(), 70.0L);

  // Opening a document on continuous paper disables the sheet fields without changing them.
  doc->Measure().SetContinousPaper(true);
  Open();
  EXPECT_EQ(dialog->cbPapers->currentText().toStdString(), "User");
  EXPECT_FALSE(dialog->seGapX->isEnabled());
  EXPECT_EQ(dialog->sePaperWidth->Value(), static_cast<long double>(doc->Measure().PaperWidth()));
}

TEST_F(LabellingDialog, SheetsWithoutAnAreaOrWithManyLabelsDraw) {
  Open();
  dialog->cbPapers->setCurrentText("User");
  dialog->sePaperWidth->SetValue(0);
  const QImage& bmp = dialog->SheetBitmap();
  for (const QPoint p : {QPoint(2, 2), QPoint(145, 181), QPoint(287, 359)}) EXPECT_EQ(bmp.pixel(p), 0xFFA0A0A0);
  EXPECT_EQ(dialog->dw, 0);
  QTest::mouseClick(dialog->paintLab, Qt::LeftButton, {}, QPoint(145, 181));  // nothing to pick

  dialog->sePaperWidth->SetValue(210);
  dialog->seRows->SetAsInteger(200);
  dialog->seColumns->SetAsInteger(200);
  dialog->seWidth->SetValue(0);
  dialog->seHeight->SetValue(0);
  EXPECT_EQ(dialog->al, 0);
  dialog->seWidth->SetValue(1);
  dialog->seHeight->SetValue(1);
  EXPECT_EQ(dialog->SheetBitmap().pixel(dialog->px + dialog->dw - 1, dialog->py + 1), 0xFFFFFFFF);
}

TEST_F(LabellingDialog, CountersAreLimitedToFiveWithUniqueNames) {
  TPNDCounter::Create(*doc).Name = "Lot";
  Open();
  EXPECT_EQ(dialog->ListBoxCounters->count(), 1);
  EXPECT_EQ(dialog->EdCounterName->text().toStdString(), "Lot");
  EXPECT_FALSE(dialog->butSaveCounter->isEnabled());

  host.inputAnswers = {std::string("LOT")};
  QTest::mouseClick(dialog->butAddCounter, Qt::LeftButton);
  EXPECT_EQ(doc->CounterCount(), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "The name must be unique");
  EXPECT_EQ(host.inputs[0].title, "Add Counter");

  for (const char* name : {"B", "C", "D", "E"}) {
    host.inputAnswers.push_back(std::string(name));
    QTest::mouseClick(dialog->butAddCounter, Qt::LeftButton);
  }
  ASSERT_EQ(doc->CounterCount(), 5);
  EXPECT_EQ(dialog->ListBoxCounters->count(), 5);
  QTest::mouseClick(dialog->butAddCounter, Qt::LeftButton);
  EXPECT_EQ(doc->CounterCount(), 5);
  EXPECT_EQ(host.messages.back().text, "The maximum number of counters is five");
  EXPECT_EQ(host.messages.back().kind, THostMessageKind::Warning);

  // Editing the shown counter and choosing another asks to save: Yes keeps the edit. A step
  // beyond 32 bits is held at the limit.
  dialog->seCounterStep->setText("99999999999");
  dialog->seNumTo->SetAsInteger(5000000000LL);
  EXPECT_TRUE(dialog->butSaveCounter->isEnabled());
  host.messageAnswers = {THostAnswer::Yes};
  dialog->ListBoxCounters->setCurrentRow(0);
  const TPNDCounter& e = *doc->GetCounter(5);
  EXPECT_EQ(e.Name, "E");
  EXPECT_EQ(e.Step(), 2147483647);
  EXPECT_EQ(e.NumTo(), 5000000000LL);
  EXPECT_EQ(host.messages.back().text, "There are changes in the counter, do you want to save the changes?");
  EXPECT_EQ(dialog->EdCounterName->text().toStdString(), "Lot");

  // Renaming to another's name in another case is refused; the fields keep what was typed.
  dialog->EdCounterName->setText("b");
  QTest::mouseClick(dialog->butSaveCounter, Qt::LeftButton);
  EXPECT_EQ(host.messages.back().text, "The name must be unique");
  EXPECT_EQ(doc->GetCounter(1)->Name, "Lot");
  EXPECT_EQ(dialog->EdCounterName->text().toStdString(), "b");

  // Deleting needs a Yes.
  dialog->EdCounterName->setText("Lot");
  QTest::mouseClick(dialog->butSaveCounter, Qt::LeftButton);
  host.messageAnswers = {THostAnswer::No};
  QTest::mouseClick(dialog->butDeleteCounter, Qt::LeftButton);
  EXPECT_EQ(doc->CounterCount(), 5);
  host.messageAnswers = {THostAnswer::Yes};
  QTest::mouseClick(dialog->butDeleteCounter, Qt::LeftButton);
  EXPECT_EQ(doc->CounterCount(), 4);
  EXPECT_EQ(dialog->EdCounterName->text().toStdString(), "B");
}

TEST_F(LabellingDialog, ACsvFileIsBoundWithItsFieldsAndTypes) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pondari_labelling_dialog";
  std::filesystem::create_directories(dir);
  const std::string csv = (dir / "rows.csv").string();
  std::ofstream(csv, std::ios::binary) << "Name;Count;Price\r\nA;1;2.5\r\nB;2;3.5\r\n";
  Open();
  Show();
  dialog->PageLab->setCurrentIndex(2);
  EXPECT_FALSE(dialog->cbContinousPaper->isVisible());

  // A missing file is reported through the seam and the dialog keeps what was typed.
  dialog->butEdCsvFile->setText(QString::fromStdString((dir / "missing.csv").string()));
  dialog->cbSeparator->setCurrentIndex(0);
  dialog->ckHeader->setChecked(true);
  QTest::mouseClick(dialog->butCheckCsv, Qt::LeftButton);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "File does not exist");
  EXPECT_EQ(dialog->butEdCsvFile->text().toStdString(), (dir / "missing.csv").string());

  dialog->butEdCsvFile->setText(QString::fromStdString(csv));
  QTest::mouseClick(dialog->butCheckCsv, Qt::LeftButton);
  ASSERT_EQ(dialog->sgFields->rowCount(), 3);
  EXPECT_EQ(dialog->sgFields->item(1, 0)->text().toStdString(), "Count");
  EXPECT_EQ(dialog->sgFields->item(1, 1)->text().toStdString(), "String");
  EXPECT_NE(dialog->cbData->findText("CsvFile"), -1);

  // The type chooser over the type cell sets the field's type at once.
  dialog->cbData->setCurrentText("CsvFile");
  const QRect cell = dialog->sgFields->visualItemRect(dialog->sgFields->item(1, 1));
  QTest::mouseClick(dialog->sgFields->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(dialog->cbFieldTypes->isVisible());
  EXPECT_EQ(dialog->cbFieldTypes->currentText().toStdString(), "String");
  dialog->cbFieldTypes->setCurrentIndex(2);
  emit dialog->cbFieldTypes->activated(2);
  EXPECT_FALSE(dialog->cbFieldTypes->isVisible());
  EXPECT_EQ(dialog->sgFields->item(1, 1)->text().toStdString(), "Integer");
  const TPNDDatasetItem* source = doc->Data().GetDataset("CsvFile");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Fields().Items(1).FieldType(), TQZLFieldType::ftInt);
  EXPECT_EQ(dialog->cbFieldRepeat->findText("Count"), 0);  // an integer field can repeat records
  std::filesystem::remove_all(dir);
}

TEST_F(LabellingDialog, JsonDataDifferingOnlyInLetterCaseIsApplied) {
  doc->Data().SetJson(R"({"Rows":[{"T":"abc"}]})");
  Open();
  WhenShown<TfJsonData>([](TfJsonData* j) {
    EXPECT_EQ(j->JsonText(), R"({"Rows":[{"T":"abc"}]})");
    j->MemJson->setPlainText(R"({"Rows":[{"T":"ABC"}]})");
    QTest::mouseClick(j->butOK, Qt::LeftButton);
  });
  QTest::mouseClick(dialog->butJson, Qt::LeftButton);
  EXPECT_EQ(doc->Data().Json(), R"({"Rows":[{"T":"ABC"}]})");
  EXPECT_NE(dialog->cbData->findText("Rows"), -1);
}

}  // namespace
}  // namespace pnd
