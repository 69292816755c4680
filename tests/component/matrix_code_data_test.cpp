// Two-dimensional codes bound to a CSV field: the preview copies of a sheet each show their
// record's value, and printing each record prints that record's value (read back per cell).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/measure.h"
#include "render/draw_context.h"
#include "render/matrix_code_components.h"
#include "support/barcode_reader.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"

namespace pnd {
namespace {

std::string Tmp(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + aName;
}

class MatrixCodeData : public ::testing::Test {
 protected:
  MatrixCodeData() {
    std::string text = "Name;Code\r\n";
    // A CSV file without byte-order mark whose bytes are no UTF-8 reads as Windows-1252.
    for (int i = 1; i <= 4; ++i) text += "Row " + std::to_string(i) + ";C\xE9" + std::to_string(1000 + i) + "\r\n";
    std::ofstream(Tmp(".csv"), std::ios::binary) << text;
    TPNDData& data = doc->Data();
    data.SetCsvData(Tmp(".csv"), true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqNone);
    data.SetDataSel("CsvFile");
    data.SetLinkData(true);
    doc->Measure().SetRows(2);
    doc->Measure().SetColumns(2);
    codes = {TPNDFactory::AddBaseQRCode(*doc, 2000, 2000, "QR"),
             TPNDFactory::AddBaseDataMatrix(*doc, 2000, 2000, "DM"),
             TPNDFactory::AddBasePDF417(*doc, 2000, 2000, "PDF")};
    for (TPNDBase2DCode* c : codes) c->SetData(TQZLFillType::ftNone, "{Code", "");
  }
  // The value each kind stores for a record: the QR code loses the accent of its vowel, the
  // others keep it as a Windows-1252 byte.
  static std::string Stored(const TPNDBase2DCode& aCode, int aRecord) {
    return (dynamic_cast<const TPNDQRCode*>(&aCode) != nullptr ? "Ce" : "C\xE9") + std::to_string(1000 + aRecord);
  }
  // What a reader decodes: the stored value, every byte of it.
  static std::string Decoded(const TPNDBase2DCode& aCode, int aRecord) { return Stored(aCode, aRecord); }

  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
  std::vector<TPNDBase2DCode*> codes;
};

TEST_F(MatrixCodeData, PreviewCopiesShowTheirRecords) {
  doc->CheckPrintData();
  ASSERT_EQ(doc->PreviewCount(), 12);
  doc->GoToPage(1, true, false);
  for (int i = 0; i < doc->PreviewCount(); ++i) {
    auto& copy = dynamic_cast<TPNDBase2DCode&>(doc->PreviewAt(i));
    const int record = (copy.PreviewRow() - 1) * 2 + copy.PreviewCol();
    SCOPED_TRACE(record);
    EXPECT_EQ(copy.GetCode(), Stored(copy, record));
    // The copy shows its own value's symbol, as printing encodes it.
    TCodeBars expected;
    ASSERT_TRUE(copy.EncodeBars(copy.GetCode(), expected));
    const TCodeBars shown = copy.StoredBars();
    EXPECT_EQ(shown.modulesX, expected.modulesX);
    EXPECT_EQ(shown.bars.size(), expected.bars.size());
  }
}

TEST_F(MatrixCodeData, PrintingEachRecordPrintsItsValue) {
  if (!test::HaveTool("ZXingReader") || !test::HaveTool("pdftoppm")) GTEST_SKIP() << "tools not installed";
  constexpr int kDpi = 600;
  constexpr double kCellMM = 60;
  const int cell = static_cast<int>(kCellMM * kDpi / 25.4);
  doc->Data().PrepareData();
  // One kind per row of cells, one record per column.
  for (size_t k = 0; k < codes.size(); ++k) {
    codes[k]->AssignPoints({TQZLPto{5000, static_cast<int64_t>(5000 + k * 60000)}});
    codes[k]->SetBarWidth(0.5f);
    codes[k]->SetBarHeight(k == 2 ? 1.5f : 0.5f);
  }
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(Tmp(".pdf")));
    printer.setResolution(kDpi);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(4 * kCellMM, 3 * kCellMM), QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&printer);
    TPNDDraw drw;
    FillDrawContext(drw, painter, TQZLDrawState::dsPrint, *doc);
    for (int record = 1; record <= 4; ++record) {
      doc->Data().SetPos(record);
      drw.DX = (record - 1) * cell;
      for (TPNDBase2DCode* c : codes) c->PrintElement(drw);
    }
  }
  test::RunCommand("pdftoppm -r " + std::to_string(kDpi) + " -singlefile -png '" + Tmp(".pdf") + "' '" + Tmp("") + "'");
  const QImage page(QString::fromStdString(Tmp(".png")));
  ASSERT_FALSE(page.isNull());
  std::vector<std::string> files;
  for (size_t k = 0; k < codes.size(); ++k)
    for (int record = 1; record <= 4; ++record) {
      files.push_back(Tmp("-" + std::to_string(k) + "-" + std::to_string(record) + ".png"));
      // The symbol with a margin of 3 mm: the reader looks for a Data Matrix from the middle of
      // the picture outwards.
      const QImage whole = page.copy(QRect((record - 1) * cell, static_cast<int>(k) * cell, cell, cell) & page.rect());
      QRect ink;
      for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
          if (qGray(whole.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
      const int margin = 3 * kDpi * 10 / 254;
      whole.copy(ink.adjusted(-margin, -margin, margin, margin)).save(QString::fromStdString(files.back()));
    }
  const auto results = test::DecodeFiles(files);
  ASSERT_EQ(results.size(), files.size());
  size_t n = 0;
  for (size_t k = 0; k < codes.size(); ++k)
    for (int record = 1; record <= 4; ++record) {
      const test::DecodeResult& r = results[n++];
      SCOPED_TRACE(r.file);
      ASSERT_TRUE(r.found);
      EXPECT_EQ(test::HexDump(r.bytes), test::HexDump(Decoded(*codes[k], record)));
    }
  // The design items keep their codes.
  EXPECT_EQ(codes[0]->GetCode(), "QR");
}

}  // namespace
}  // namespace pnd
