// A print or export job that meets a code it cannot encode fails as a failing cell fails it: the
// job's error names the record of the data-bound sheet, the item and the value, and no file is
// written. The screen keeps drawing nothing in the code's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/measure.h"
#include "render/barcode_component.h"
#include "render/draw_context.h"
#include "render/matrix_code_components.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

std::string Tmp(const std::string& aName) {
  return std::string(PONDARI_TEST_TMP) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + aName;
}

struct TCase {
  const char* name;
  std::string good, bad;  // UTF-8 values of records 1, 2 and 4, and of record 3
  std::string expected;   // the job's error
};

// A 2 x 2 sheet bound to four records of a CSV file (UTF-8 with its mark); one code item bound to
// the "Code" field, made by aMake.
template <class TMake>
std::unique_ptr<TPondariVCL> Sheet(const TCase& c, TMake&& aMake) {
  std::string text = "\xEF\xBB\xBFNr;Code\r\n";
  for (int i = 1; i <= 4; ++i) text += std::to_string(i) + ";" + (i == 3 ? c.bad : c.good) + "\r\n";
  std::ofstream(Tmp(".csv"), std::ios::binary) << text;
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  test::BindCsvFile(*doc, Tmp(".csv"));
  doc->Measure().SetRows(2);
  doc->Measure().SetColumns(2);
  aMake(*doc).SetData(TQZLFillType::ftNone, "{Code", "");
  return doc;
}

std::string Export(TPondariVCL& aDoc, TQZLExport aType, const std::string& aFile) {
  aDoc.ExportDoc(aType, aFile, 1, 1, 90, true, false, false);
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

TEST(UnencodableCodeJob, PrintAndExportNameTheRecordItemAndValue) {
  const std::string longText(3000, 'x');
  const TCase linear[] = {
      {"ean13-check", "4006381333931", "4006381333932",
       "Record 3, item 1 (barcode): EAN-13 cannot encode \"4006381333932\""},
      {"ean13-short", "4006381333931", "12345", "Record 3, item 1 (barcode): EAN-13 cannot encode \"12345\""},
      {"code128", "A1", "A€1", "Record 3, item 1 (barcode): Code 128 Auto cannot encode \"A€1\""},
  };
  const TCase matrix[] = {
      {"qr", "QR", longText,
       "Record 3, item 1 (QR code): QR Code cannot encode \"" + std::string(40, 'x') + "...\""},
      {"datamatrix", "DM", longText,
       "Record 3, item 1 (Data Matrix): Data Matrix cannot encode \"" + std::string(40, 'x') + "...\""},
      {"pdf417", "PDF", longText, "Record 3, item 1 (PDF417): PDF417 cannot encode \"" + std::string(40, 'x') + "...\""},
  };
  auto check = [](const TCase& c, TPondariVCL& doc) {
    SCOPED_TRACE(c.name);
    const std::string pdf = Tmp(std::string("-") + c.name + ".pdf"), png = Tmp(std::string("-") + c.name + ".png");
    fs::remove(pdf);
    fs::remove(png);
    EXPECT_EQ(test::PrintIntoPdf(doc, pdf), c.expected);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(Export(doc, TQZLExport::exPNG, png), c.expected);
    EXPECT_FALSE(fs::exists(png));
    EXPECT_EQ(Export(doc, TQZLExport::exPDF, pdf), c.expected);
    EXPECT_FALSE(fs::exists(pdf));
  };
  for (const TCase& c : linear) {
    const bool ean = std::string(c.name).rfind("ean13", 0) == 0;
    auto doc = Sheet(c, [&](TPondariVCL& d) -> TPNDBaseCode& {
      return *TPNDFactory::AddBaseBarcode(d, 2000, 2000, c.good, ean ? TQZLBarType::btEAN13 : TQZLBarType::btCODE128AUTO);
    });
    check(c, *doc);
  }
  for (const TCase& c : matrix) {
    auto doc = Sheet(c, [&](TPondariVCL& d) -> TPNDBaseCode& {
      if (std::string(c.name) == "qr") return *TPNDFactory::AddBaseQRCode(d, 2000, 2000, c.good);
      if (std::string(c.name) == "datamatrix") return *TPNDFactory::AddBaseDataMatrix(d, 2000, 2000, c.good);
      return *TPNDFactory::AddBasePDF417(d, 2000, 2000, c.good);
    });
    check(c, *doc);
  }
  // Every value encodable: the job succeeds.
  auto doc = Sheet(TCase{"fine", "4006381333931", "4006381333931", ""}, [&](TPondariVCL& d) -> TPNDBaseCode& {
    return *TPNDFactory::AddBaseBarcode(d, 2000, 2000, "4006381333931", TQZLBarType::btEAN13);
  });
  EXPECT_EQ(test::PrintIntoPdf(*doc, Tmp("-fine.pdf")), "");
  EXPECT_TRUE(fs::exists(Tmp("-fine.pdf")));
}

// An EAN-13 code of record aRecord, its check digit right or, with aWrong, one off.
std::string Ean13(int aRecord, bool aWrong) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "400638%06d", aRecord);
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
  const int check = (10 - sum % 10) % 10;
  return std::string(digits) + static_cast<char>('0' + (aWrong ? (check + 1) % 10 : check));
}

// A run that meets several codes it cannot encode goes on to the end and names each of them in
// its one error, in the order met: up to 20, then how many more. Nothing is written.
TEST(UnencodableCodeJob, EveryBadCodeOfTheRunIsNamed) {
  // 200 records on pages of 4 x 10 labels.
  auto run = [](const std::vector<int>& aBad) {
    std::string text = "Nr;Code\r\n";
    for (int i = 1; i <= 200; ++i)
      text += std::to_string(i) + ";" + Ean13(i, std::find(aBad.begin(), aBad.end(), i) != aBad.end()) + "\r\n";
    std::ofstream(Tmp(".csv"), std::ios::binary) << text;
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    test::BindCsvFile(*doc, Tmp(".csv"));
    TPNDMeasure& m = doc->Measure();
    m.SetLabelSizeMM(50, 29);
    m.SetMarginLeft(0);
    m.SetMarginTop(0);
    m.SetGapRows(0);
    m.SetGapColumns(0);
    m.SetRows(10);
    m.SetColumns(4);
    TPNDFactory::AddBaseBarcode(*doc, 2000, 2000, Ean13(0, false), TQZLBarType::btEAN13)
        ->SetData(TQZLFillType::ftNone, "{Code", "");
    return doc;
  };
  auto named = [](int aRecord) {
    return "Record " + std::to_string(aRecord) + ", item 1 (barcode): EAN-13 cannot encode \"" + Ean13(aRecord, true) +
           "\"";
  };
  const std::string pdf = Tmp(".pdf"), png = Tmp(".png");
  fs::remove(pdf);
  fs::remove(png);

  auto three = run({3, 17, 190});
  EXPECT_EQ(test::PrintIntoPdf(*three, pdf), named(3) + "\n" + named(17) + "\n" + named(190));
  EXPECT_FALSE(fs::exists(pdf));
  // A page names those on it.
  EXPECT_EQ(Export(*three, TQZLExport::exPNG, png), named(3) + "\n" + named(17));
  EXPECT_FALSE(fs::exists(png));

  std::vector<int> bad;
  for (int i = 8; i <= 200; i += 8) bad.push_back(i);  // 25 records
  std::string expected;
  for (size_t i = 0; i < 20; ++i) expected += named(bad[i]) + "\n";
  expected += "and 5 more codes that cannot be encoded";
  EXPECT_EQ(test::PrintIntoPdf(*run(bad), pdf), expected);
  EXPECT_FALSE(fs::exists(pdf));
}

// On screen a code that cannot be encoded draws as before and raises nothing.
TEST(UnencodableCodeJob, ScreenDrawingRaisesNothing) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDFactory::AddBaseBarcode(*doc, 2000, 2000, "4006381333932", TQZLBarType::btEAN13);
  TPNDFactory::AddBasePDF417(*doc, 2000, 30000, std::string(3000, 'x'));
  QImage image(800, 800, QImage::Format_ARGB32);
  QPainter painter(&image);
  TPNDDraw drw;
  FillDrawContext(drw, painter, TQZLDrawState::dsLabel, *doc);
  for (int i = 0; i < doc->ItemsCount(); ++i) EXPECT_NO_THROW(doc->ItemAt(i).DrawElement(drw));
}

}  // namespace
}  // namespace pnd
